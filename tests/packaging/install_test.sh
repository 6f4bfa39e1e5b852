#!/usr/bin/env bash
# `cmake --install` of the build into a fresh temporary prefix, then the checks of an installed tree.
#   install_test.sh BUILD_DIR
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$1" --prefix "$work/usr" >/dev/null
mkdir "$work/check"
"$here/installed_check.sh" "" "$work/usr" "$work/check"
