# Sourced by the scripts after packages.sh: sets up what the 32-bit Windows build and its tests
# under Wine need on a Debian machine that has none of it.
#
#   ensure_windows_toolchain   the i386 architecture, mingw-w64, Wine with its 32-bit part, qemu-user
#   ensure_32bit_execution     makes 32-bit x86 programs run, through qemu-i386 where the machine
#                              cannot run them itself

# The posix threading variant of the compiler (std::thread needs it); its binutils bring dlltool
# and objdump. wine64 gives a native wineserver, so that only the programs themselves run 32-bit.
# patch and xz-utils for Debian's source of libmosquitto and the XP fixes to it
# (ensure_mosquitto_win32).
QUENLO_WINDOWS_PACKAGES=(g++-mingw-w64-i686-posix binutils-mingw-w64-i686 googletest
    wine wine64 wine32:i386 fonts-wine qemu-user binutils python3-pefile patch xz-utils)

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

# ensure_mosquitto_win32 ROOT: libmosquitto, Mosquitto's MQTT client library, for the Windows
# build, static, without TLS or cJSON and without the broker, clients, apps or documentation,
# from Debian's source package of the version Linux uses, with the patches of
# scripts/mosquitto-xp/ (what Windows XP lacks), installed in ROOT/prefix for the build's
# MOSQUITTO_WIN32_PREFIX. No threads of the library's own: the connection runs mosquitto_loop
# from its caller's thread. Returns 1, and says why, where the source cannot be had: the Windows
# build then goes without publishing.
ensure_mosquitto_win32() {
    local root=$1 here=$PWD
    [ -f "$root/prefix/include/mosquitto.h" ] && [ -f "$root/prefix/lib/libmosquitto_static.a" ] && return 0
    local version
    version=$(dpkg-query -W -f='${Version}' libmosquitto-dev)
    if [ ! -d "$root/src" ]; then
        if ! debian_source "$root" "libmosquitto-dev=$version" || ! ls "$root"/download/mosquitto_*.orig.tar.gz >/dev/null 2>&1; then
            echo "Mosquitto's source package $version could not be downloaded: the Windows build goes without publishing" >&2
            return 1
        fi
        mkdir -p "$root/src"
        tar xzf "$root"/download/mosquitto_*.orig.tar.gz -C "$root/src" --strip-components=1
        # Debian's own patches first (its security fixes among them), in the order of its series,
        # so that the library is the one Linux links; then ours.
        mkdir -p "$root/debian"
        tar xJf "$root"/download/mosquitto_*.debian.tar.xz -C "$root/debian"
        local fix
        while read -r fix; do
            [ -n "$fix" ] && [ "${fix#\#}" = "$fix" ] || continue
            patch -d "$root/src" -p1 --forward --quiet <"$root/debian/debian/patches/$fix" || {
                echo "Debian's patch $fix does not apply to Mosquitto's source" >&2
                rm -rf "$root/src"
                return 1
            }
        done <"$root/debian/debian/patches/series"
        for fix in "$here"/scripts/mosquitto-xp/*.patch; do
            [ -e "$fix" ] || continue
            patch -d "$root/src" -p1 --forward <"$fix" || {
                echo "$fix does not apply to Mosquitto's source" >&2
                rm -rf "$root/src"
                return 1
            }
        done
    fi
    cmake -S "$root/src" -B "$root/build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$here/cmake/i686-w64-mingw32.cmake" -DCMAKE_BUILD_TYPE=Release \
        -DWITH_STATIC_LIBRARIES=ON -DWITH_PIC=OFF -DWITH_TLS=OFF -DWITH_TLS_PSK=OFF -DWITH_CJSON=OFF \
        -DWITH_THREADING=OFF -DWITH_SOCKS=OFF -DWITH_SRV=OFF -DWITH_BROKER=OFF -DWITH_APPS=OFF \
        -DWITH_CLIENTS=OFF -DWITH_PLUGINS=OFF -DDOCUMENTATION=OFF -DWITH_LIB_CPP=OFF \
        -DCMAKE_INSTALL_PREFIX="$root/prefix" >/dev/null &&
        cmake --build "$root/build" --target libmosquitto_static &&
        mkdir -p "$root/prefix/include" "$root/prefix/lib" &&
        cp "$root/src/include/mosquitto.h" "$root/src/include/mqtt_protocol.h" "$root/prefix/include/" &&
        cp "$root/build/lib/libmosquitto_static.a" "$root/prefix/lib/"
}
