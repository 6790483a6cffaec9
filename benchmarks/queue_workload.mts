// Writes the queue benchmark's workload as JSON: 10,000 items and 50,000
// events of one company, made from a fixed seed so that the native and the
// wasm runs measure the very same records.
//   node --import tsx benchmarks/queue_workload.mts OUT.json
import { writeFileSync } from 'node:fs';

const ITEMS = 10_000;
const EVENTS = 50_000;
const PEOPLE = 40;
const SUBJECTS = 25;

let seed = 20250330;
const random = () => {
  seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
  return seed / 2 ** 32;
};
const pick = <T>(list: readonly T[]): T => list[Math.floor(random() * list.length)]!;

const words = ['invoice', 'contract', 'laptop', 'meeting', 'budget', 'supplier', 'release', 'hiring', 'office',
  'travel', 'customer', 'offer', 'report', 'Ärende', 'leverantör', 'schedule', 'server', 'review', 'design', 'order'];
const sentence = (n: number) => Array.from({ length: n }, () => pick(words)).join(' ');
const now = Date.parse('2025-03-30T10:00:00.000Z');
const iso = (ms: number) => new Date(ms).toISOString();
const day = 86_400_000;

const people = Array.from({ length: PEOPLE }, (_, i) => ({
  id: `p_${i}`, companyId: 'c_1', name: `Person ${i} ${pick(words)}`, email: '', role: null, isAdmin: false,
  deactivatedAt: null,
}));
const subjects = Array.from({ length: SUBJECTS }, (_, i) => ({
  id: `a_${i}`, companyId: 'c_1', name: `Subject ${pick(words)} ${i}`, aliases: [], ownerId: `p_${i % PEOPLE}`,
  fallbackId: null, archivedAt: null,
}));
const states = ['open', 'open', 'open', 'snoozed', 'scheduled', 'done', 'needs_routing'] as const;
const types = ['request', 'decision', 'question', 'fyi'] as const;
const items = Array.from({ length: ITEMS }, (_, i) => {
  const state = pick(states);
  const created = now - Math.floor(random() * 60 * day);
  const owned = random() < 0.6;
  const due = random() < 0.5 ? iso(now + Math.floor((random() - 0.3) * 10 * day)) : null;
  return {
    id: `i_${String(i).padStart(6, '0')}`, companyId: 'c_1', type: pick(types), body: sentence(12 + (i % 20)),
    senderId: random() < 0.1 ? 'p_0' : pick(people).id,
    ownerId: state === 'needs_routing' ? null : owned ? (random() < 0.7 ? 'p_0' : pick(people).id) : null,
    eligibleOwnerIds: owned ? [] : ['p_0', pick(people).id],
    areaId: state === 'needs_routing' ? null : pick(subjects).id, fallbackOwnerId: null, state,
    dueAt: due, dueIsInferred: due !== null && random() < 0.3, urgent: random() < 0.05,
    ...(random() < 0.2 ? { priority: pick(['high', 'normal', 'low'] as const) } : {}),
    deliverAt: iso(created), deliveredAt: state === 'scheduled' ? null : iso(created),
    closedAt: state === 'done' ? iso(created + day) : null, outcome: null,
    snoozedUntil: state === 'snoozed' ? iso(now + Math.floor(random() * 5 * day)) : null,
    hasSnoozed: state === 'snoozed', hasReopened: false, routingId: null, watcherIds: [], version: 1,
    createdAt: iso(created), updatedAt: iso(created),
  };
});
const events = Array.from({ length: EVENTS }, (_, i) => {
  const item = pick(items);
  return {
    id: `e_${i}`, itemId: item.id, actorId: pick(people).id, kind: random() < 0.8 ? 'reply' : 'routed',
    body: sentence(8), data: {}, createdAt: iso(Date.parse(item.createdAt) + i),
  };
});
const queueIds = items.filter((i) => i.ownerId === 'p_0').map((i) => i.id);
const workload = {
  meId: 'p_0', now, tz: 'Europe/Stockholm', items, events, people, subjects,
  pins: queueIds.slice(0, 50), order: queueIds.slice(50, 550),
  filters: { query: 'Leverantör Budget' },
};
writeFileSync(process.argv[2] ?? 'queue-workload.json', JSON.stringify(workload));
