#!/usr/bin/env bash
# Runs a command inside a private D-Bus session that has an unlocked Secret
# Service (gnome-keyring's secrets component), so tests use the real
# credential store. The keyring lives in a temporary folder, unlocked with a
# random password, and both go away when the command ends.
#   scripts/with-keyring.sh ctest --test-dir build -j8
set -euo pipefail

if [[ $# -eq 0 ]]; then
  echo "usage: $0 COMMAND [ARGS...]" >&2
  exit 2
fi

if [[ -z "${QUINTAVO_KEYRING_INNER:-}" ]]; then
  exec dbus-run-session -- env QUINTAVO_KEYRING_INNER=1 bash "$0" "$@"
fi
unset QUINTAVO_KEYRING_INNER

work=$(mktemp -d "${TMPDIR:-/tmp}/quintavo-keyring.XXXXXX")
daemon=""
cleanup() {
  if [[ -n "$daemon" ]]; then
    kill "$daemon" 2>/dev/null || true
    wait "$daemon" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/data" "$work/run"

password=$(head -c 24 /dev/urandom | base64)
printf '%s' "$password" |
  XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run" \
    gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>"$work/daemon.log" &
daemon=$!
unset password

has_secrets() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'
}
for _ in $(seq 100); do
  has_secrets && break
  if ! kill -0 "$daemon" 2>/dev/null; then
    echo "with-keyring: gnome-keyring-daemon did not start:" >&2
    cat "$work/daemon.log" >&2
    exit 1
  fi
  sleep 0.1
done
if ! has_secrets; then
  echo "with-keyring: the Secret Service did not appear on the session bus" >&2
  exit 1
fi

status=0
"$@" || status=$?
exit "$status"
