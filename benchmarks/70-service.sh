#!/usr/bin/env bash
# The service over loopback: requests per second for GET /sync (a pull from
# the last cursor, as devices poll), a full snapshot, and POST /ops (a new
# reply each time, written to SQLite), next to GET /health in the same run as
# the baseline. A seeded company with 200 items; 4 keep-alive connections.
set -euo pipefail
cd "$(dirname "$0")/.."
native=${VELTRIN_NATIVE_BUILD:-build/native}
service=$native/service/veltrin-service
[[ -x $service ]] || { echo "service: $service is missing (run scripts/build.sh)"; exit 1; }
seconds=${VELTRIN_SERVICE_BENCH_SECONDS:-3}
out=$(mktemp -d /tmp/veltrin-service-bench.XXXXXX)
pid=""
cleanup() { [[ -n $pid ]] && kill "$pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$out"; }
trap cleanup EXIT

g++-12 -std=c++23 -O2 -DBOOST_ASIO_NO_DEPRECATED benchmarks/service_load.cpp -o "$out/load" -pthread
"$service" --db "$out/bench.sqlite3" --seed service/seed/example-company.json --tokens "$out/tokens.json" >/dev/null
token=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["p_maja"])' "$out/tokens.json")
mkdir -p "$out/web" && echo '<!doctype html>' >"$out/web/index.html"
"$service" --port 0 --db "$out/bench.sqlite3" --assets "$out/web" >"$out/log" 2>&1 &
pid=$!
for _ in $(seq 50); do grep -q "listening on" "$out/log" && break; sleep 0.1; done
port=$(sed -n 's/.*listening on http:\/\/127\.0\.0\.1:\([0-9]*\).*/\1/p' "$out/log")
[[ -n $port ]] || { echo "service: did not start"; cat "$out/log"; exit 1; }

item=""
for n in $(seq 200); do
  answer=$(curl -sf -X POST "http://127.0.0.1:$port/items" -H "Authorization: Bearer $token" \
    -H 'Content-Type: application/json' \
    -d "{\"id\":\"i_bench_$n\",\"body\":\"Oak delivery number $n is late\",\"urgent\":true,\"visibility\":\"public\",\"clarifyingAreaId\":\"a_money\"}")
  item=i_bench_$n
done
[[ -n $answer ]] || { echo "service: could not create items"; exit 1; }

measure() { "$out/load" "$port" "$token" "$1" "$seconds" 4 "$item"; }
read -r health _ <<<"$(measure health)"
read -r sync _ <<<"$(measure sync)"
read -r snapshot _ <<<"$(measure snapshot)"
read -r ops _ <<<"$(measure ops)"
printf 'GET /health (baseline)      %8s requests/s\n' "$health"
printf 'GET /sync from the cursor   %8s requests/s\n' "$sync"
printf 'GET /sync snapshot (200)    %8s requests/s\n' "$snapshot"
printf 'POST /ops (a new reply)     %8s requests/s\n' "$ops"
