#!/usr/bin/env bash
# One routing decision (300 subjects with aliases, 200 routing examples):
# the median time natively and in wasm, each next to the baseline of computing
# the request's features alone, measured in the same run.
set -uo pipefail
cd "$(dirname "$0")/.."
native=${VELTRIN_NATIVE_BUILD:-build/native}
wasm=${VELTRIN_WASM_BUILD:-build/wasm}
bench=$native/core/veltrin-routing-bench
module=$wasm/core/core.wasm
[[ -x $bench && -f $module ]] || { echo "routing: $bench or $module is missing (run scripts/build.sh)"; exit 1; }

"$bench" || exit 1
arg=$(mktemp /tmp/veltrin-route-arg.XXXXXX.json)
trap 'rm -f "$arg"' EXIT
"$bench" "$arg" || exit 1
module=$(realpath "$module")
(cd web && node --import tsx ../benchmarks/40-routing-wasm.mts "$module" "$arg")
