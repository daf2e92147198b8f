# Sourced by the scripts: installs the Debian packages Quenlo needs that this machine lacks.
# Every package a build, a test or a run uses is named in one of two places, so a fresh machine
# needs nothing else: here (the Linux build, its tests and the program's run), and in
# scripts/windows.sh (QUENLO_WINDOWS_PACKAGES: mingw-w64, Wine, qemu-user, the Windows checks).

# libmosquitto, the MQTT client library of the publishing.
QUENLO_BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev libgtest-dev libgmock-dev
    libbenchmark-dev libsystemd-dev libmosquitto-dev)
# A real X server for the end-to-end tests, keys and clicks typed into it, screenshots and the
# clipboard read back, fonts for the windows, python3 for the CSV checks.
# A private system bus with a mock logind for the inhibitor lock.
# Debian's clang with its libFuzzer and sanitizer runtimes for the log reader's fuzz test.
# A real MQTT broker, and a client apart from ours, for the publishing's tests.
QUENLO_TEST_PACKAGES=(xvfb xauth xdotool x11-utils imagemagick xclip fonts-dejavu-core python3 bc
    dbus-daemon python3-dbusmock clang libclang-rt-14-dev mosquitto mosquitto-clients)

ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        local sudo=""
        [ "$(id -u)" -ne 0 ] && sudo="sudo"
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}
