#!/usr/bin/env bash
# Runs a command inside a private D-Bus session with an unlocked Secret
# Service collection (gnome-keyring) and a virtual X display, as the shell and
# store tests need. Usage: scripts/test-session.sh [--fresh] COMMAND [ARGS…]
#
# Inside a session already, the command simply runs in it. --fresh starts a
# new private session all the same: for tests that lock the keyring, which
# must not disturb tests running beside them.
#
# Nothing here may reach the person's own keyring: the session bus, the
# runtime folder (where the keyring daemon's control socket lives) and the
# keyring's data folder are all new, and no display is passed to the session
# bus, so an unlock prompt fails at once instead of waiting on a screen.
set -euo pipefail
if [[ ${1:-} == --fresh ]]; then
  shift
  unset VELTRIN_IN_TEST_SESSION
fi
if [[ ${VELTRIN_IN_TEST_SESSION:-} == 1 ]]; then
  exec "$@"
fi

if [[ ${VELTRIN_TEST_SESSION_STAGE:-} != inner ]]; then
  export VELTRIN_TEST_SESSION_STAGE=inner
  export XDG_RUNTIME_DIR=$(mktemp -d /tmp/veltrin-runtime.XXXXXX)
  chmod 700 "$XDG_RUNTIME_DIR"
  unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS GNOME_KEYRING_CONTROL SSH_AUTH_SOCK
  exec dbus-run-session -- xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$@"
fi
unset VELTRIN_TEST_SESSION_STAGE
export VELTRIN_IN_TEST_SESSION=1

# A fresh keyring home for this session. The daemon creates the login
# collection from the password on stdin and leaves it unlocked; it only does
# so for a non-empty password. Tests that lock the collection unlock it again
# with the same password.
export VELTRIN_TEST_KEYRING_HOME=$(mktemp -d /tmp/veltrin-keyring.XXXXXX)
export VELTRIN_TEST_KEYRING_PASSWORD=veltrin-test-session
export XDG_DATA_HOME=$VELTRIN_TEST_KEYRING_HOME
cleanup() {
  # A web view may have started the document portal, which mounts doc/ in
  # the runtime folder until the bus ends; unmount it so the folder can go.
  fusermount3 -uz "$XDG_RUNTIME_DIR/doc" 2>/dev/null || fusermount -uz "$XDG_RUNTIME_DIR/doc" 2>/dev/null || true
  rm -rf "$VELTRIN_TEST_KEYRING_HOME" "$XDG_RUNTIME_DIR" 2>/dev/null || true
}
trap cleanup EXIT

eval "$(printf '%s' "$VELTRIN_TEST_KEYRING_PASSWORD" |
  gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)"
# --unlock only initialises the daemon; --start has it serve the Secret
# Service on the session bus.
eval "$(gnome-keyring-daemon --start --components=secrets 2>/dev/null)"
export GNOME_KEYRING_CONTROL

# Prove that a secret can be stored and read back in the default collection
# before any test relies on it; a broken vault would otherwise surface as
# confusing failures far away.
probe=veltrin-test-session-probe
if ! printf 'ok' | timeout 20 secret-tool store --label="$probe" service "$probe" account "$probe" 2>/dev/null ||
  [[ $(timeout 20 secret-tool lookup service "$probe" account "$probe" 2>/dev/null) != ok ]]; then
  echo "test-session: the Secret Service has no unlocked default collection" >&2
  exit 1
fi
timeout 20 secret-tool clear service "$probe" account "$probe" 2>/dev/null || true

set +e
"$@"
status=$?
exit $status
