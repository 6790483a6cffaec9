// A short fixed-seed fuzz run of every boundary method, natively and in wasm:
// mutated real calls from the fixtures and calls at the size limits. No call
// may abort, let an exception escape, answer anything but {ok} or {error}
// (in valid UTF-8), or take long enough to show work beyond its caps.
// benchmarks/80-boundary-fuzz.sh runs the same with many more calls.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { faults, fuzzCalls, limitCalls, runNative, runWasm } from './boundary-fuzz.ts';

// Processor time, far above what any capped call needs (tens of milliseconds)
// and far below what the old quadratic paths took (seconds to minutes).
const ceilingMs = 1000;

test('mutated calls of every method: native', () => {
  assert.deepEqual(faults(runNative(fuzzCalls(22, 25)), ceilingMs), []);
});

test('mutated calls of every method: wasm', async () => {
  assert.deepEqual(faults(await runWasm(fuzzCalls(22, 25)), ceilingMs), []);
});

test('calls at the size limits and the edges of the date range: native and wasm agree', async () => {
  const calls = limitCalls(16000);
  const native = runNative(calls);
  const wasm = await runWasm(calls);
  assert.deepEqual(faults(native, ceilingMs), []);
  assert.deepEqual(faults(wasm, ceilingMs), []);
  calls.forEach((c, i) => assert.deepEqual(JSON.parse(wasm[i]!.answer), JSON.parse(native[i]!.answer), c.method));
});
