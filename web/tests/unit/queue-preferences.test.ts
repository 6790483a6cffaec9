// What the list saves about the person's way of working: a hidden
// conversation goes back as it was when the device cannot save it, while pins
// and the manual order stay on screen and only say they are not saved yet.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { queueScreen } from '../../src/core/queue-screen.ts';
import { PageStore } from '../../src/state/store.ts';
import { hideConversation, moveRow, restoreConversation, setPin } from '../../src/screens/queue/preferences.ts';
import { company, freshCore, item, now } from './state-helpers.ts';

const mine = (id: string) => item(id, 'a_2', { ownerId: 'p_me', deliveredAt: new Date(now - 86_400_000).toISOString() });
const saves = { ok: () => Promise.resolve(), failing: () => Promise.reject(new Error('The disk is full.')) };

async function storeWithWork(): Promise<PageStore> {
  const store = new PageStore(await freshCore());
  store.set({ ...company, items: [mine('i_a'), mine('i_b')] });
  return store;
}

const rows = () => queueScreen({ mode: 'queue', now }).rows.map((row) => row.id);

test('hiding and restoring a conversation say so, and a failed save puts the list back', async () => {
  const store = await storeWithWork();
  const hidden = await hideConversation(store, 'i_a', saves.ok);
  assert.deepEqual(hidden, { ok: true, notice: 'Hidden on this device. Restore it from Archive → Hidden.' });
  assert.deepEqual(rows(), ['i_b']);
  assert.deepEqual(store.get(['hiddenItemIds']), { hiddenItemIds: { 'c_1:p_me': ['i_a'] } });

  const kept = await hideConversation(store, 'i_b', saves.failing);
  assert.deepEqual(kept, { ok: false, notice: 'This visibility preference could not be saved. Try again.' });
  assert.deepEqual(rows(), ['i_b']);

  assert.equal((await restoreConversation(store, 'i_a', saves.ok)).notice, 'Conversation restored.');
  assert.deepEqual(rows(), ['i_a', 'i_b']);
});

test('pins and moves show at once and report a failed save without undoing it', async () => {
  const store = await storeWithWork();
  let heard = 0;
  store.subscribe(() => heard++);
  assert.equal(await setPin(store, 'i_b', true, saves.failing), false);
  assert.deepEqual(rows(), ['i_b', 'i_a']);
  assert.ok(heard > 0, 'the list hears the change');

  await setPin(store, 'i_b', false, saves.ok);
  const moved = await moveRow(store, 'i_b', 'i_a', false, saves.failing);
  assert.deepEqual(moved, { moved: true, refused: null, saved: false });
  assert.deepEqual(rows(), ['i_b', 'i_a']);
  assert.deepEqual(store.get(['queueSort']), { queueSort: { 'c_1:p_me': 'manual' } });
  assert.deepEqual(await moveRow(store, 'i_b', 'i_a', false, saves.ok), { moved: false, refused: null, saved: true });
});
