#!/usr/bin/env bash
# The company router on the evaluation kit (benchmarks/router_eval): right,
# wrong, clarify and held rates per language on day one and after a simulated
# week of people choosing subjects, each next to the local matcher on the same
# requests; then one decision at 300 subjects and 10,000 past items and one
# learned change, next to the local matcher's decision in the same run.
set -uo pipefail
cd "$(dirname "$0")/.."
eval=${VELTRIN_NATIVE_BUILD:-build/native}/core/veltrin-router-eval
[[ -x $eval ]] || { echo "router: $eval is missing (run scripts/build.sh)"; exit 1; }
"$eval" benchmarks/router_eval
