#!/usr/bin/env bash
# Checks an installed tree: PREFIX holds exactly the files of files.txt, the
# desktop entry and the AppStream metainfo pass their validators and say what
# a desktop needs, the icons are PNGs of their sizes, and the shipped data are
# the repository's. Used on a `cmake --install` prefix and on the /usr of an
# unpacked Debian package.
# Usage: tests/install/check_tree.sh PREFIX
set -euo pipefail

prefix=${1:?usage: check_tree.sh PREFIX}
here=$(cd -- "$(dirname -- "$0")" && pwd)
top=$(cd -- "$here/../.." && pwd)
failures=0

fail() {
  printf 'check_tree: FAIL: %s\n' "$*" >&2
  failures=$((failures + 1))
}
need() {
  command -v "$1" >/dev/null || { echo "check_tree: $1 is missing (bash scripts/install-deps.sh)" >&2; exit 1; }
}
need desktop-file-validate
need appstreamcli
need identify
need convert
need python3

# Nothing missing and nothing stray (a test program, a build helper, a directory of its own).
actual=$(cd -- "$prefix" && find . -mindepth 1 ! -type d -printf '%P\n' | LC_ALL=C sort)
expected=$(LC_ALL=C sort -- "$here/files.txt")
if [[ $actual != "$expected" ]]; then
  fail "the files under $prefix differ from files.txt:"
  diff <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") >&2 || true
fi

[[ -x $prefix/bin/korvo32 ]] || fail "bin/korvo32 is not executable"
cmp -s -- "$top/data/Korvo32.dat" "$prefix/share/korvo32/Korvo32.dat" ||
  fail "share/korvo32/Korvo32.dat is not data/Korvo32.dat"
cmp -s -- "$top/LICENSE" "$prefix/share/doc/korvo32/copyright" ||
  fail "share/doc/korvo32/copyright is not LICENSE"

# --- the desktop entry -------------------------------------------------------
desktop=$prefix/share/applications/korvo32.desktop
if [[ -f $desktop ]]; then
  out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
  [[ -z $out ]] || fail "desktop-file-validate has remarks: $out"
  # KEY=VALUE lines of the [Desktop Entry] group.
  entry() {
    awk -v key="$1" '
      /^\[/ { inside = ($0 == "[Desktop Entry]"); next }
      inside && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }
    ' "$desktop"
  }
  for pair in Type=Application Name=Korvo32 Exec=korvo32 Icon=korvo32 Terminal=false; do
    value=$(entry "${pair%%=*}")
    [[ $value == "${pair#*=}" ]] || fail "desktop entry: ${pair%%=*} is \"$value\", not \"${pair#*=}\""
  done
  for key in GenericName Comment; do
    [[ -n $(entry "$key") ]] || fail "desktop entry: no $key"
  done
  # The program takes no arguments, so a field code would hand it some.
  [[ $(entry Exec) != *%* ]] || fail "desktop entry: Exec holds a field code"
  categories=";$(entry Categories)"
  for c in System FileTools FileManager; do
    [[ $categories == *";$c;"* ]] || fail "desktop entry: Categories lacks $c"
  done
fi

# --- the AppStream metainfo ------------------------------------------------
metainfo=$prefix/share/metainfo/io.github.korvo32.Korvo32.metainfo.xml
if [[ -f $metainfo ]]; then
  out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
  python3 - "$metainfo" <<'EOF' || fail "metainfo content"
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
def text(path):
    e = root.find(path)
    return None if e is None else (e.text or "").strip()
want = {
    "id": "io.github.korvo32.Korvo32",
    "metadata_license": "CC0-1.0",
    "project_license": "MIT",
    "name": "Korvo32",
    "launchable[@type='desktop-id']": "korvo32.desktop",
    "provides/binary": "korvo32",
}
bad = [f"{p} is {text(p)!r}, not {v!r}" for p, v in want.items() if text(p) != v]
if root.get("type") != "desktop-application":
    bad.append(f"component type is {root.get('type')!r}")
for b in bad:
    print("check_tree: metainfo:", b, file=sys.stderr)
sys.exit(1 if bad else 0)
EOF
fi

# --- the icons ---------------------------------------------------------------
for size in 16 32 48 64 128 256; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/korvo32.png
  [[ -f $png ]] || continue
  got=$(identify -format '%m %wx%h' "$png" 2>&1) || { fail "$png: $got"; continue; }
  [[ $got == "PNG ${size}x${size}" ]] || fail "$png is $got, not PNG ${size}x${size}"
  # The icon's rounded square covers most of it: a blank or clipped drawing does not.
  cover=$(convert "$png" -alpha extract -format '%[fx:mean]' info:)
  python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) > 0.8 else 1)" "$cover" ||
    fail "$png is mostly transparent (mean alpha $cover)"
done

if ((failures > 0)); then
  echo "check_tree: $failures failure(s) in $prefix" >&2
  exit 1
fi
echo "check_tree: $prefix holds the program, its desktop entry, metainfo and icons; both validators pass"
