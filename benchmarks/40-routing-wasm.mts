// The wasm half of benchmarks/40-routing.sh: the same route decision (the
// argument written by the native bench tool) through core.wasm under Node,
// next to computing the request's features alone, in the same run.
//   node --import tsx benchmarks/40-routing-wasm.mts <core.wasm> <route-argument.json>
import { readFileSync } from 'node:fs';
import { performance } from 'node:perf_hooks';
import { instantiateCore } from '../web/src/core/module.ts';

const [wasmPath, argPath] = process.argv.slice(2);
if (!wasmPath || !argPath) throw new Error('usage: 40-routing-wasm.mts <core.wasm> <route-argument.json>');
const core = await instantiateCore(readFileSync(wasmPath));
const arg = JSON.parse(readFileSync(argPath, 'utf8')) as { body: string };

function medianMicros(runs: number, work: () => void): number {
  const times: number[] = [];
  for (let i = 0; i < runs; i++) {
    const start = performance.now();
    work();
    times.push((performance.now() - start) * 1000);
  }
  times.sort((a, b) => a - b);
  return times[Math.floor(times.length / 2)]!;
}

const check = core.call('route', arg);
if (!('ok' in check)) throw new Error(`route failed: ${check.error.message}`);
const runs = 101;
const route = medianMicros(runs, () => core.call('route', arg));
const features = medianMicros(runs, () => core.call('routingFeatures', { text: arg.body }));
console.log(
  `route, wasm through the boundary with JSON (median): ${route.toFixed(1)} us ` +
    `(baseline routingFeatures in wasm: ${features.toFixed(1)} us, ratio ${(route / features).toFixed(1)} x)`,
);
