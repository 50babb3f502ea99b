#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (a Firebird server on 127.0.0.1 is
# started for the server-mode tests and stopped at the end).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j2
. scripts/firebird-servidor.sh
fb_inicia
trap fb_para EXIT
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j2 "$@"
