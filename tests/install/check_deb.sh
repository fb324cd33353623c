#!/usr/bin/env bash
# Builds the Debian package with `cpack -G DEB` in a build tree, then looks at
# it without installing it on this machine: its name and control fields, and
# its files unpacked with `dpkg -x` into a throwaway root, where /usr must pass
# the same checks as a `cmake --install` prefix.
# Usage: tests/install/check_deb.sh BUILD-DIR
set -euo pipefail

build=$(cd -- "${1:?usage: check_deb.sh BUILD-DIR}" && pwd)
here=$(cd -- "$(dirname -- "$0")" && pwd)
failures=0
fail() {
  printf 'check_deb: FAIL: %s\n' "$*" >&2
  failures=$((failures + 1))
}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[[ -n $version ]] || { echo "check_deb: no project version in $build/CMakeCache.txt" >&2; exit 1; }
deb=$build/korvo32_${version}_amd64.deb
rm -f -- "$deb"
if ! out=$(cd -- "$build" && cpack -G DEB 2>&1); then
  printf '%s\n' "$out" >&2
  echo "check_deb: cpack -G DEB failed" >&2
  exit 1
fi
[[ -f $deb ]] || { echo "check_deb: cpack made no $deb:" >&2; ls -- "$build"/*.deb >&2 || true; exit 1; }

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == korvo32 ]] || fail "Package is $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version is $(field Version), not $version"
[[ $(field Architecture) == amd64 ]] || fail "Architecture is $(field Architecture)"
depends=", $(field Depends),"
# From the binary (shlibdeps) and the four it needs without linking them.
for p in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 fonts-dejavu-core fonts-dejavu-extra fonts-symbola xdg-utils; do
  [[ $depends == *", $p "* || $depends == *", $p,"* ]] || fail "Depends lacks $p: $depends"
done

# Every file is root's, under /usr.
listing=$(dpkg-deb -c "$deb")
strays=$(awk '$2 != "root/root"' <<<"$listing")
[[ -z $strays ]] || fail "files not owned by root: $strays"
outside=$(awk '{ print $NF }' <<<"$listing" | grep -v -e '^\./$' -e '^\./usr/' || true)
[[ -z $outside ]] || fail "files outside /usr: $outside"

root=$(mktemp -d "${TMPDIR:-/tmp}/korvo32-deb.XXXXXX")
trap 'rm -rf -- "$root"' EXIT
dpkg -x "$deb" "$root"
bash "$here/check_tree.sh" "$root/usr" || fail "the unpacked /usr"
[[ $(find "$root" -mindepth 1 -maxdepth 1 -printf '%P\n') == usr ]] || fail "the package holds more than /usr"
file -b "$root/usr/bin/korvo32" | grep -q ', stripped' || fail "usr/bin/korvo32 is not stripped"

if ((failures > 0)); then
  echo "check_deb: $failures failure(s) in $deb" >&2
  exit 1
fi
echo "check_deb: $deb: Depends: $(field Depends)"
