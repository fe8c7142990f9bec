#!/usr/bin/env bash
# The CI budget, measured the same way every time: a fresh clone of the given
# revision (default HEAD) built and tested by ./test.sh on two cores with the
# compiler cache off. Prints the total and each phase's wall time and processor
# time, and beside them the estimate for two cores (processor time / 2): on a
# busy machine the wall times say little, the processor times change far less
# (though a machine loaded past its cores inflates them as well).
# Usage: tools/ci-time.sh [revision]   (the clone is kept in $VMC_CI_TIME_DIR if set;
#        VMC_CI_TIME_CPUS sets the cores, default 0,1)
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
rev=${1:-HEAD}
work=${VMC_CI_TIME_DIR:-$(mktemp -d "${TMPDIR:-/tmp}/vmc-ci-time.XXXXXX")}
git clone -q "$repo" "$work/src"
git -C "$work/src" checkout -q "$(git -C "$repo" rev-parse "$rev")"
log="$work/test.log"
start=$SECONDS
rc=0
(cd "$work/src" && CCACHE_DISABLE=1 taskset -c "${VMC_CI_TIME_CPUS:-0,1}" ./test.sh) >"$log" 2>&1 || rc=$?
total=$((SECONDS - start))
echo "revision $(git -C "$work/src" rev-parse --short HEAD), exit status $rc, log $log"
tools_dir=$(dirname "${BASH_SOURCE[0]}")
sed -n '/^== phases/,$p' "$log" | "$tools_dir/ci-phases.awk"
printf 'total %d min %d s wall\n' $((total / 60)) $((total % 60))
exit $rc
