#!/usr/bin/env bash
# The encrypted store's write (with read-back) and read of 1, 16 and 128 MiB
# documents, each next to AES-256-GCM + write/fsync/rename (or read/decrypt)
# of the same bytes measured in the same run. Runs inside the private test
# session, so the bench's keys never reach the person's own keyring.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VELTRIN_NATIVE_BUILD:-build/native}
exec scripts/test-session.sh "$build/shell/store/store_bench"
