#!/usr/bin/env bash
# Cold start of the desktop app: the median of several runs of `veltrin` in
# performance mode (VELTRIN_PERF), next to a bare WebKitGTK window that loads
# a one-line page from memory, measured the same way in the same run.
set -uo pipefail
cd "$(dirname "$0")/.."
runs=${VELTRIN_BENCH_RUNS:-7}
native=${VELTRIN_NATIVE_BUILD:-build/native}  # another build tree, for side-by-side development
app=$native/shell/veltrin
bare=$native/shell/veltrin-bare-webview
[[ -x $app && -x $bare ]] || { echo "cold start: $app or $bare is missing (run scripts/build.sh)"; exit 1; }

home=$(mktemp -d /tmp/veltrin-bench.XXXXXX)
trap 'rm -rf "$home"' EXIT
mkdir -m 700 -p "$home/runtime"
# No accessibility bus: its registry would start with the first run only and print on standard output.
export NO_AT_BRIDGE=1
export XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/runtime

# Prints the cold_start_ms figure of one run of "$@", or nothing on failure.
measure() {
  local display=()
  [[ -n ${DISPLAY:-} ]] || display=(xvfb-run -a -s "-screen 0 1600x1000x24")
  VELTRIN_PERF= timeout 60 "${display[@]}" "$@" 2>/dev/null | sed -n 's/^cold_start_ms=\([0-9]*\)$/\1/p' | head -1
}

median() {
  sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) exit 1; print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

measure "$app" >/dev/null  # one warm-up run each, so both start from a warm disk cache
measure "$bare" >/dev/null
app_runs=() bare_runs=()
for ((i = 0; i < runs; i++)); do
  app_runs+=("$(measure "$app")")
  bare_runs+=("$(measure "$bare")")
done
app_ms=$(printf '%s\n' "${app_runs[@]}" | grep -E '^[0-9]+$' | median) || { echo "cold start: veltrin gave no figure"; exit 1; }
bare_ms=$(printf '%s\n' "${bare_runs[@]}" | grep -E '^[0-9]+$' | median) || { echo "cold start: the bare web view gave no figure"; exit 1; }
ratio=$(awk -v a="$app_ms" -v b="$bare_ms" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
echo "cold start (median of $runs): $app_ms ms (baseline bare WebKitGTK window: $bare_ms ms, ratio $ratio x)"
