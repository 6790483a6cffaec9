#!/usr/bin/env bash
# A long fuzz run of every boundary method (mutated real calls from the core's
# fixtures, VELTRIN_FUZZ_CALLS per method, default 20,000) natively and in
# wasm, then the calls at the size limits. Prints the slowest call of each run
# next to the median call of the same run as its baseline, and fails on any
# abort, escaped exception, malformed answer or call over 3 s.
set -uo pipefail
cd "$(dirname "$0")/.."
(cd web && node --import tsx ../benchmarks/boundary_fuzz.mts)
