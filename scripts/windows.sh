# Sourced by the scripts after packages.sh: sets up what the 32-bit Windows build and its tests
# under Wine need on a Debian machine that has none of it.
#
#   ensure_windows_toolchain   the i386 architecture, mingw-w64, Wine with its 32-bit part, qemu-user
#   ensure_32bit_execution     makes 32-bit x86 programs run, through qemu-i386 where the machine
#                              cannot run them itself

# The posix threading variant of the compiler (std::thread needs it); its binutils bring dlltool
# and objdump. wine64 gives a native wineserver, so that only the programs themselves run 32-bit.
# patch for the XP fixes to Paho (ensure_paho_win32).
QUENLO_WINDOWS_PACKAGES=(g++-mingw-w64-i686-posix binutils-mingw-w64-i686 googletest
    wine wine64 wine32:i386 fonts-wine qemu-user binutils python3-pefile patch)

ensure_windows_toolchain() {
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        echo "Adding the i386 architecture to dpkg"
        local sudo=""
        [ "$(id -u)" -ne 0 ] && sudo="sudo"
        $sudo dpkg --add-architecture i386
        # ensure_packages updates the lists only when something is missing; wine32:i386 is.
    fi
    ensure_packages "${QUENLO_WINDOWS_PACKAGES[@]}"
}

# A 32-bit x86 Linux program that only exits with status 7: if it runs and says so, so will Wine's
# 32-bit loader. Returns 0 when it ran, 1 when it did not, and 2 when it could not be made at all
# (binutils' as or ld failed), which says nothing of the machine.
_runs_32bit() {
    local dir
    dir=$(mktemp -d)
    printf '.globl _start\n_start:\n movl $1, %%eax\n movl $7, %%ebx\n int $0x80\n' >"$dir/exit7.s"
    if ! as --32 -o "$dir/exit7.o" "$dir/exit7.s" || ! ld -m elf_i386 -o "$dir/exit7" "$dir/exit7.o"; then
        rm -rf "$dir"
        return 2
    fi
    local status=0
    "$dir/exit7" 2>/dev/null || status=$?
    rm -rf "$dir"
    [ "$status" -eq 7 ]
}

# Where 32-bit x86 code does not run, registers qemu-i386 with the kernel's binfmt_misc. That needs
# root, and it changes the machine beyond this checkout until the next restart: binfmt_misc is
# mounted at /proc/sys/fs/binfmt_misc if it is not, and a registration named qemu-i386 is made
# (one already there is removed first), through which every i386 ELF program on the machine, in
# any mount namespace, now starts under /usr/bin/qemu-i386.
ensure_32bit_execution() {
    local probe=0
    _runs_32bit || probe=$?
    if [ "$probe" -eq 0 ]; then
        return 0
    elif [ "$probe" -eq 2 ]; then
        echo "Could not assemble the 32-bit probe (as --32 and ld -m elf_i386, from binutils)" >&2
        return 1
    fi
    if [ "$(id -u)" -ne 0 ]; then
        echo "This machine cannot run 32-bit x86 programs, and registering qemu-i386 with" \
            "binfmt_misc needs root" >&2
        return 1
    fi
    echo "This machine cannot run 32-bit x86 programs itself: registering qemu-i386 with binfmt_misc"
    local misc=/proc/sys/fs/binfmt_misc
    if [ ! -e "$misc/register" ]; then
        mount -t binfmt_misc binfmt_misc "$misc"
    fi
    # A registration that is there but does not work (switched off, or a missing interpreter) is
    # replaced.
    if [ -e "$misc/qemu-i386" ]; then
        echo -1 >"$misc/qemu-i386"
    fi
    # i386 ELF executables (ET_EXEC and ET_DYN); F opens the interpreter now, so the registration
    # also serves programs started in other mount namespaces.
    printf '%s' ':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386:F' \
        >"$misc/register"
    if ! _runs_32bit; then
        echo "32-bit x86 programs still do not run, even through qemu-i386" >&2
        return 1
    fi
}

# debian_source DIR PACKAGE[=VERSION]: downloads Debian's source package of PACKAGE (a source or
# binary package name), unpacked by the caller, into DIR/download. Its lists go to DIR/apt, a
# folder of ours, so the system's package lists are left as they are; the source lines are those
# of the archive this machine installs its packages from.
debian_source() {
    local dir=$1 package=$2
    local sources=$dir/apt/sources.list
    mkdir -p "$dir/apt/lists/partial" "$dir/download"
    local codename archive keyring signed=""
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    archive=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
    [ -n "$archive" ] || archive=$(awk '$1 == "deb" {print $2; exit}' /etc/apt/sources.list)
    keyring=/usr/share/keyrings/debian-archive-keyring.gpg
    [ -f "$keyring" ] && signed="[signed-by=$keyring] "
    echo "deb-src $signed$archive $codename main" >"$sources"
    local apt_private=(-o Dir::Etc::SourceList="$sources" -o Dir::Etc::SourceParts=/dev/null
        -o Dir::State::Lists="$dir/apt/lists")
    apt-get "${apt_private[@]}" update -qq
    (cd "$dir/download" && apt-get "${apt_private[@]}" source --download-only -qq "$package")
}

# ensure_paho_win32 ROOT: Eclipse Paho's synchronous MQTT C client (paho-mqtt3c) for the Windows
# build, static and without TLS, from Debian's source package of the version Linux uses, with
# the patches of scripts/paho-xp/ (what Windows XP lacks), installed in ROOT/prefix for the
# build's PAHO_WIN32_PREFIX. select() in place of WSAPoll, which is Vista's. Returns 1, and says
# why, where the source cannot be had: the Windows build then goes without publishing.
ensure_paho_win32() {
    local root=$1 here=$PWD
    [ -f "$root/prefix/include/MQTTClient.h" ] && return 0
    local version
    version=$(dpkg-query -W -f='${Version}' libpaho-mqtt-dev)
    if [ ! -d "$root/src" ]; then
        if ! debian_source "$root" "libpaho-mqtt-dev=$version" || ! ls "$root"/download/paho.mqtt.c_*.orig.tar.gz >/dev/null 2>&1; then
            echo "Paho's source package $version could not be downloaded: the Windows build goes without publishing" >&2
            return 1
        fi
        mkdir -p "$root/src"
        tar xzf "$root"/download/paho.mqtt.c_*.orig.tar.gz -C "$root/src" --strip-components=1
        local fix
        for fix in "$here"/scripts/paho-xp/*.patch; do
            [ -e "$fix" ] || continue
            patch -d "$root/src" -p1 --forward <"$fix"
        done
    fi
    cmake -S "$root/src" -B "$root/build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$here/cmake/i686-w64-mingw32.cmake" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_C_FLAGS="-D_WIN32_WINNT=0x0501 -DWINVER=0x0501" \
        -DPAHO_BUILD_STATIC=ON -DPAHO_BUILD_SHARED=OFF -DPAHO_WITH_SSL=OFF -DPAHO_USE_SELECT=ON \
        -DPAHO_BUILD_SAMPLES=OFF -DPAHO_BUILD_DOCUMENTATION=OFF -DPAHO_ENABLE_TESTING=OFF \
        -DPAHO_ENABLE_CPACK=OFF -DCMAKE_INSTALL_PREFIX="$root/prefix" >/dev/null &&
        cmake --build "$root/build" && cmake --install "$root/build" >/dev/null
}
