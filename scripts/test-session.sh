#!/usr/bin/env bash
# Runs a command inside a private D-Bus session with an unlocked Secret
# Service (gnome-keyring) and a virtual X display, as the shell and store
# tests need. Usage: scripts/test-session.sh COMMAND [ARGS…]
set -euo pipefail
if [[ ${VELTRIN_IN_TEST_SESSION:-} != 1 ]]; then
  export VELTRIN_IN_TEST_SESSION=1
  export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/veltrin-runtime.XXXXXX)}
  chmod 700 "$XDG_RUNTIME_DIR"
  exec dbus-run-session -- xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$@"
fi
# A fresh keyring home for this session, unlocked with an empty password.
export VELTRIN_TEST_KEYRING_HOME=$(mktemp -d /tmp/veltrin-keyring.XXXXXX)
export XDG_DATA_HOME=$VELTRIN_TEST_KEYRING_HOME
eval "$(printf '' | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" || true
eval "$(gnome-keyring-daemon --start --components=secrets 2>/dev/null)" || true
export GNOME_KEYRING_CONTROL SSH_AUTH_SOCK 2>/dev/null || true
"$@"
