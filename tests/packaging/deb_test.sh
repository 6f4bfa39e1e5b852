#!/usr/bin/env bash
# The Debian package: `cpack -G DEB` of the build, lintian, a dependency check against this machine's
# package lists, then the package installed with dpkg into a throwaway root and the checks of an
# installed tree there.
#   deb_test.sh BUILD_DIR
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
build=$(readlink -f "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

(cd "$work" && cpack -G DEB -B "$work/cpack" --config "$build/CPackConfig.cmake" >"$work/cpack.log") ||
    { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$(echo "$work"/cpack/tavlero_*_*.deb)
[[ -f "$deb" ]] || fail "no package made"
echo "-- $(basename "$deb")"

# The libraries' packages come from dpkg-shlibdeps.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for package in libqt6core6 libqt6widgets6 libqt6dbus6 libqt6multimedia6 libsqlite3-0 qt6-qpa-plugins; do
    [[ "$depends" == *"$package"* ]] || fail "Depends lacks $package"
done

echo "-- lintian"
status=0
lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || status=$?
grep -v '^running with root privileges' "$work/lintian.log" || true
[[ $status -eq 0 ]] || fail "lintian reports errors"
# The modules are loaded by the program alone: no ldconfig for them in the maintainer scripts.
! grep -q "maintscript-calls-ldconfig" "$work/lintian.log" || fail "the package calls ldconfig"

echo "-- apt-get would install it"
apt-get install --simulate --no-install-recommends "$deb" >"$work/apt.log" 2>&1 || {
    cat "$work/apt.log" >&2
    fail "apt-get cannot install the package"
}
grep -q "^Inst tavlero " "$work/apt.log" || { cat "$work/apt.log" >&2; fail "apt-get would not install tavlero"; }

echo "-- dpkg --root"
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
: >"$root/var/lib/dpkg/status"
: >"$root/var/lib/dpkg/available"
as_root=()
[[ "$(id -u)" -ne 0 ]] && as_root=(fakeroot)
# The throwaway root has none of the package's dependencies; this machine has them.
"${as_root[@]}" dpkg --root="$root" --force-depends --force-script-chrootless --log=/dev/null -i "$deb" >"$work/dpkg.log" 2>&1 || {
    cat "$work/dpkg.log" >&2
    fail "dpkg -i"
}
mkdir "$work/check"
"$here/installed_check.sh" "$root" /usr "$work/check"
