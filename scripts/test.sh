#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (a Firebird server on 127.0.0.1 is
# started for the server-mode tests and stopped at the end), then a bounded fuzzing run of
# the parsers when clang is present.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# A compiler cache, when the machine has one, makes the next build quicker; none is needed.
LANCADOR=()
if command -v ccache > /dev/null; then LANCADOR=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B build -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${LANCADOR[@]}"
cmake --build build -j2
. scripts/firebird-servidor.sh
fb_inicia
trap fb_para EXIT
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j2 "$@"
# Users other than root, after the server above has run: their own lock folders, and two lock
# folders on one database file (a few seconds).
bash scripts/outro-usuario.sh build

# Fuzzing (libFuzzer): each target over its seed corpus and a fixed number of new inputs,
# well under two minutes in all. Longer runs: bench/fuzz/README.md.
if command -v clang++ > /dev/null; then
  cmake -S bench/fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ > /dev/null
  cmake --build build-fuzz -j2
  # target:inputs:largest input:largest allocation (MB). The settings and archive targets
  # write a file per input: fewer of them; the archives of the seed corpus (the demo's) need
  # more than 4 KiB, and the archive check never allocates by the sizes an archive declares.
  for alvo_runs in filtro:100000:4096:2048 pacote_xml:50000:4096:2048 configuracao:2000:4096:2048 \
                   conferencia:5000:16384:64; do
    IFS=: read -r alvo runs maior memoria <<< "$alvo_runs"
    echo "fuzzing: $alvo"
    mkdir -p "build-fuzz/corpus/$alvo"
    "build-fuzz/fuzz_$alvo" "build-fuzz/corpus/$alvo" "bench/fuzz/corpus/$alvo" \
      -runs="$runs" -max_len="$maior" -malloc_limit_mb="$memoria" -timeout=20 \
      -print_final_stats=0 2> "build-fuzz/$alvo.log" \
      || { tail -40 "build-fuzz/$alvo.log"; exit 1; }
  done
fi

# The Debian package, built from build/ and checked (contents, control fields, menu entry).
bash scripts/pacote.sh
