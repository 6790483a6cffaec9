// The typed domain wrappers against the real core.wasm: what the page calls
// arrives with the right member names and comes back typed.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { instantiateCore } from '../../src/core/module.ts';
import {
  CoreError, canClaimItem, canReadItem, claim, leafSubjects, markDone, pathOf, readRecord, reassign, type Area,
  type Item, type Person,
} from '../../src/core/index.ts';

const root = resolve(import.meta.dirname, '..', '..', '..');
const wasmBuild = process.env.VELTRIN_WASM_BUILD ?? join(root, 'build', 'wasm');
const core = await instantiateCore(readFileSync(join(wasmBuild, 'core', 'core.wasm')));

const now = '2025-03-10T12:00:00.000Z';
const item: Item = {
  id: 'i_1', companyId: 'c_1', type: 'decision', body: 'Which printer?', senderId: 'p_s', ownerId: 'p_o',
  eligibleOwnerIds: ['p_o', 'p_x'], areaId: 'a_it', fallbackOwnerId: null, state: 'open', dueAt: null,
  dueIsInferred: false, urgent: false, deliverAt: now, deliveredAt: now, closedAt: null, outcome: null,
  snoozedUntil: null, hasSnoozed: false, hasReopened: false, routingId: null, watcherIds: [], version: 4,
  createdAt: now, updatedAt: now, localDraft: { kept: true },
};
const area = (id: string, name: string, parentId: string | null, ownerIds: string[] = []): Area => ({
  id, companyId: 'c_1', name, aliases: [], ownerId: ownerIds[0] ?? null, ownerIds, fallbackId: null, parentId,
  archivedAt: null,
});
const areas = [area('a_ops', 'Operations', null), area('a_it', 'IT', 'a_ops', ['p_o']), area('a_hr', 'HR', null)];
const person = (id: string, isAdmin = false): Person => ({
  id, companyId: 'c_1', name: id, email: '', role: null, isAdmin, deactivatedAt: null,
});

test('actions return the next item and its events, or the refusal sentence', () => {
  const ctx = { actorId: 'p_o', companyMember: true, now, eventIds: ['e_7'] };
  const refused = markDone(item, '  ', ctx, core);
  assert.deepEqual(refused, { ok: false, reason: 'A decision needs one line saying what was decided.' });

  const closed = markDone(item, ' The red one ', ctx, core);
  assert.ok(closed.ok);
  assert.equal(closed.item.state, 'done');
  assert.equal(closed.item.outcome, 'The red one');
  assert.equal(closed.item.version, 5);
  assert.deepEqual(closed.item.localDraft, { kept: true });
  assert.deepEqual(closed.events.map((e) => [e.id, e.kind, e.body]), [['e_7', 'closed', 'The red one']]);

  const notMine = reassign({ ...item, state: 'scheduled' }, null, undefined, ctx, core);
  assert.deepEqual(notMine, { ok: false, reason: 'This item is not in anyone\u2019s queue yet.' });
  assert.equal(claim(item, ctx, core).ok, true);
  assert.equal(canClaimItem({ ...item, ownerId: null }, 'p_x', core), true);
});

test('tree labels and read rules', () => {
  assert.deepEqual(leafSubjects(areas, 'en', core).map((a) => pathOf(areas, a.id, core)), ['Operations \u203a IT', 'HR']);
  const people = [person('p_s'), person('p_o'), person('p_boss', true)];
  const secret = { ...item, visibility: 'private' as const };
  assert.equal(canReadItem(secret, 'p_o', people, areas, core), true);
  assert.equal(canReadItem(secret, 'p_boss', people, areas, core), false);
});

test('a bad record is a CoreError naming the member', () => {
  assert.throws(() => readRecord('item', { ...item, state: 'lost' }, core),
    (e: unknown) => e instanceof CoreError && /member `state`/.test(e.message));
  assert.deepEqual(readRecord('area', areas[1], core), areas[1]);
});
