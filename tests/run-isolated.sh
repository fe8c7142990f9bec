#!/bin/sh
# Runs one test command with a private HOME, TMPDIR and XDG folders, so tests
# never touch a user's files nor each other's when run in parallel.
root=$(mktemp -d "${TMPDIR:-/tmp}/vmctest.XXXXXX") || exit 1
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
