#!/usr/bin/env bash
# Installs what the build, the app and the tests need: Debian packages that
# are missing (apt-get) and the page's npm packages from the lock file.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  cmake ninja-build pkg-config g++ libgtest-dev libbenchmark-dev
  clang-19 lld-19 libc++-19-dev-wasm32 libc++abi-19-dev-wasm32 libclang-rt-19-dev-wasm32 wasi-libc
  libicu-dev libssl-dev libbrotli-dev libcurl4-openssl-dev libsqlite3-dev libboost-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev libayatana-appindicator3-dev libsecret-1-dev libnotify-dev
  gnome-keyring libsecret-tools dbus dbus-x11 xvfb xauth xdotool xdg-utils desktop-file-utils notification-daemon
  publicsuffix chromium nodejs zlib1g-dev openssl minisign fonts-noto-color-emoji
  libhunspell-dev hunspell-pl liblingua-stopwords-perl
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing Debian packages: ${missing[*]}"
  SUDO=""; [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# npm ci only when the lock file changed since the last install.
stamp=web/node_modules/.veltrin-lock-stamp
if [[ ! -f $stamp ]] || ! cmp -s web/package-lock.json "$stamp"; then
  (cd web && npm ci --no-audit --no-fund --loglevel=error)
  cp web/package-lock.json "$stamp"
fi
