// The item page's changes against a real core: a refusal reaches the notice
// word for word and changes nothing; the seen baseline only moves forward;
// a failed operation is retried or dropped with its local event.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { PageStore } from '../../src/state/store.ts';
import { markSeen, runIntent, settleOperation } from '../../src/screens/item/intents.ts';
import { company, freshCore, item, now } from './state-helpers.ts';

async function storeWith(extra: Record<string, unknown> = {}): Promise<PageStore> {
  const store = new PageStore(await freshCore());
  const delivered = new Date(now - 3_600_000).toISOString();
  store.set({ ...company, items: [item('i_1', 'a_2', { ownerId: 'p_me', deliveredAt: delivered, type: 'decision' })], ...extra });
  return store;
}

test('a refusal is shown as the rules say it and leaves the item as it was', async () => {
  const store = await storeWith();
  const notices: string[] = [];
  const before = store.item('i_1');
  const outcome = runIntent(store, 'i_1', 'done', { outcome: '   ' }, { undoLabel: 'Done.', showNotice: (t) => notices.push(t), now });
  assert.deepEqual(outcome, { ok: false, reason: 'A decision needs one line saying what was decided.' });
  assert.deepEqual(notices, ['A decision needs one line saying what was decided.']);
  assert.deepEqual(store.item('i_1'), before);

  const done = runIntent(store, 'i_1', 'done', { outcome: 'Go ahead' }, { undoLabel: 'Done.', showNotice: (t) => notices.push(t), now });
  assert.deepEqual(done, { ok: true });
  assert.equal(store.item<{ state: string; outcome: string }>('i_1')!.item.state, 'done');
  assert.equal(store.visible<{ undo: { label: string } }>(['undo']).undo.label, 'Done.');
});

test('the seen baseline keeps the newest reply time the person had on screen', async () => {
  const store = await storeWith();
  markSeen(store, 'c_1:p_me:i_1', now);
  markSeen(store, 'c_1:p_me:i_1', now - 60_000);
  assert.deepEqual(store.visible(['conversationSeen']), { conversationSeen: { 'c_1:p_me:i_1': new Date(now).toISOString() } });
});

test('try again clears the error; review drops the operation and its local event', async () => {
  const op = (id: string, localEventId: string) => ({ id, itemId: 'i_1', kind: 'transfer_owner', at: new Date(now).toISOString(), localEventId, error: 'Changed meanwhile.' });
  const event = { id: 'e_local', itemId: 'i_1', actorId: 'p_me', kind: 'owner_transferred', body: null, data: {}, createdAt: new Date(now).toISOString() };
  const store = await storeWith({ pending: [op('op_1', 'e_local'), op('op_2', 'e_other')], events: [event] });
  settleOperation(store, 'op_2', 'retry');
  const pending = () => store.get<{ pending: { id: string; error?: string }[] }>(['pending']).pending;
  assert.deepEqual(pending().map((p) => [p.id, p.error ?? null]), [['op_1', 'Changed meanwhile.'], ['op_2', null]]);
  settleOperation(store, 'op_1', 'review');
  assert.deepEqual(pending().map((p) => p.id), ['op_2']);
  assert.deepEqual(store.item('i_1')!.events, []);
});
