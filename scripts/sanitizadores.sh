#!/usr/bin/env bash
# Both test programs under ThreadSanitizer ("thread") or AddressSanitizer with
# UndefinedBehaviorSanitizer ("address"), each in a build folder of its own (build-thread,
# build-address). A report in the project's code fails its test; the reports that belong to
# Firebird and Qt, which are not instrumented, are suppressed by tests/sanitizadores/*.supp.
#   scripts/sanitizadores.sh thread                 # everything
#   scripts/sanitizadores.sh address -R 'Banco|Execucao|LinhaComando'   # a subset (ctest -R)
set -euo pipefail
cd "$(dirname "$0")/.."
tipo=${1:?"uso: scripts/sanitizadores.sh thread|address [argumentos do ctest]"}
shift
pasta=build-$tipo
lancador=()
command -v ccache > /dev/null && lancador=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$pasta" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGERADOR_BENCH=OFF \
  -DGERADOR_SANITIZADOR="$tipo" "${lancador[@]}" > /dev/null
cmake --build "$pasta" -j2 --target gerador_tests_nucleo gerador_tests_janelas
supp=$PWD/tests/sanitizadores
# exitcode: a report fails the test even when the test's own checks passed.
# detect_deadlocks=0: Firebird's engine holds more mutexes at once than ThreadSanitizer's
# lock-order detector can follow (it stops with "CHECK failed: sanitizer_deadlock_detector.h"),
# and every inversion it reported before that was between two of the engine's own mutexes.
export TSAN_OPTIONS="suppressions=$supp/tsan.supp halt_on_error=0 exitcode=66 detect_deadlocks=0"
export ASAN_OPTIONS="detect_leaks=1 halt_on_error=1 detect_stack_use_after_return=0"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp print_suppressions=0"
export UBSAN_OPTIONS="suppressions=$supp/ubsan.supp print_stacktrace=1 halt_on_error=1"
. scripts/firebird-servidor.sh
fb_inicia
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$pasta" --output-on-failure -j2 "$@"
