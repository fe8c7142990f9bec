#!/usr/bin/env bash
# Installs what is missing, builds and starts velmoracode with the given files.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/tools/common.sh"

vmc_install_packages
vmc_build

# File arguments are made absolute here, so they survive the program changing
# its working folder at start-up.
args=()
for a in "$@"; do
  if [ -e "$a" ]; then args+=("$(realpath -- "$a")"); else args+=("$a"); fi
done

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display is set: starting velmoracode under xvfb-run (a virtual X server)."
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$VMC_BUILD/bin/velmoracode" "${args[@]}"
fi
exec "$VMC_BUILD/bin/velmoracode" "${args[@]}"
