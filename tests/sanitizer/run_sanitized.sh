#!/bin/sh
# Runs one sanitized test program (ctest's launcher in a sanitized build): the modules stay
# loaded, known third-party leaks are suppressed, and any report fails the test.
# Usage: run_sanitized.sh KEEP_MODULES_LIBRARY PROGRAM [ARGS...]
here=$(cd "$(dirname "$0")" && pwd)
keep=$1
shift
export LD_PRELOAD="$keep${LD_PRELOAD:+:$LD_PRELOAD}"
export ASAN_OPTIONS="verify_asan_link_order=0:detect_leaks=1:abort_on_error=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
exec "$@"
