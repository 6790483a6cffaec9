// Driver of benchmarks/80-boundary-fuzz.sh; see there.
import { faults, fuzzCalls, limitCalls, runNative, runWasm, type Timed } from '../web/tests/wasm/boundary-fuzz.ts';

const perMethod = Number(process.env.VELTRIN_FUZZ_CALLS ?? 20000);
const seed = Number(process.env.VELTRIN_FUZZ_SEED ?? 1);
const ceilingMs = 3000;
let failed = false;

function report(name: string, results: Timed[]): void {
  const times = results.map((r) => r.ms).sort((a, b) => a - b);
  const slowest = results.reduce((a, b) => (b.ms > a.ms ? b : a));
  const median = times[Math.floor(times.length / 2)]!;
  console.log(`${name}: ${results.length} calls, slowest ${slowest.ms.toFixed(1)} ms (${slowest.method}) ` +
              `(baseline: median call ${median.toFixed(3)} ms, ratio ${(slowest.ms / Math.max(median, 1e-3)).toFixed(0)}x)`);
  const found = faults(results, ceilingMs);
  for (const f of found.slice(0, 20)) console.log(`  fault: ${f}`);
  if (found.length > 0) failed = true;
}

// Chunks keep one native process's input and the wasm memory modest.
const chunk = Math.max(1, Math.floor(50000 / 140));
const native: Timed[] = [];
const wasm: Timed[] = [];
for (let done = 0, round = 0; done < perMethod; done += chunk, ++round) {
  const calls = fuzzCalls(seed + round, Math.min(chunk, perMethod - done));
  native.push(...runNative(calls));
  wasm.push(...(await runWasm(calls)));
}
report('fuzz native', native);
report('fuzz wasm', wasm);

const limits = limitCalls(50000);
const limitNative = runNative(limits);
const limitWasm = await runWasm(limits);
for (let i = 0; i < limits.length; ++i)
  console.log(`limit ${limits[i]!.method}: native ${limitNative[i]!.ms.toFixed(1)} ms, wasm ${limitWasm[i]!.ms.toFixed(1)} ms`);
report('limits native', limitNative);
report('limits wasm', limitWasm);
process.exit(failed ? 1 : 0);
