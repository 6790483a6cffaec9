// The queue rules in core.wasm under Node, through the boundary as the page
// calls them (JSON in and out), over the workload of queue_workload.mts; each
// figure next to a baseline of the same records in JavaScript in the same run:
// a plain sort of the items by `createdAt`, a plain substring scan of the texts.
//   node --import tsx benchmarks/queue_wasm_bench.mts CORE.wasm WORKLOAD.json
import { readFileSync } from 'node:fs';
import { instantiateCore } from '../web/src/core/module.ts';

interface Workload {
  meId: string; now: number; tz: string;
  items: { id: string; body: string; createdAt: string }[];
  events: { body: string | null }[];
  people: unknown[]; subjects: unknown[];
  pins: string[]; order: string[];
  filters: { query: string };
}

const [wasmPath, workloadPath] = process.argv.slice(2);
if (!wasmPath || !workloadPath) throw new Error('usage: queue_wasm_bench.mts CORE.wasm WORKLOAD.json');
const core = await instantiateCore(readFileSync(wasmPath));
const w = JSON.parse(readFileSync(workloadPath, 'utf8')) as Workload;

function call<T>(method: string, arg: unknown): T {
  const answer = core.call<T>(method, arg);
  if ('error' in answer) throw new Error(`${method}: ${answer.error.message}`);
  return answer.ok;
}

function medianMs(runs: number, work: () => void): number {
  const times: number[] = [];
  for (let i = 0; i < runs; i++) {
    const start = performance.now();
    work();
    times.push(performance.now() - start);
  }
  times.sort((a, b) => a - b);
  return times[Math.floor(times.length / 2)]!;
}

function report(name: string, ms: number, baselineName: string, baselineMs: number): void {
  const ratio = baselineMs > 0 ? (ms / baselineMs).toFixed(1) : '0';
  console.log(`${name}: ${ms.toFixed(2)} ms (baseline ${baselineName}: ${baselineMs.toFixed(2)} ms, ratio ${ratio} x)`);
}

const byId = new Map(w.items.map((item) => [item.id, item]));
let shown = 0;
const queueMs = medianMs(7, () => {
  const queue = call<{ items: string[] }>('buildQueue', { items: w.items, meId: w.meId, now: w.now, tz: w.tz });
  const work = queue.items.map((id) => byId.get(id)!);
  shown = call<string[]>('sortManualQueue', { items: work, pins: w.pins, order: w.order }).length;
});
const sortMs = medianMs(7, () => {
  w.items.slice().sort((a, b) => (a.createdAt < b.createdAt ? -1 : a.createdAt > b.createdAt ? 1 : 0));
});
console.log(`(${w.items.length} items, ${shown} in the person's queue)`);
report('wasm buildQueue + sortManualQueue, 10,000 items', queueMs, 'JS sort by createdAt', sortMs);

let kept = 0;
const filterMs = medianMs(7, () => {
  kept = call<string[]>('filterPersonalQueue', {
    items: w.items, filters: w.filters, events: w.events, people: w.people, subjects: w.subjects, now: w.now,
  }).length;
});
const query = w.filters.query;
const scanMs = medianMs(7, () => {
  let hits = 0;
  for (const item of w.items) if (item.body.includes(query)) hits++;
  for (const event of w.events) if (event.body?.includes(query)) hits++;
  if (hits < 0) console.log(hits);
});
console.log(`(${kept} of ${w.items.length} items match "${query}")`);
report('wasm filterPersonalQueue with a query, 10,000 items, 50,000 events', filterMs, 'JS substring scan', scanMs);
