#!/usr/bin/env bash
# The queue rules over 10,000 items and 50,000 events: buildQueue followed by
# sortManualQueue, and filterPersonalQueue with a query, natively and in
# core.wasm under Node, each next to a baseline of the same records measured
# in the same run (a plain sort by createdAt; a plain substring scan).
set -euo pipefail
cd "$(dirname "$0")/.."
native=${VELTRIN_NATIVE_BUILD:-build/native}
wasm=${VELTRIN_WASM_BUILD:-build/wasm}
lib=$native/core/libveltrin_core.a
[[ -f $lib ]] || { echo "queue: $lib is missing (run scripts/build.sh)"; exit 1; }
[[ -f $wasm/core/core.wasm ]] || { echo "queue: $wasm/core/core.wasm is missing (run scripts/build.sh)"; exit 1; }
root=$(pwd)
wasm_file=$(realpath "$wasm/core/core.wasm")
out=$(mktemp -d /tmp/veltrin-queue-bench.XXXXXX)
trap 'rm -rf "$out"' EXIT

(cd web && node --import tsx "$root/benchmarks/queue_workload.mts" "$out/workload.json")
g++-12 -std=c++23 -O2 -Icore/include benchmarks/queue_bench.cpp "$lib" $(pkg-config --libs icu-uc icu-i18n) -o "$out/bench"
echo "native:"
"$out/bench" "$out/workload.json"
echo "wasm under Node:"
(cd web && node --import tsx "$root/benchmarks/queue_wasm_bench.mts" "$wasm_file" "$out/workload.json")
