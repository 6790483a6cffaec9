// Mutated real calls for every method of the core's boundary, and a run of
// them through the native core (veltrin-core-cli --timed) and core.wasm, each
// call timed in processor time. Shared by the test (a short fixed-seed run) and
// benchmarks/80-boundary-fuzz.sh (tens of thousands of calls per method).
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { instantiateCore } from '../../src/core/module.ts';

export const root = resolve(import.meta.dirname, '..', '..', '..');
const fixtures = join(root, 'core', 'tests', 'fixtures');
const nativeBuild = process.env.VELTRIN_NATIVE_BUILD ?? join(root, 'build', 'native');
const wasmBuild = process.env.VELTRIN_WASM_BUILD ?? join(root, 'build', 'wasm');
export const cli = join(nativeBuild, 'core', 'veltrin-core-cli');
export const wasmFile = join(wasmBuild, 'core', 'core.wasm');

export interface Call { method: string; arg: unknown }

// A small fixed-seed generator (mulberry32), so a failing run can be replayed.
export function random(seed: number): () => number {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const long = (n: number, unit = 'a') => unit.repeat(n);

// Values that have broken rules before: the edges of the date range and of
// 64-bit integers, lone surrogates, texts at and past their caps, odd hosts.
const strange: unknown[] = [
  null, true, false, 0, -1, 1.5, -0, 1e308, -1e308, 2 ** 53, 9223372036854775807, -9223372036854775808,
  8640000000000000, -8640000000000000, 8640000000000001, '', ' ', 'a\ud800\ud800b', '\udc00', '\u0000',
  '+275760-09-13T00:00:00.000Z', '-271821-04-20T00:00:00.000Z', '+010000-01-01T00:00:00.000Z',
  '9999-12-31T23:59:59.999Z', '0000-01-01T00:00:00.000Z', '2025-02-29T00:00:00.000Z', 'not a date', '25:00',
  'Mars/Base', 'https://xn--abc-.com/^', 'https://a\u2488com/', 'https://\u05D0a.com', 'xn--ls8h.la',
  long(4000), long(4001), long(2000, '\u{1F600}'), long(20000, 'word '), 'not never utan',
  [], {}, [[]], [{}], { id: null },
];

function pick<T>(rand: () => number, list: readonly T[]): T {
  return list[Math.floor(rand() * list.length)]!;
}

// One mutation somewhere in the value: a leaf replaced by a strange value, a
// member dropped, an array element repeated many times, or a kind swapped.
function mutate(value: unknown, rand: () => number, depth = 0): unknown {
  const r = rand();
  if (value === null || typeof value !== 'object' || depth > 6 || r < 0.15) {
    return r < 0.05 && typeof value === 'string' ? value + value.split('').reverse().join('') : pick(rand, strange);
  }
  if (Array.isArray(value)) {
    if (value.length === 0) return [pick(rand, strange)];
    const copy = [...value];
    const i = Math.floor(rand() * copy.length);
    if (r < 0.3) return copy.concat(Array.from({ length: 200 }, () => copy[i]));
    if (r < 0.4) copy.splice(i, 1);
    else copy[i] = mutate(copy[i], rand, depth + 1);
    return copy;
  }
  const copy: Record<string, unknown> = { ...(value as Record<string, unknown>) };
  const keys = Object.keys(copy);
  if (keys.length === 0) return { [pick(rand, ['id', 'body', 'now', 'items'])]: pick(rand, strange) };
  const key = pick(rand, keys);
  if (r < 0.25) delete copy[key];
  else copy[key] = mutate(copy[key], rand, depth + 1);
  return copy;
}

export function methods(): string[] {
  return execFileSync(cli, ['--methods']).toString('utf8').split('\n').filter((m) => m !== '');
}

function fixtureCalls(): Map<string, Call[]> {
  const byMethod = new Map<string, Call[]>();
  for (const file of readdirSync(fixtures).filter((f) => f.endsWith('.jsonl')).sort()) {
    for (const line of readFileSync(join(fixtures, file), 'utf8').split('\n')) {
      if (line.trim() === '') continue;
      const call = JSON.parse(line) as Call;
      if (!byMethod.has(call.method)) byMethod.set(call.method, []);
      byMethod.get(call.method)!.push(call);
    }
  }
  return byMethod;
}

/** `perMethod` mutated calls of every method; a method without fixtures starts from `{}`. */
export function fuzzCalls(seed: number, perMethod: number): Call[] {
  const rand = random(seed);
  const real = fixtureCalls();
  const calls: Call[] = [];
  for (const method of methods()) {
    const seeds = real.get(method) ?? [{ method, arg: {} }];
    for (let n = 0; n < perMethod; ++n) calls.push({ method, arg: mutate(pick(rand, seeds).arg, rand) });
  }
  return calls;
}

export interface Timed { method: string; ms: number; answer: string }

/** Runs the calls through the native core in one process; throws when it aborts. */
export function runNative(calls: Call[]): Timed[] {
  const input = calls.map((c) => JSON.stringify(c)).join('\n') + '\n';
  const out = execFileSync(cli, ['--timed'], { input, maxBuffer: 1 << 30 });
  const strict = new TextDecoder('utf-8', { fatal: true });
  const results: Timed[] = [];
  for (let start = 0; start < out.length;) {
    const end = out.indexOf(10, start);
    const line = out.subarray(start, end < 0 ? out.length : end);
    start = end < 0 ? out.length : end + 1;
    if (line.length === 0) continue;
    const tab = line.indexOf(9);
    const call = calls[results.length];
    if (!call) throw new Error('the native core answered more lines than it was sent');
    let answer: string;
    try {
      answer = strict.decode(line.subarray(tab + 1));
    } catch {
      answer = 'not valid UTF-8';
    }
    results.push({ method: call.method, ms: Number(line.subarray(0, tab).toString()) / 1000, answer });
  }
  if (results.length !== calls.length) throw new Error(`native core answered ${results.length} of ${calls.length} calls`);
  return results;
}

/** Runs the calls through core.wasm with the page's host; throws when an exception escapes. */
export async function runWasm(calls: Call[]): Promise<Timed[]> {
  const core = await instantiateCore(readFileSync(wasmFile));
  // Processor time of this process, so a busy machine does not inflate it.
  const cpuMs = () => {
    const used = process.cpuUsage();
    return (used.user + used.system) / 1000;
  };
  return calls.map((c) => {
    const start = cpuMs();
    const answer = JSON.stringify(core.call(c.method, c.arg));
    return { method: c.method, ms: cpuMs() - start, answer };
  });
}

/** The calls whose answer is not `{ok}` or `{error}` with a message, or that took longer than `ceilingMs`. */
export function faults(results: Timed[], ceilingMs: number): string[] {
  const out: string[] = [];
  for (const r of results) {
    let answer: { ok?: unknown; error?: { message?: unknown } };
    try {
      answer = JSON.parse(r.answer);
    } catch {
      out.push(`${r.method}: not JSON: ${r.answer.slice(0, 200)}`);
      continue;
    }
    if (!('ok' in answer) && typeof answer.error?.message !== 'string') out.push(`${r.method}: ${r.answer.slice(0, 200)}`);
    if (r.ms > ceilingMs) out.push(`${r.method}: ${r.ms.toFixed(0)} ms`);
  }
  return out;
}

function subjects(count: number): unknown[] {
  // Eight levels deep in groups, as wide as it takes.
  return Array.from({ length: count }, (_, i) => ({
    id: `a_${i}`, companyId: 'c_1', name: `Subject ${i}`, aliases: [], ownerId: null, ownerIds: [],
    fallbackId: null, archivedAt: null, parentId: i % 8 === 0 ? null : `a_${i - 1}`,
  }));
}

function words(count: number, salt: string): string {
  return Array.from({ length: count }, (_, i) => `${salt}word${(i * 7919) % 100000}`).join(' ');
}

/** Calls at the size limits that used to take seconds, or that sit at the edges of the ranges. */
export function limitCalls(subjectCount: number): Call[] {
  const body = words(400, 'q').slice(0, 4000);
  const examples = Array.from({ length: 200 }, (_, i) => ({
    sourceId: `i_${i}`, companyId: 'c_1', body: words(400, `e${i % 3}`).slice(0, 4000), areaId: `a_${i % 20}`,
    updatedAt: '2026-12-10T09:00:00.000Z',
  }));
  const manyMembers: Record<string, unknown> = { text: 'x' };
  for (let i = 0; i < 100000; ++i) manyMembers[`k${i}`] = i;
  return [
    { method: 'routingFeatures', arg: { text: long(1 << 20, 'ab ') } },
    { method: 'routingFeatures', arg: { text: body } },
    { method: 'routingFeatures', arg: manyMembers },
    { method: 'selectRoutingExamples', arg: { body, examples } },
    { method: 'domain.leafSubjects', arg: { areas: subjects(subjectCount) } },
    { method: 'domain.parentChoices', arg: { areas: subjects(subjectCount), movingId: 'a_8' } },
    { method: 'onboarding.treeLayout', arg: {
      entries: Array.from({ length: subjectCount }, (_, i) => ({ id: `s${i}`, parentId: i % 8 === 0 ? undefined : `s${i - 1}` })),
      width: 600, viewportWidth: 1200 } },
    { method: 'inferDueAt', arg: { type: 'request', from: 8640000000000000, tz: 'Europe/Stockholm' } },
    { method: 'inferDueAt', arg: { type: 'request', from: -8640000000000000, tz: 'Pacific/Kiritimati' } },
    { method: 'localDate', arg: { t: 9223372036854775807, tz: 'Europe/Stockholm' } },
    { method: 'trimWebsite', arg: { value: 'a\ud800\ud800b' } },
  ];
}
