#!/bin/sh
# Runs one test command with a private HOME, TMPDIR and XDG folders, so tests
# never touch a user's files nor each other's when run in parallel.
#
# With VMC_LEAK_RECHECK set (./test.sh sets it in the ASan folder, whose runs
# record allocation stacks with the fast frame-pointer walk) a failed run that
# printed a leak report and no other sanitizer report runs again, in new
# folders, with full stacks (first cut short, see below), and that run decides:
# the fast walk stops at the first frame of Qt, which keeps no frame pointers,
# so a report may lack the frames its suppression in tools/sanitizers/lsan.supp
# names. (The report may come from a program the test started, whose exit
# status failed a check.) The same goes for a run whose leak check itself
# crashed at exit ("LeakSanitizer has encountered a fatal error": its
# thread-stopping tracer faulted while the test's threads wound down); the
# run again checks for leaks as well. A test named in the file VMC_FULL_STACKS
# (by VMC_TEST_NAME, "<suite>.<Class>", which CTest sets) leaves such a report
# on every run, Qt Quick's textures: it runs with full stacks of seven frames
# from the start (the suppression's frame is the fifth), since its
# frame-pointer run would be spent for nothing; its verdict is the same.
tmp_base=${TMPDIR:-/tmp}

# own_xserver: with VMC_TEST_XSERVER set (./test.sh sets it), a test that needs a
# real window (QT_QPA_PLATFORM=xcb, CTest label "xvfb") gets a virtual X server
# of its own, on the first free display, so that such tests run in parallel with
# each other and with the rest without sharing a clipboard, focus or windows.
# Without it they use the display they are given (run the suite under xvfb-run).
# LeakSanitizer's stop-the-world tracer now and then crashes among the xcb
# plug-in's threads, so these runs check no leaks; the headless runs of the same
# code do.
own_xserver() {
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$root/display" 2>"$root/xvfb.log" &
  xserver=$!
  # The server writes its display number once it accepts clients.
  tries=0
  until grep -qx '[0-9][0-9]*' "$root/display" 2>/dev/null; do
    tries=$((tries + 1))
    if ! kill -0 "$xserver" 2>/dev/null || [ "$tries" -gt 600 ]; then
      echo "no virtual X server for the test:" >&2
      cat "$root/xvfb.log" >&2
      kill "$xserver" 2>/dev/null
      return 1
    fi
    sleep 0.05
  done
  export DISPLAY=":$(cat "$root/display")"
  unset XAUTHORITY
  if [ -n "${ASAN_OPTIONS:-}" ]; then
    export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"
  fi
}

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
  xserver=
  if [ -n "$VMC_TEST_XSERVER" ] && [ "$QT_QPA_PLATFORM" = xcb ]; then
    # The server goes with the test, also when the run is interrupted (CTest
    # kills the whole tree at a time limit, the server with it).
    trap 'kill "$xserver" 2>/dev/null; rm -rf "$root"; exit 143' TERM INT HUP
    if ! own_xserver; then
      rm -rf "$root"
      exit 1
    fi
  fi
  "$@"
  rc=$?
  if [ -n "$xserver" ]; then
    kill "$xserver" 2>/dev/null
    wait "$xserver" 2>/dev/null
  fi
  if [ "$rc" -eq 0 ] || [ -z "$VMC_KEEP_FAILED" ]; then
    rm -rf "$root"
  else
    echo "test folders kept in $root" >&2
  fi
  exit $rc
)

# leak_only <status> <output>: the run failed on a leak report (or the leak
# check's crash) and on no other sanitizer report.
leak_only() {
  [ "$1" -ne 0 ] && grep -qE 'LeakSanitizer: detected memory leaks|LeakSanitizer has encountered a fatal error' "$2" &&
    ! grep -qE 'ERROR: AddressSanitizer|runtime error:' "$2"
}

if [ -z "$VMC_LEAK_RECHECK" ]; then
  isolated "$@"
  exit $?
fi
out=$(mktemp "$tmp_base/vmctest-output.XXXXXX") || exit 1
# Full stacks first cut to their ten innermost frames, which the suppressions
# name nearly always, at a third of the cost of the thirty frames kept by
# default (a leak that matches within ten frames matches within thirty); a
# report these still leave runs once more with all thirty, and that run decides.
# A listed test's known report needs seven (see above).
frames=10
if [ -n "${VMC_TEST_NAME:-}" ] && [ -f "${VMC_FULL_STACKS:-}" ] &&
  grep -v '^#' "$VMC_FULL_STACKS" | grep -qxF "$VMC_TEST_NAME"; then
  frames=7
  echo "== $VMC_TEST_NAME is listed in $(basename "$VMC_FULL_STACKS"): full stacks of $frames frames from the start" >&2
else
  isolated "$@" >"$out" 2>&1
  rc=$?
  cat "$out"
  if ! leak_only "$rc" "$out"; then
    rm -f "$out"
    exit $rc
  fi
  echo "== a leak report with frame-pointer stacks, or the leak check's own crash: running again with full stacks of $frames frames" >&2
fi
ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}fast_unwind_on_malloc=0:malloc_context_size=$frames" isolated "$@" >"$out" 2>&1
rc=$?
cat "$out"
if leak_only "$rc" "$out"; then
  rm -f "$out"
  echo "== a leak report with stacks of $frames frames: running again with full stacks" >&2
  ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}fast_unwind_on_malloc=0" isolated "$@"
  exit $?
fi
rm -f "$out"
exit $rc
