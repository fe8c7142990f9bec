#!/bin/sh
# Runs one test command with a private HOME, TMPDIR and XDG folders, so tests
# never touch a user's files nor each other's when run in parallel.
#
# With VMC_LEAK_RECHECK set (./test.sh sets it in the ASan folder, whose runs
# record allocation stacks with the fast frame-pointer walk) a failed run that
# printed a leak report and no other sanitizer report runs once more, in new
# folders, with full stacks, and that run decides: the fast walk stops at the
# first frame of Qt, which keeps no frame pointers, so a report may lack the
# frames its suppression in tools/sanitizers/lsan.supp names. (The report may
# come from a program the test started, whose exit status failed a check.)
# The same goes for a run whose leak check itself crashed at exit ("LeakSanitizer
# has encountered a fatal error": its thread-stopping tracer faulted while the
# test's threads wound down); the second run checks for leaks as well.
tmp_base=${TMPDIR:-/tmp}

# isolated <command...>: the command in new private folders, removed after it
# (kept when it fails and VMC_KEEP_FAILED is set).
isolated() (
  root=$(mktemp -d "$tmp_base/vmctest.XXXXXX") || exit 1
  export HOME="$root/home" TMPDIR="$root/tmp"
  export XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data"
  export XDG_CACHE_HOME="$root/cache" XDG_RUNTIME_DIR="$root/runtime"
  # The test main makes its own private folders unless this is set.
  export VMC_TEST_PRIVATE_ROOT="$root"
  # A request a test leaves to the configured back end goes to a closed port of
  # the loopback, never out of the machine (suites of the settings store unset it).
  export VMC_BACKEND_URL="https://127.0.0.1:9" VMC_RELAY_HOST="127.0.0.1:9"
  mkdir -p "$HOME" "$TMPDIR" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  "$@"
  rc=$?
  if [ "$rc" -eq 0 ] || [ -z "$VMC_KEEP_FAILED" ]; then
    rm -rf "$root"
  else
    echo "test folders kept in $root" >&2
  fi
  exit $rc
)

if [ -z "$VMC_LEAK_RECHECK" ]; then
  isolated "$@"
  exit $?
fi
out=$(mktemp "$tmp_base/vmctest-output.XXXXXX") || exit 1
isolated "$@" >"$out" 2>&1
rc=$?
cat "$out"
if [ "$rc" -ne 0 ] && grep -qE 'LeakSanitizer: detected memory leaks|LeakSanitizer has encountered a fatal error' "$out" &&
  ! grep -qE 'ERROR: AddressSanitizer|runtime error:' "$out"; then
  rm -f "$out"
  echo "== a leak report with frame-pointer stacks, or the leak check's own crash: running again with full stacks" >&2
  ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}fast_unwind_on_malloc=0" isolated "$@"
  exit $?
fi
rm -f "$out"
exit $rc
