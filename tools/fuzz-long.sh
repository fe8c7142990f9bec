#!/usr/bin/env bash
# The long fuzz runs: tools/fuzz-long.sh [executions per harness] [harness...]
# Builds the fuzz folder (build-fuzz, clang + libFuzzer) with the harnesses listed
# in cmake/VmcSanitizers.cmake, then runs each named harness (all by default) for
# the given number of executions (1,000,000 by default) over its seed corpus, its
# regressions and what earlier long runs found. New inputs stay in
# build-fuzz/fuzz/corpus/<harness>/, failures in build-fuzz/fuzz/artifacts/<harness>/;
# copy a failing input to the harness's regressions folder once the fault is
# mended, and ./test.sh replays it from then on.
#
# Environment:
#   VMC_FUZZ_PARALLEL  harnesses run at once (default 1); pin the cores with
#                      taskset, e.g. taskset -c 6,7 tools/fuzz-long.sh with 2
#   VMC_FUZZ_SEED      libFuzzer's seed (default 1), so a run can be repeated
#   VMC_FUZZ_SECONDS   a time limit per harness as well (default none)
#   VMC_FUZZ_BUILD     the fuzz folder (default build-fuzz, which builds only the
#                      harnesses and what they link). The ASan folder that
#                      ./test.sh builds with clang holds the same harnesses:
#                      VMC_FUZZ_BUILD=build-asan VMC_FUZZ_NO_BUILD=1 runs those
#                      as built, without a second build of the libraries.
#   VMC_FUZZ_TMPDIR    the temporary folder of the runs (default: a new folder
#                      in /dev/shm when it is there, else TMPDIR)
#   VMC_BUILD_JOBS     jobs of the build (default: one per core)
#   VMC_FUZZ_NO_BUILD  set: run the harnesses as built (another run or a build
#                      of the folder may be going on)
# Each harness's log goes to build-fuzz/fuzz/logs/<harness>.log; the end prints
# a table: executions, executions per second, peak memory, time, processor time
# (user + system), executions per processor second and result.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

runs=${1:-1000000}
shift || true
dir=${VMC_FUZZ_BUILD:-$VMC_ROOT/build-fuzz}
parallel=${VMC_FUZZ_PARALLEL:-1}
seed=${VMC_FUZZ_SEED:-1}
seconds=${VMC_FUZZ_SECONDS:-0}

if [ -z "${VMC_FUZZ_NO_BUILD:-}" ]; then
  vmc_install_packages
  vmc_sanitized_build fuzzer "$dir"
fi
vmc_sanitizer_env
full_stacks=$ASAN_OPTIONS
# Unlike the CTest runs, the long runs record no allocation stacks and leave
# leaks to a check with full stacks after the run, and they keep 32 MB of freed
# memory in quarantine (the default is 256): recording the stack and cycling the
# quarantine through fresh pages took about a fifth of each execution of the
# editor and object harnesses, and a fault found is replayed from its input
# with full stacks anyway. Stacks taken from frame pointers are no help either:
# through the system's libraries, built without them, the walk reads whatever
# lies on the stack, nearly every allocation gives a stack never seen before,
# and the sanitizer keeps each one for good. The PDF reader's run grew by about
# 1.5 KB an execution that way (740 MB after 400,000 executions, on its way to
# the run's 2 GB limit before a million); without the stacks it stays level.
export ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=1:detect_leaks=0:malloc_context_size=0:quarantine_size_mb=32"

# Qt's debug, info and warning messages stay off: readers report damaged input
# as they should, one or more lines of each execution, which made a million
# executions' log of the exif reader 1.5 GB and took a third of its
# time. Critical messages and the sanitizers' reports still come through.
export QT_LOGGING_RULES="*.debug=false;*.info=false;*.warning=false"

logs=$dir/fuzz/logs
mkdir -p "$logs"

# Harnesses write each input to a file, and the archive reader unpacks the
# resources of each into a folder of its own, under the temporary folder. On a
# disk file system every execution then waits for the disk (ext4 writes a file
# that was truncated and written again back on close), so the runs use a
# folder in memory when there is one.
if [ -n "${VMC_FUZZ_TMPDIR:-}" ]; then
  export TMPDIR=$VMC_FUZZ_TMPDIR
elif [ -d /dev/shm ] && [ -w /dev/shm ]; then
  scratch=$(mktemp -d /dev/shm/vmc-fuzz.XXXXXX)
  trap 'rm -rf "$scratch"' EXIT
  export TMPDIR=$scratch
fi

