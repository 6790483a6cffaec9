#!/usr/bin/env bash
# Input latency in Chromium on a local workspace of 5,000 items: a key press in
# the Box's field until the next paint, and "Done" on a queue row until the
# updated list is painted; medians of at least 50 runs each, next to the same
# page on a workspace without the bulk, measured in the same run.
set -uo pipefail
cd "$(dirname "$0")/.."
web_out=${VELTRIN_WEB_OUT:-build/web}
native=${VELTRIN_NATIVE_BUILD:-build/native}
service=${VELTRIN_SERVICE_BIN:-$native/service/veltrin-service}
for f in "$web_out/index.html" "$web_out/core.wasm" "$service" /usr/bin/chromium; do
  [[ -e $f ]] || { echo "Box and queue latency: $f is missing (run scripts/build.sh)"; exit 1; }
done
root=$(pwd)
export VELTRIN_WEB_OUT=$root/$web_out VELTRIN_SERVICE_BIN=$root/$service
[[ $web_out = /* ]] && export VELTRIN_WEB_OUT=$web_out
[[ $service = /* ]] && export VELTRIN_SERVICE_BIN=$service
artifacts=$(mktemp -d /tmp/veltrin-latency-bench.XXXXXX)
trap 'rm -rf "$artifacts"' EXIT
export VELTRIN_TEST_ARTIFACTS=$artifacts
(cd web && timeout 900 node --import tsx "$root/benchmarks/box_queue_latency.mts") ||
  { echo "Box and queue latency: the run failed"; exit 1; }
