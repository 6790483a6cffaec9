#!/usr/bin/env bash
# Runs every benchmarks/NN-*.sh in order; each prints figures next to its baseline.
set -uo pipefail
cd "$(dirname "$0")/.."
status=0
for script in benchmarks/[0-9]*.sh; do
  [[ -x $script ]] || continue
  echo "== $(basename "$script" .sh)"
  "$script" || { echo "(failed: $script)"; status=1; }
done
exit $status
