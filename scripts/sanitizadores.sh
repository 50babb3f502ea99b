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
if [ "$tipo" = address ] && [ $# -eq 0 ]; then
  # The tests that run the program itself as a child process: in that child LeakSanitizer's
  # check at exit stops on this machine with "Tracer caught signal 11 ... LeakSanitizer has
  # encountered a fatal error" (a race of its thread-stopping tracer with the threads still
  # ending at exit; slowed down by verbosity=1 it passes), and the child's output, which the
  # tests read, carries that text. They run in a second pass without the leak check; every
  # other test runs with it.
  filhos='^(DemoTest\.|LinhaComando|Lote|Conferencia|Entrega)'
  status=0
  ctest --test-dir "$pasta" --output-on-failure -j2 -E "$filhos" || status=$?
  ASAN_OPTIONS="${ASAN_OPTIONS/detect_leaks=1/detect_leaks=0}" \
    ctest --test-dir "$pasta" --output-on-failure -j2 -R "$filhos" || status=$?
  exit $status
fi
ctest --test-dir "$pasta" --output-on-failure -j2 "$@"