# run_one <manifest line>: one harness's long run; writes <log> and <log>.result.
run_one() {
  local name binary work artifacts flags rest start rc
  IFS='|' read -r name binary work artifacts flags rest <<<"$1"
  local read_only=() options=()
  [ -n "$rest" ] && IFS='|' read -r -a read_only <<<"$rest"
  [ -n "$flags" ] && read -r -a options <<<"$flags"
  mkdir -p "$work" "$artifacts"
  start=$SECONDS
  rc=0
  # Processor time as well as wall time: on a shared machine the executions
  # per second say more about the load than about the harness.
  local timer=()
  [ -x /usr/bin/time ] && timer=(/usr/bin/time -f '%U %S' -o "$logs/$name.cpu")
  rm -f "$logs/$name.cpu"
  # -detect_leaks=0 as well: with the sanitizer's leak check off, libFuzzer
  # would still run an input that ended with more allocations than frees a
  # second time, to look for a leak it can no longer report.
  "${timer[@]}" "$binary" -runs="$runs" -max_total_time="$seconds" -seed="$seed" -timeout=25 -rss_limit_mb=2048 \
    -detect_leaks=0 -print_final_stats=1 -artifact_prefix="$artifacts/" "${options[@]}" "$work" "${read_only[@]}" \
    >"$logs/$name.log" 2>&1 || rc=$?
  # Leaks are looked for afterwards, over every input the run kept, with full
  # stacks: fast ones stop at Qt's first frame, where a leak that lies wholly
  # inside Qt cannot match its suppression.
  local verdict=""
  if [ "$rc" = 0 ]; then
    if ASAN_OPTIONS="$full_stacks" "$binary" -runs=0 -timeout=25 -rss_limit_mb=2048 \
      -artifact_prefix="$artifacts/" "${options[@]}" "$work" "${read_only[@]}" \
      >"$logs/$name.leaks.log" 2>&1; then
      verdict="no leak in $(find "$work" -type f | wc -l) kept inputs"
    else
      rc=1
      verdict="leak check failed (log $logs/$name.leaks.log)"
    fi
  fi
  echo "$rc $((SECONDS - start)) $verdict" >"$logs/$name.result"
}

# Named harnesses run in the order named (the slow ones first, say, so that a
# limited session spends its time where it is needed); all run in the list's order.
selected=()
if [ $# -gt 0 ]; then
  for wanted in "$@"; do
    line=$(grep -m1 "^$wanted|" "$dir/vmc-fuzz-harnesses.txt" || true)
    if [ -z "$line" ]; then
      echo "no harness $wanted (VMC_FUZZ_TARGETS in cmake/VmcSanitizers.cmake)"
      exit 1
    fi
    selected+=("$line")
  done
else
  while IFS= read -r line; do
    [ -n "${line%%|*}" ] && selected+=("$line")
  done <"$dir/vmc-fuzz-harnesses.txt"
fi
if [ ${#selected[@]} -eq 0 ]; then
  echo "no harness to run (VMC_FUZZ_TARGETS in cmake/VmcSanitizers.cmake)"
  exit 1
fi

running=0
for line in "${selected[@]}"; do
  name=${line%%|*}
  rm -f "$logs/$name.result"
  echo "== $name: $runs executions (log $logs/$name.log)"
  run_one "$line" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait || true

# stat <name> <key>: a figure of libFuzzer's final statistics.
stat() {
  sed -n "s/^stat::$2: *//p" "$logs/$1.log" | tail -n 1
}

status=0
printf '%-24s %12s %8s %9s %8s %8s %10s  %s\n' harness executions exec/s "peak MB" seconds "CPU s" "exec/CPU s" result
for line in "${selected[@]}"; do
  name=${line%%|*}
  read -r rc spent verdict <"$logs/$name.result" || { rc=1; spent=0; verdict=""; }
  result="passed, $verdict"
  if [ "$rc" != 0 ] && [ -n "$verdict" ]; then
    status=1
    result=$verdict
  elif [ "$rc" != 0 ]; then
    status=1
    result="failed (exit $rc): $(grep -m1 -E 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error' "$logs/$name.log" | cut -c1-80)"
  fi
  executions=$(stat "$name" number_of_executed_units)
  per_second=$(stat "$name" average_exec_per_sec)
  peak=$(stat "$name" peak_rss_mb)
  cpu=? per_cpu=?
  if [ -s "$logs/$name.cpu" ]; then
    cpu=$(awk 'END { printf "%.0f", $1 + $2 }' "$logs/$name.cpu")
    [ -n "$executions" ] && [ "$cpu" -gt 0 ] && per_cpu=$((executions / cpu))
  fi
  printf '%-24s %12s %8s %9s %8s %8s %10s  %s\n' "$name" "${executions:-?}" "${per_second:-?}" "${peak:-?}" \
    "$spent" "$cpu" "$per_cpu" "$result"
done
exit $status
