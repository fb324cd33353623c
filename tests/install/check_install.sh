#!/usr/bin/env bash
# `cmake --install` of a build tree into a fresh temporary prefix, then the
# checks of check_tree.sh on what it put there. The prefix is removed afterwards.
# Usage: tests/install/check_install.sh BUILD-DIR
set -euo pipefail

build=${1:?usage: check_install.sh BUILD-DIR}
here=$(cd -- "$(dirname -- "$0")" && pwd)
prefix=$(mktemp -d "${TMPDIR:-/tmp}/korvo32-install.XXXXXX")
trap 'rm -rf -- "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
bash "$here/check_tree.sh" "$prefix"
