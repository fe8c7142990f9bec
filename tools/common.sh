# Shared by run.sh and test.sh: install what is missing, configure and build.
# Sourced, not run.

VMC_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
VMC_BUILD=${VMC_BUILD:-$VMC_ROOT/build}

vmc_sudo() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs the Debian packages of tools/debian-packages.txt that are not installed yet.
vmc_install_packages() {
  local wanted missing=()
  # A line "<package> unless-command=<name>" asks for the package only when no
  # program of that name is on PATH (one installed some other way serves as well).
  wanted=$(grep -v '^[[:space:]]*#' "$VMC_ROOT/tools/debian-packages.txt" |
    while read -r pkg cond _; do
      [ -n "$pkg" ] || continue
      case $cond in
        unless-command=*) command -v "${cond#unless-command=}" >/dev/null 2>&1 && continue ;;
      esac
      echo "$pkg"
    done)
  for pkg in $wanted; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing ${#missing[@]} Debian packages: ${missing[*]}"
  vmc_sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq || return 1
  vmc_sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null || return 1
}

# vmc_build [target]: configures (once) and builds the plain folder, all of it
# or the one target named (./test.sh builds vmc_ci_plain).
vmc_build() {
  local jobs target=()
  jobs=$(nproc 2>/dev/null || echo 2)
  [ $# -gt 0 ] && target=(--target "$1")
  if [ ! -f "$VMC_BUILD/build.ninja" ]; then
    cmake -S "$VMC_ROOT" -B "$VMC_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || return 1
  fi
  # Ninja prints nothing but errors (and a line per step when something builds).
  cmake --build "$VMC_BUILD" -j "$jobs" "${target[@]}" -- --quiet
}

# Installs the npm packages the tests compare with (tests/js, pinned by its lock file).
vmc_install_test_js() {
  local dir="$VMC_ROOT/tests/js"
  [ -f "$dir/package-lock.json" ] || return 0
  if ! command -v npm >/dev/null 2>&1; then
    echo "npm not found: tests that compare with the npm packages will be skipped" >&2
    return 0
  fi
  # Offline, the comparisons with these packages skip; everything else still runs.
  (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error >/dev/null) ||
    echo "npm ci in tests/js failed: tests that compare with the npm packages will be skipped" >&2
}

# Installs the player and parser the Scratch tests and bench/blockrunner run
# projects with (tools/scratch, pinned by its lock file). npm ci runs again only
# when the lock file changed since the last install.
vmc_install_scratch() {
  local dir="$VMC_ROOT/tools/scratch" stamp hash
  [ -f "$dir/package-lock.json" ] || return 0
  if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
    echo "node or npm not found: the tests that play Scratch projects will be skipped" >&2
    return 0
  fi
  stamp="$dir/node_modules/.vmc-lock-sha256"
  hash=$(sha256sum "$dir/package-lock.json" | awk '{print $1}')
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$hash" ]; then
    return 0
  fi
  if (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error >/dev/null); then
    echo "$hash" >"$stamp"
  else
    # Offline, the tests that play Scratch projects skip; everything else still runs.
    echo "npm ci in tools/scratch failed: the tests that play Scratch projects will be skipped" >&2
  fi
}

# vmc_sanitized_build <address|thread|fuzzer> <folder>
# Configures (once) and builds a sanitizer folder: only the targets its list in
# cmake/VmcSanitizers.cmake names. Every sanitizer folder uses clang (the ASan
# folder so builds the libFuzzer harnesses as well; the TSan folder builds in
# half the time gcc takes and its suites run faster); a folder configured
# earlier with another compiler is configured afresh.
# VMC_BUILD_JOBS sets the build's jobs (default: one per core).
vmc_sanitized_build() {
  local kind=$1 dir=$2 jobs compiler="" extra=() fresh=()
  jobs=${VMC_BUILD_JOBS:-$(nproc 2>/dev/null || echo 2)}
  case $kind in
    address | fuzzer | thread) compiler=clang++-14 ;;
  esac
  [ -n "$compiler" ] && extra=(-DCMAKE_CXX_COMPILER="$compiler")
  if [ -f "$dir/build.ninja" ] && [ -n "$compiler" ] &&
    ! grep -q "^CMAKE_CXX_COMPILER:[A-Z]*=.*/$compiler\$" "$dir/CMakeCache.txt" 2>/dev/null; then
    fresh=(--fresh)
  fi
  if [ ! -f "$dir/build.ninja" ] || [ ${#fresh[@]} -gt 0 ]; then
    cmake "${fresh[@]}" -S "$VMC_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DVMC_SANITIZER="$kind" "${extra[@]}" >/dev/null || return 1
  fi
  cmake --build "$dir" -j "$jobs" --target vmc_sanitized -- --quiet
}

# Run-time options of the sanitizers; the suppression files hold only reports
# that lie wholly inside outside libraries.
vmc_sanitizer_env() {
  local supp=$VMC_ROOT/tools/sanitizers
  export ASAN_OPTIONS="detect_leaks=1:fast_unwind_on_malloc=0:abort_on_error=0:strict_init_order=1:detect_stack_use_after_return=0:suppressions=$supp/asan.supp"
  export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$supp/ubsan.supp"
  # The memory calls Qt makes inside its own library (malloc, memcpy, memmove,
  # its wait conditions' locks) are checked as well: the edges of the test
  # shim (tests/common/TsanQtSync.cpp, TsanQtLibs.cpp, TsanQtPool.cpp) stand
  # for the hand-overs Qt guards with futex locks the tool cannot see, and
  # tsan.supp leaves GLib's, GStreamer's and the like's own calls to
  # called_from_lib.
  export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$supp/tsan.supp"
}
