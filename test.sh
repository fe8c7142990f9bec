#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Exits non-zero on any failure.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/tools/common.sh"

vmc_install_packages
vmc_install_test_js
vmc_build

jobs=$(nproc 2>/dev/null || echo 2)
status=0
# Headless tests first, then those that need a real window under a virtual X server.
ctest --test-dir "$VMC_BUILD" -LE xvfb -j "$jobs" --output-on-failure --timeout 300 || status=1
if ctest --test-dir "$VMC_BUILD" -L xvfb -N | grep -q 'Total Tests: [1-9]'; then
  xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --test-dir "$VMC_BUILD" -L xvfb -j 1 --output-on-failure --timeout 300 || status=1
fi
exit $status
