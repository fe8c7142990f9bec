#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test once: the plain folder
# build/ (the program, the benchmarks and the suites no sanitizer folder runs),
# then the sanitizer folders beside it (build-asan, build-tsan), each with only
# the targets cmake/VmcSanitizers.cmake lists; the ASan folder runs nearly every
# suite and, built with clang, the libFuzzer harnesses as well. Exits non-zero
# on any failure.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/tools/common.sh"

# Each phase's time, printed as it ends and as a table at the end (tools/ci-time.sh
# reads it): the wall time, and the processor time (user + system) of the
# programs the phase ran. The processor time changes far less with the machine's
# load or its number of cores than the wall time, so it is the figure to compare
# runs by (a machine loaded past its cores still inflates it: compare like with like).
phase_start=$SECONDS
phase_table=$(printf '%-22s %8s %10s' "phase" "wall s" "cpu s")$'\n'
# children_cpu: processor time in hundredths of a second of the finished
# programs this shell waited for (and of theirs), from /proc/self/stat.
children_cpu() {
  local stat fields tick
  stat=$(</proc/$$/stat)
  read -r -a fields <<<"${stat##*) }"
  tick=$(getconf CLK_TCK)
  echo $(((fields[13] + fields[14]) * 100 / tick))
}
phase_cpu_start=$(children_cpu)
phase_done() {
  local spent=$((SECONDS - phase_start)) cpu now
  now=$(children_cpu)
  cpu=$((now - phase_cpu_start))
  echo "== phase $1: ${spent} s, processor $((cpu / 100)) s" >&2
  phase_table+=$(printf '%-22s %8d %10d.%02d' "$1" "$spent" $((cpu / 100)) $((cpu % 100)))$'\n'
  phase_start=$SECONDS
  phase_cpu_start=$now
}

vmc_install_packages
vmc_install_test_js
vmc_install_scratch
phase_done "install"
# The plain folder builds the program, the benchmarks and the suites the ASan
# folder does not run (cmake/VmcSanitizers.cmake); it runs those suites only.
vmc_build vmc_ci_plain
phase_done "build build"

jobs=$(nproc 2>/dev/null || echo 2)
# The suites spend a third of their time waiting (windows, pages, timers,
# loopback servers): on a machine of few cores half as many again as there are
# cores keep them busy. More cores take one suite each, as before: there the
# extra suites only crowd the windows' and servers' timeouts. VMC_TEST_JOBS
# sets the number.
if [ "$jobs" -le 4 ]; then
  test_jobs=${VMC_TEST_JOBS:-$((jobs + (jobs + 1) / 2))}
else
  test_jobs=${VMC_TEST_JOBS:-$jobs}
fi
status=0

# seed_costs <folder>: the longest tests start first. CTest orders them by the
# times of the folder's last run; a fresh folder gets those of
# tools/ci-test-costs.txt, so that a long test does not start last.
seed_costs() {
  local costs="$1/Testing/Temporary/CTestCostData.txt"
  if [ ! -f "$costs" ] && [ -f "$VMC_ROOT/tools/ci-test-costs.txt" ]; then
    mkdir -p "$(dirname "$costs")"
    grep -v '^#' "$VMC_ROOT/tools/ci-test-costs.txt" >"$costs"
  fi
}
# run_ctest <folder> [ctest selection...]: every selected test, those that need a
# real window as well, each of which gets a virtual X server of its own from
# tests/run-isolated.sh (VMC_TEST_XSERVER), so they run in parallel with the rest.
run_ctest() {
  local dir=$1
  shift
  seed_costs "$dir"
  VMC_TEST_XSERVER=1 ctest --test-dir "$dir" "$@" -j "$test_jobs" --output-on-failure --timeout 300
}

plain_skip=$(head -n 1 "$VMC_BUILD/vmc-asan-suites.txt")
if [ -n "$plain_skip" ]; then
  run_ctest "$VMC_BUILD" -E "$plain_skip" || status=1
else
  run_ctest "$VMC_BUILD" || status=1
fi
phase_done "tests build"

vmc_sanitizer_env
for kind in address thread; do
  case $kind in
    address) dir=$VMC_ROOT/build-asan ;;
    thread) dir=$VMC_ROOT/build-tsan ;;
  esac
  echo "== $(basename "$dir")"
  if ! vmc_sanitized_build "$kind" "$dir"; then
    status=1
    phase_done "build $(basename "$dir")"
    continue
  fi
  phase_done "build $(basename "$dir")"
  # Exactly the tests of the listed suites (or harnesses); none when the list has none.
  pattern=$(head -n 1 "$dir/vmc-sanitized-tests.txt")
  if [ -z "$pattern" ]; then
    :
  elif [ "$kind" = address ]; then
    # Allocation stacks by the frame-pointer walk: the full walk on every
    # allocation took about half the suites' processor time. It stops at the
    # first frame of Qt, so tests/run-isolated.sh runs a test whose leak report
    # may lack the frames of its suppression again with full stacks; the tests
    # of tools/ci-full-stacks.txt, whose report always does, run with full
    # stacks from the start.
    ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=1" VMC_LEAK_RECHECK=1 \
      VMC_FULL_STACKS="$VMC_ROOT/tools/ci-full-stacks.txt" run_ctest "$dir" -R "$pattern" || status=1
  else
    run_ctest "$dir" -R "$pattern" || status=1
  fi
  phase_done "tests $(basename "$dir")"
  # The harnesses, each a fixed number of executions from a fixed seed over its
  # corpus and regressions (the ASan folder has them).
  fuzz_pattern=$(head -n 1 "$dir/vmc-fuzz-tests.txt" 2>/dev/null || true)
  if [ -n "$fuzz_pattern" ]; then
    ctest --test-dir "$dir" -L fuzz -R "$fuzz_pattern" -j "$jobs" --output-on-failure || status=1
    phase_done "tests fuzz"
  fi
done
cpu=$(children_cpu)
echo "== phases (total ${SECONDS} s, processor $((cpu / 100)) s)" >&2
printf '%s' "$phase_table" >&2
exit $status
