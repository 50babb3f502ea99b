#!/usr/bin/env bash
# Installs what is missing, builds, creates the demo municipality (embedded database) and
# runs a monthly generation on it: demo/saida/AM_01342_02_03_2012.ZIP.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j2 --target gerador-csv gerador-demo
./build/gerador-demo demo
mkdir -p demo/saida
./build/gerador-csv ok --gerar --ini demo/tavo.ini --municipio 1342 --entidade 1 --documento 1 --mes 03 \
  --pasta demo/saida/ "$@"
