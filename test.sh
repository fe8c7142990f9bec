#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the plain folder build/,
# then the sanitizer folders beside it (build-asan, build-tsan, build-fuzz), each
# with only the targets cmake/VmcSanitizers.cmake lists. Exits non-zero on any failure.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/tools/common.sh"

vmc_install_packages
vmc_install_test_js
vmc_install_scratch
vmc_build

jobs=$(nproc 2>/dev/null || echo 2)
status=0

# run_ctest <folder> [ctest selection...]: headless tests first, then those that
# need a real window under a virtual X server.
run_ctest() {
  local dir=$1 rc=0
  shift
  ctest --test-dir "$dir" -LE xvfb "$@" -j "$jobs" --output-on-failure --timeout 300 || rc=1
  if ctest --test-dir "$dir" -L xvfb "$@" -N | grep -q 'Total Tests: [1-9]'; then
    # LeakSanitizer's stop-the-world tracer now and then crashes among the xcb
    # plug-in's threads; leaks are checked by the headless runs of the same code.
    ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0" \
    xvfb-run -a -s "-screen 0 1920x1080x24" \
      ctest --test-dir "$dir" -L xvfb "$@" -j 1 --output-on-failure --timeout 300 || rc=1
  fi
  return $rc
}

run_ctest "$VMC_BUILD" || status=1

vmc_sanitizer_env
for kind in address thread fuzzer; do
  case $kind in
    address) dir=$VMC_ROOT/build-asan ;;
    thread) dir=$VMC_ROOT/build-tsan ;;
    fuzzer) dir=$VMC_ROOT/build-fuzz ;;
  esac
  echo "== $(basename "$dir")"
  if ! vmc_sanitized_build "$kind" "$dir"; then
    status=1
    continue
  fi
  # Exactly the tests of the listed suites (or harnesses); none when the list has none.
  pattern=$(head -n 1 "$dir/vmc-sanitized-tests.txt")
  [ -n "$pattern" ] || continue
  if [ "$kind" = fuzzer ]; then
    ctest --test-dir "$dir" -L fuzz -R "$pattern" -j "$jobs" --output-on-failure || status=1
  else
    run_ctest "$dir" -R "$pattern" || status=1
  fi
done
exit $status
