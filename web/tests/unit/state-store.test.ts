// The page's store handle over the core: who is told after which change,
// batches that roll back, and refusals that arrive as errors with their sentence.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { CoreError } from '../../src/core/index.ts';
import { PageStore } from '../../src/state/store.ts';
import { company, freshCore, item } from './state-helpers.ts';

test('views hear every update; draft listeners also hear draft-only ones', async () => {
  const store = new PageStore(await freshCore());
  store.set(company);
  let views = 0;
  let drafts = 0;
  const stopViews = store.subscribe(() => views++);
  store.subscribeDrafts(() => drafts++);

  store.setComposerDraft('http://localhost:8080:local:p_me', { body: 'Hel' });
  assert.deepEqual([views, drafts], [0, 1], 'typing does not wake the queue');
  store.set({ cursor: 4 });
  assert.deepEqual([views, drafts], [1, 2]);
  assert.deepEqual(store.visible(['composerDrafts', 'cursor']), {
    composerDrafts: { 'http://localhost:8080:local:p_me': { body: 'Hel' } },
    cursor: 4,
  });
  stopViews();
  store.set({ cursor: 5 });
  assert.equal(views, 1);
});

test('a batch is heard once, and a throw inside it puts the state back', async () => {
  const store = new PageStore(await freshCore());
  store.set(company);
  let views = 0;
  store.subscribe(() => views++);

  store.batch(() => {
    store.set({ cursor: 1 });
    store.addItem(item('i_3', 'a_1'), []);
  });
  assert.equal(views, 1);
  assert.equal(store.visible<{ items: unknown[] }>(['items']).items.length, 3);

  assert.throws(() =>
    store.batch(() => {
      store.set({ cursor: 99 });
      throw new Error('the action failed');
    }), /the action failed/);
  assert.equal(store.get<{ cursor: number }>(['cursor']).cursor, 1);
  assert.equal(views, 1);
});

test('refusals come back as errors carrying their sentence; clearing needs nobody', async () => {
  const store = new PageStore(await freshCore());
  store.setComposerDraft('http://x:c_1:p_me', null);
  assert.throws(() => store.setComposerDraft('http://x:c_1:p_me', { body: 'x' }),
    (e: unknown) => e instanceof CoreError && e.message === 'This draft belongs to another account.');
  store.set(company);
  assert.throws(() => store.setReplyDraft('c_1:p_me:i_9', { itemId: 'i_9', companyId: 'c_1', personId: 'p_me', body: '' }),
    /You no longer have access to this item\./);
  assert.equal(store.person<{ name: string }>('p_bo')?.name, 'Person p_bo');
  assert.equal(store.item<{ id: string }>('i_1')?.item.id, 'i_1');
  assert.equal(store.item('i_9'), null);
  assert.equal(store.area(null), null);
});
