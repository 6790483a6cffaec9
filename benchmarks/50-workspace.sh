#!/usr/bin/env bash
# The saved workspace of 5,000 items and 50,000 events: building and
# serialising it, and loading it into a fresh store, next to serialising and
# parsing the same records as plain JSON in the same run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VELTRIN_NATIVE_BUILD:-build/native}
lib=$build/core/libveltrin_core.a
[[ -f $lib ]] || { echo "workspace: $lib is missing (run scripts/build.sh)"; exit 1; }
out=$(mktemp -d /tmp/veltrin-workspace-bench.XXXXXX)
trap 'rm -rf "$out"' EXIT
g++-12 -std=c++23 -O2 -Icore/include benchmarks/workspace_bench.cpp "$lib" $(pkg-config --libs icu-uc icu-i18n) -o "$out/bench"
"$out/bench"
