#!/usr/bin/env bash
# One entry point for a fresh Debian machine: installs what is missing, configures, builds, then runs.
#   ./tavlero.sh run    the main job (the local demo; --level N and --takebacks yes|no set the bot)
#   ./tavlero.sh test   build and run every test
#   ./tavlero.sh build  only install and build
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")"
BUILD_DIR=${TAVLERO_BUILD_DIR:-build}

install_missing() {
    local missing=() pkg
    while read -r pkg; do
        [[ -z "$pkg" || "$pkg" == \#* ]] && continue
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "ok installed" || missing+=("$pkg")
    done < tools/packages.txt
    if ((${#missing[@]})); then
        local sudo=()
        [[ "$(id -u)" -ne 0 ]] && sudo=(sudo)
        echo "installing: ${missing[*]}"
        "${sudo[@]}" apt-get update -qq
        DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

# build [TARGET...]: everything, or only the targets named.
build() {
    install_missing
    # The Release build users get; TAVLERO_WERROR=ON (CI, developers) makes warnings errors.
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVLERO_WERROR="${TAVLERO_WERROR:-OFF}" >/dev/null
    cmake --build "$BUILD_DIR" -j"$(nproc)" ${1:+--target "$@"}
}

case "${1:-run}" in
build) build ;;
test)
    build
    # The end-to-end tests run real servers, bots and windows side by side on a loaded machine; one of
    # them that misses its moment gets a second run, and a test that fails twice fails the run.
    QT_QPA_PLATFORM=offscreen ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)" --repeat until-pass:2
    ;;
run)
    # Only the programs the demo runs and what they read; the tests and fuzz targets wait for `test`.
    build tavlero_demo
    shift || true
    exec tools/demo.sh "$BUILD_DIR" "$@"
    ;;
*)
    echo "usage: $0 [run|test|build]" >&2
    exit 2
    ;;
esac
