#!/usr/bin/env bash
# Installs the desktop entry for this build of the shell and makes it the
# handler of `veltrin:` addresses for the current user.
# Usage: shell/app/install-desktop-entry.sh PATH/TO/veltrin
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
executable=$(realpath "$1")
data=${XDG_DATA_HOME:-$HOME/.local/share}
applications=$data/applications
icons=$data/icons/hicolor/48x48/apps
mkdir -p "$applications" "$icons"
cp "$here/resources/veltrin-tray.png" "$icons/com.veltrin.app.png"
# Paths with spaces are quoted as the desktop entry format asks.
exec_field="\"${executable//\"/\\\"}\""
sed -e "s|@EXEC@|${exec_field//|/\\|}|" -e "s|@ICON@|com.veltrin.app|" "$here/veltrin.desktop.in" \
  > "$applications/com.veltrin.app.desktop"
desktop-file-validate "$applications/com.veltrin.app.desktop" >/dev/null 2>&1 || true
update-desktop-database "$applications" >/dev/null 2>&1 || true
xdg-mime default com.veltrin.app.desktop x-scheme-handler/veltrin >/dev/null 2>&1 || true
