#!/usr/bin/env bash
# Builds everything: the core as wasm, the page (which embeds core.wasm), then
# the native tree (core, shell with the page embedded, service, tests).
set -euo pipefail
cd "$(dirname "$0")/.."

[[ -f build/wasm/build.ninja ]] || cmake --preset wasm >/dev/null
cmake --build build/wasm
(cd web && node build.mjs)
[[ -f build/native/build.ninja ]] || cmake --preset native >/dev/null
cmake --build build/native
