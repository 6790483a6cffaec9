#!/usr/bin/env bash
# Makes a signed release of the desktop app for Linux:
#   OUT/veltrin-VERSION-linux-x86_64.tar.gz   the executable (the page is embedded in it) and
#                                             the desktop entry (Exec=@EXEC@, filled in by the first install)
#   OUT/veltrin-VERSION-linux-x86_64.tar.gz.minisig
#   OUT/latest.json                           the release manifest the updater reads
# The package is signed with minisign (prehashed; --legacy for the older form).
#
# Usage: scripts/package.sh --version 1.0.43 --secret-key release.key --base-url https://veltrin.com/desktop \
#          [--executable build/native/shell/veltrin] [--notes TEXT] [--pub-date ISO-8601] [--out DIR] [--legacy]
# The version is compiled into the executable (-DVELTRIN_APP_VERSION=…): pass the same one.
# A secret key protected by a password asks for it on the terminal.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

version="" key="" base="" notes="" pub_date="" legacy=""
executable=$root/build/native/shell/veltrin
out=$root/build/release
while (($#)); do
  case $1 in
    --version) version=$2; shift 2 ;;
    --secret-key) key=$2; shift 2 ;;
    --base-url) base=${2%/}; shift 2 ;;
    --executable) executable=$2; shift 2 ;;
    --notes) notes=$2; shift 2 ;;
    --pub-date) pub_date=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --legacy) legacy=-l; shift ;;
    *) echo "package.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+(-[0-9A-Za-z.-]+)?$ ]] || { echo "package.sh: --version must be MAJOR.MINOR.PATCH" >&2; exit 2; }
[[ -f $key ]] || { echo "package.sh: --secret-key must name a minisign secret key" >&2; exit 2; }
[[ $base == https://* ]] || { echo "package.sh: --base-url must be an https address" >&2; exit 2; }
[[ -x $executable ]] || { echo "package.sh: $executable is not an executable" >&2; exit 2; }
pub_date=${pub_date:-$(date -u +%Y-%m-%dT%H:%M:%SZ)}

name=veltrin-$version-linux-x86_64.tar.gz
staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
install -m 0755 "$executable" "$staging/veltrin"
sed -e "s|@ICON@|com.veltrin.app|" "$root/shell/app/veltrin.desktop.in" > "$staging/com.veltrin.app.desktop"
mkdir -p "$out"
# Plain ustar entries with fixed owners and times: the updater accepts plain
# files and folders only.
tar --format=ustar --owner=0 --group=0 --numeric-owner --mtime=@0 -C "$staging" -czf "$out/$name" \
  veltrin com.veltrin.app.desktop
minisign -S $legacy -s "$key" -m "$out/$name" -x "$out/$name.minisig" -t "veltrin $version linux-x86_64" >/dev/null

VERSION=$version NOTES=$notes PUB_DATE=$pub_date URL=$base/$name SIGNATURE=$(base64 -w0 "$out/$name.minisig") \
  node -e '
    const e = process.env;
    const manifest = { version: e.VERSION, notes: e.NOTES, pub_date: e.PUB_DATE,
      platforms: { "linux-x86_64": { url: e.URL, signature: e.SIGNATURE } } };
    process.stdout.write(JSON.stringify(manifest, null, 2) + "\n");' > "$out/latest.json"
echo "$out/$name"
