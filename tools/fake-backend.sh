#!/bin/bash
# The walk set-up of the online features: starts the fake back end of the
# tests on 127.0.0.1, trusts its throwaway authority on this machine, points
# the walker's program at it (the back end, the relay and the partner and
# account-centre and AI pages, whose CA joins the walker's NSS database) and prints
# the port. `stop` undoes all of it but the NSS entry.
#
#   tools/fake-backend.sh start [build folder]   (default: build)
#   tools/fake-backend.sh stop
#
# The account "walker" logs in with the password "walker-pass". The server's
# record of every request is $STATE/requests.log; `touch $STATE/expire` makes
# it answer code 12 (token expired) to every request with a token, `touch
# $STATE/refuse-auto-login` only to the automatic login at start, and
# `echo 1.0.0.9 >$STATE/offer` makes the update query offer that version.
# The relay and walker's phone run beside it (see tests/common/FakeBackendMain.cpp:
# `touch $STATE/phone-offer-direct`, `phone-offer-text`, `phone-offer-relay`, `phone-offer-stranger`;
# what the computer sends the phone lands in $STATE/phone/).
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
STATE=${VMC_FAKE_BACKEND_STATE:-${XDG_RUNTIME_DIR:-/tmp}/velmoracode-fake-backend}
CONF_DIR=${XDG_CONFIG_HOME:-$HOME/.config}/velmoracode
ANCHOR_DIR=/usr/local/share/ca-certificates

# Each build folder makes its own throwaway authority: the anchor is named by
# its certificate's digest, so walks of several builds on one machine trust
# each other's servers side by side instead of replacing one shared file. The
# state folder remembers which anchor its start added, for `stop`.
anchor_of() {
  echo "$ANCHOR_DIR/velmoracode-test-ca-$(sha256sum "$1" | cut -c1-16).crt"
}

trust() {
  local anchor
  anchor=$(anchor_of "$1")
  echo "$anchor" >"$STATE/anchor"
  [ -f "$anchor" ] && cmp -s "$1" "$anchor" && return 0
  if [ -w "$ANCHOR_DIR" ] || [ "$(id -u)" = 0 ]; then
    cp "$1" "$anchor" && update-ca-certificates >/dev/null
  else
    sudo cp "$1" "$anchor" && sudo update-ca-certificates >/dev/null
  fi
}

untrust() {
  local ANCHOR
  ANCHOR=$(cat "$STATE/anchor" 2>/dev/null || true)
  rm -f "$STATE/anchor"
  [ -n "$ANCHOR" ] && [ -f "$ANCHOR" ] || return 0
  if [ -w "$ANCHOR" ] || [ "$(id -u)" = 0 ]; then
    rm -f "$ANCHOR" && update-ca-certificates >/dev/null
  else
    sudo rm -f "$ANCHOR" && sudo update-ca-certificates >/dev/null
  fi
}

case "${1:-}" in
start)
  BUILD=${2:-$ROOT/build}
  BIN=$BUILD/tests/fake-backend
  if [ ! -x "$BIN" ]; then
    cmake --build "$BUILD" --target fake-backend >/dev/null
  fi
  if [ -f "$STATE/pid" ] && kill -0 "$(cat "$STATE/pid")" 2>/dev/null; then
    echo "fake back end already running on port $(cat "$STATE/port")" >&2
    exit 1
  fi
  mkdir -p "$STATE"
  rm -f "$STATE/port" "$STATE/relay-port" "$STATE/expire" "$STATE/refuse-auto-login" "$STATE/offer"
  "$BIN" "$STATE" >"$STATE/server.log" 2>&1 &
  echo $! >"$STATE/pid"
  for _ in $(seq 100); do
    [ -s "$STATE/port" ] && break
    sleep 0.1
  done
  [ -s "$STATE/port" ] || { echo "the fake back end did not start (see $STATE/server.log)" >&2; exit 1; }
  PORT=$(tr -d '\n' <"$STATE/port")
  RELAY_PORT=$(tr -d '\n' <"$STATE/relay-port")
  trust "$BUILD/tests/test-ca/ca.crt"
  mkdir -p "$CONF_DIR"
  umask 077
  printf 'backend=https://127.0.0.1:%s\nrelay=127.0.0.1:%s\n' "$PORT" "$RELAY_PORT" >"$CONF_DIR/backend.conf"
  printf 'partner=https://127.0.0.1:%s/partner\naccountcentre=https://127.0.0.1:%s/account\n' "$PORT" "$PORT" \
    >>"$CONF_DIR/backend.conf"
  printf 'aigcweb=https://127.0.0.1:%s/aigc\n' "$PORT" >>"$CONF_DIR/backend.conf"
  chmod 600 "$CONF_DIR/backend.conf"
  # The web pages' engine trusts what the walker's own certificate store holds.
  if command -v certutil >/dev/null; then
    mkdir -p "$HOME/.pki/nssdb"
    [ -f "$HOME/.pki/nssdb/cert9.db" ] || certutil -N -d "sql:$HOME/.pki/nssdb" --empty-password
    certutil -A -d "sql:$HOME/.pki/nssdb" -n "$(basename "$(cat "$STATE/anchor")" .crt)" -t "C,," \
      -i "$BUILD/tests/test-ca/ca.crt"
  fi
  echo "$PORT"
  ;;
stop)
  if [ -f "$STATE/pid" ]; then
    kill "$(cat "$STATE/pid")" 2>/dev/null || true
    rm -f "$STATE/pid"
  fi
  untrust
  rm -f "$CONF_DIR/backend.conf"
  ;;
*)
  echo "usage: $0 start [build folder] | stop" >&2
  exit 2
  ;;
esac
