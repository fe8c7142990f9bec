#!/usr/bin/env bash
# Fuzzes for as long as asked: tools/fuzz-long.sh [seconds per harness] [harness...]
# Builds the fuzz folder (build-fuzz, clang + libFuzzer) with the harnesses listed
# in cmake/VmcSanitizers.cmake, then runs each named harness (all by default) over
# its seed corpus and fuzz/regressions/<harness>/. New inputs stay in
# build-fuzz/fuzz/corpus/<harness>/, failures in build-fuzz/fuzz/artifacts/<harness>/;
# copy a failing input to fuzz/regressions/<harness>/ once the fault is mended.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

seconds=${1:-600}
shift || true
dir=${VMC_FUZZ_BUILD:-$VMC_ROOT/build-fuzz}

vmc_install_packages
vmc_sanitized_build fuzzer "$dir"
vmc_sanitizer_env

status=0
found=0
while IFS='|' read -r name binary work artifacts rest; do
  [ -n "$name" ] || continue
  if [ $# -gt 0 ] && ! printf '%s\n' "$@" | grep -qxF "$name"; then
    continue
  fi
  found=1
  read_only=()
  [ -n "$rest" ] && IFS='|' read -r -a read_only <<<"$rest"
  echo "== $name for ${seconds}s"
  "$binary" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$work" "${read_only[@]}" || status=1
done <"$dir/vmc-fuzz-harnesses.txt"
[ "$found" = 1 ] || echo "no harness to run (VMC_FUZZ_TARGETS in cmake/VmcSanitizers.cmake)"
exit $status
