// Creating a subject for held work through the page's store and saving, with
// the real core: a save that fails part way leaves a record behind, and the
// retry finishes that same subject instead of making a second one.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { PageStore } from '../../src/state/store.ts';
import { Persistence } from '../../src/state/index.ts';
import { subjectChoice } from '../../src/core/item-subjects.ts';
import { createSubjectForItem, SubjectFailure } from '../../src/screens/item/subject-operations.ts';
import { company, freshCore, item, MemoryBackend } from './state-helpers.ts';

async function setUp() {
  const module = await freshCore();
  const store = new PageStore(module);
  store.set({ ...company, items: [...company.items, item('i_held', 'a_1', { senderId: 'p_me', areaId: null, state: 'needs_routing' })] });
  const backend = new MemoryBackend();
  const persistence = new Persistence(store, backend, { events: null, deviceStorage: null, module });
  return { store, backend, persistence };
}

interface Saved { areas: { id: string; name: string }[]; items: { id: string; areaId: string | null }[] }

test('a failed save part way through is retried into the same subject, once', async () => {
  const { store, backend, persistence } = await setUp();
  backend.failWrites = 1;
  await assert.rejects(
    createSubjectForItem({ store, persistence }, 'i_held', { id: 'a_first', name: 'Plants', ownerIds: ['p_me', 'p_bo'] }),
    /The disk is full/,
  );
  const resumed = subjectChoice('i_held', '');
  assert.equal(resumed?.creation?.id, 'a_first', 'the attempt is recorded before anything is added');
  assert.equal(resumed?.creation?.created, false);

  // The form now says something else; the recorded name and owners win.
  const areaId = await createSubjectForItem({ store, persistence }, 'i_held', { id: 'a_second', name: 'Flowers', ownerIds: ['p_bo'] });
  assert.equal(areaId, 'a_first');
  const saved = JSON.parse(backend.values.get('veltrin.store')!) as Saved;
  assert.deepEqual(saved.areas.filter((a) => a.name === 'Plants' || a.name === 'Flowers').map((a) => a.id), ['a_first']);
  assert.equal(saved.items.find((i) => i.id === 'i_held')?.areaId, 'a_first');
  assert.equal(subjectChoice('i_held', ''), null, 'the item no longer needs a subject');
});

test('a refused draft adds nothing and records nothing', async () => {
  const { store, persistence } = await setUp();
  await assert.rejects(
    createSubjectForItem({ store, persistence }, 'i_held', { id: 'a_x', name: 'Subject a_1', ownerIds: ['p_me'] }),
    (failure: unknown) => failure instanceof SubjectFailure && failure.words === 'A subject with this name already exists in this group.',
  );
  assert.equal(subjectChoice('i_held', '')?.creation, null);
  assert.equal(store.area('a_x'), null);
});
