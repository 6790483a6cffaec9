#!/usr/bin/env bash
# Cold start of the desktop app on a saved local workspace of 5,000 items and
# 50,000 events (the frame hydrates it and paints the queue before `ready`),
# next to the bare WebKitGTK window measured the same way in the same run.
set -uo pipefail
cd "$(dirname "$0")/.."
runs=${VELTRIN_BENCH_RUNS:-5}
native=${VELTRIN_NATIVE_BUILD:-build/native}
app=$native/shell/veltrin
bare=$native/shell/veltrin-bare-webview
store_lib=$native/shell/store/libveltrin_shell_store.a
core_lib=$native/core/libveltrin_core.a
for f in "$app" "$bare" "$store_lib" "$core_lib"; do
  [[ -e $f ]] || { echo "cold start with a workspace: $f is missing (run scripts/build.sh)"; exit 1; }
done

home=$(mktemp -d /tmp/veltrin-bench-workspace.XXXXXX)
trap 'rm -rf "$home"' EXIT
mkdir -m 700 -p "$home/runtime"
export XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/runtime

g++-12 -std=c++23 -O2 -Ishell/store/include -Icore/include benchmarks/seed_store.cpp "$store_lib" "$core_lib" \
  $(pkg-config --libs libsecret-1 openssl icu-uc icu-i18n) -lpthread -o "$home/seed_store" ||
  { echo "cold start with a workspace: the seeding tool did not build"; exit 1; }
(cd web && node --import tsx ../benchmarks/frame_workspace.ts) > "$home/workspace.json" ||
  { echo "cold start with a workspace: the workspace could not be generated"; exit 1; }
"$home/seed_store" veltrin-local-store-v1 < "$home/workspace.json" ||
  { echo "cold start with a workspace: the workspace could not be saved"; exit 1; }

measure() {
  local display=()
  [[ -n ${DISPLAY:-} ]] || display=(xvfb-run -a -s "-screen 0 1600x1000x24")
  VELTRIN_PERF= timeout 60 "${display[@]}" "$@" 2>/dev/null | sed -n 's/^cold_start_ms=\([0-9]*\)$/\1/p' | head -1
}
median() {
  sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) exit 1; print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

measure "$app" >/dev/null
measure "$bare" >/dev/null
app_runs=() bare_runs=()
for ((i = 0; i < runs; i++)); do
  app_runs+=("$(measure "$app")")
  bare_runs+=("$(measure "$bare")")
done
app_ms=$(printf '%s\n' "${app_runs[@]}" | grep -E '^[0-9]+$' | median) || { echo "cold start with a workspace: veltrin gave no figure"; exit 1; }
bare_ms=$(printf '%s\n' "${bare_runs[@]}" | grep -E '^[0-9]+$' | median) || { echo "cold start with a workspace: the bare web view gave no figure"; exit 1; }
ratio=$(awk -v a="$app_ms" -v b="$bare_ms" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
echo "cold start, 5,000 items and 50,000 events (median of $runs): $app_ms ms (baseline bare WebKitGTK window: $bare_ms ms, ratio $ratio x)"
