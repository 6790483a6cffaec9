// The writer and the loader: writes in order, the saving status and its
// window events, the debounced saver's retry, draft saves, and loading with
// migration that never loses the older copy.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { PageStore } from '../../src/state/store.ts';
import { Persistence, storageSentences, workspaceScope } from '../../src/state/index.ts';
import { company, freshCore, item, MemoryBackend, sleep } from './state-helpers.ts';

const LOCAL_KEY = 'veltrin.store';

async function setUp(kind: 'shell' | 'indexeddb' = 'indexeddb') {
  const module = await freshCore();
  const store = new PageStore(module);
  store.set(company);
  const backend = new MemoryBackend(kind);
  const events = new EventTarget();
  const seen: string[] = [];
  for (const name of ['veltrin-storage-status', 'veltrin-storage-error', 'veltrin-storage-recovered'])
    events.addEventListener(name, (e) => seen.push(`${name}:${(e as CustomEvent).detail ?? ''}`));
  const device = new Map<string, string>();
  const deviceStorage = { getItem: (k: string) => device.get(k) ?? null, setItem: (k: string, v: string) => void device.set(k, v) };
  const persistence = new Persistence(store, backend, { events, deviceStorage, module });
  return { store, backend, persistence, seen, device, module };
}

function cursorOf(text: string | undefined): number {
  return (JSON.parse(text!) as { cursor: number }).cursor;
}

test('writes reach storage in the order they were started, and the status turns saved after the last', async () => {
  const { store, backend, persistence, seen } = await setUp();
  let release!: () => void;
  backend.holdNext = new Promise((r) => (release = r));
  store.set({ cursor: 1 });
  const first = persistence.save();
  store.set({ cursor: 2 });
  const second = persistence.save();
  await sleep(10);
  assert.equal(backend.writes.length, 0, 'the later write waits for the earlier one');
  release();
  await Promise.all([first, second]);
  assert.deepEqual(backend.writes.map((w) => cursorOf(w.text)), [1, 2]);
  assert.equal(cursorOf(backend.values.get(LOCAL_KEY)), 2);
  assert.equal(persistence.getStorageStatus(), 'saved');
  assert.deepEqual(seen, ['veltrin-storage-status:saving', 'veltrin-storage-status:saving', 'veltrin-storage-status:saved']);
});

test('a failed write reports the error, does not stop the chain, and the saver tries again after 2000 ms', async () => {
  const { store, backend, persistence, seen } = await setUp();
  backend.failWrites = 1;
  await assert.rejects(persistence.save(), /The disk is full\./);
  assert.equal(persistence.getStorageStatus(), 'error');
  assert.ok(seen.includes('veltrin-storage-error:The disk is full.'));
  await persistence.save();
  assert.equal(persistence.getStorageStatus(), 'saved');

  backend.failWrites = 1;
  store.set({ cursor: 7 });
  const started = Date.now();
  const remove = persistence.autosave(20);
  while (backend.writes.length < 2 && Date.now() - started < 5000) await sleep(50);
  remove();
  assert.equal(backend.writes.length, 2);
  assert.ok(Date.now() - started >= 2000, 'the retry waited 2000 ms');
  assert.equal(cursorOf(backend.values.get(LOCAL_KEY)), 7);
});

test('the saver debounces: changes within the quiet period make one write', async () => {
  const { backend, persistence } = await setUp();
  persistence.autosave(60);
  await sleep(20);
  persistence.autosave(60);
  await sleep(20);
  const remove = persistence.autosave(60);
  await sleep(150);
  remove();
  assert.equal(backend.writes.length, 1);
});

test('draft saves share one write, are cut off by their ceiling, and a closed scope refuses its waiters', async () => {
  const { store, backend, persistence } = await setUp();
  const waits: Promise<void>[] = [];
  const started = Date.now();
  // Typing every 100 ms never leaves a 200 ms pause: the 600 ms ceiling writes.
  for (let i = 0; i < 8 && backend.writes.length === 0; i++) {
    store.setComposerDraft('http://localhost:8080:local:p_me', { body: 'x'.repeat(i) });
    waits.push(persistence.saveDraftSoon());
    await sleep(100);
  }
  await Promise.all(waits);
  assert.equal(backend.writes.length, 1);
  assert.ok(Date.now() - started < 900);
  assert.equal(persistence.getStorageStatus(), 'saved');

  const flushed = persistence.saveDraftSoon();
  await persistence.flushDraftSave();
  await flushed;
  assert.equal(backend.writes.length, 2, 'a flush writes at once');

  const orphan = persistence.saveDraftSoon();
  persistence.configureWorkspace(workspaceScope('https://api.example.com', { token: 't', companyId: 'c_1', personId: 'p_me', expiresAt: '' }, true));
  await assert.rejects(orphan, new RegExp(storageSentences.draftClosed));
  await persistence.clearWorkspace();
  await assert.rejects(persistence.saveDraftSoon(), new RegExp(storageSentences.draftCleared));
});

const session = { token: 't', companyId: 'c_1', personId: 'p_me', expiresAt: '' };
const base = 'https://api.example.com';

function legacyDocument(extra: Record<string, unknown> = {}): string {
  return JSON.stringify({ version: 1, cursor: 3, meId: 'p_me', people: company.people, areas: company.areas, items: company.items, events: [], pending: [], ...extra });
}

for (const kind of ['shell', 'indexeddb'] as const) {
  test(`migration into an account moves the legacy copy only after reading it back (${kind})`, async () => {
    const { backend, persistence } = await setUp(kind);
    const legacyAt = kind === 'shell' ? 'veltrin-local-store-v1' : LOCAL_KEY;
    backend.values.set(legacyAt, legacyDocument({ apiOrigin: base }));
    const scope = workspaceScope(base, session, true);
    persistence.configureWorkspace(scope);

    // Storage that does not give back what it took: the legacy copy must stay.
    backend.readBack = (key, value) => (key === legacyAt || value === null ? value : value.replace('"cursor":3', '"cursor":4'));
    await assert.rejects(persistence.load(), new RegExp(storageSentences.migrationUnverified));
    assert.ok(backend.values.has(legacyAt));
    assert.deepEqual(backend.clears, []);

    backend.readBack = null;
    const text = await persistence.load();
    assert.ok(text);
    const doc = JSON.parse(text);
    assert.equal(doc.apiOrigin, base);
    assert.equal(doc.legacyMigrationPending, undefined);
    assert.equal(backend.values.has(legacyAt), false, 'removed once confirmed');
    const own = kind === 'shell' ? scope.namespace : scope.key;
    assert.equal(JSON.parse(backend.values.get(own)!).legacyMigrationPending, undefined);
    const flaglessWrites = backend.writes.filter((w) => w.key === own && !w.text.includes('legacyMigrationPending')).length;
    assert.equal(flaglessWrites, kind === 'shell' ? 2 : 1, 'the shell keeps a backup copy, so it writes twice');
  });
}

test('a legacy copy without a company connection is quarantined, never migrated, and never overwritten', async () => {
  const { backend, persistence, device, store, module } = await setUp();
  backend.values.set(LOCAL_KEY, legacyDocument());
  persistence.configureWorkspace(workspaceScope(base, session, true));
  assert.equal(await persistence.load(), null);
  assert.equal(device.get('veltrin.legacy-quarantined'), 'true');
  assert.equal(persistence.getLegacyRecoveryNotice(), storageSentences.quarantineNotice);
  assert.equal(backend.writes.length, 0);

  // A local workspace on this device now lives elsewhere.
  const local = new Persistence(store, backend, { events: null, deviceStorage: { getItem: (k) => device.get(k) ?? null, setItem: () => {} }, module });
  local.configureWorkspace(workspaceScope('http://localhost:8080', null, false));
  assert.equal(local.workspace().key, 'veltrin.local-after-quarantine');
  await local.save();
  assert.equal(backend.values.get(LOCAL_KEY), legacyDocument(), 'the quarantined copy is untouched');
});

test('loading refuses what it cannot open and writes nothing', async () => {
  const cases: { text: string; scope: 'local' | 'account'; sentence: string }[] = [
    { text: '{"version":1,"items":[]}', scope: 'local', sentence: storageSentences.unreadable },
    { text: 'not json', scope: 'local', sentence: storageSentences.unreadable },
    { text: legacyDocument({ version: 2 }), scope: 'local', sentence: storageSentences.otherVersion },
    { text: legacyDocument({ apiOrigin: base }), scope: 'local', sentence: storageSentences.accountNotLocal },
  ];
  for (const c of cases) {
    const { backend, persistence } = await setUp();
    backend.values.set(LOCAL_KEY, c.text);
    persistence.configureWorkspace(workspaceScope('http://localhost:8080', null, false));
    await assert.rejects(persistence.load(), (e: Error) => e.message === c.sentence, c.text);
    assert.equal(backend.writes.length, 0);
    assert.equal(backend.values.get(LOCAL_KEY), c.text, 'preserved as it was');
  }
});

test('a document flagged for privacy cleanup is written twice before it is shown, then opens without the flag', async () => {
  const { backend, persistence, seen, store } = await setUp('shell');
  backend.recovered = true;
  backend.values.set('veltrin-local-store-v1', legacyDocument({ privacyCleanupPending: true, cursor: 9 }));
  persistence.configureWorkspace(workspaceScope('http://localhost:8080', null, false));
  const text = await persistence.load();
  assert.equal(backend.writes.length, 2);
  assert.ok(backend.writes.every((w) => JSON.parse(w.text).privacyCleanupPending === true));
  assert.equal(JSON.parse(text!).privacyCleanupPending, false);
  assert.ok(seen.includes('veltrin-storage-recovered:'));
  store.hydrate(text!);
  assert.equal(store.get<{ cursor: number }>(['cursor']).cursor, 9);
});

test('a load that drops saved work the person may no longer read writes twice with the cleanup flag first', async () => {
  // i_p is private to a_1's owner; p_me owned its subject once and saved it then.
  const handedOn = item('i_p', 'a_1', { visibility: 'private', body: 'Private work' });
  for (const unreadable of [false, true]) {
    const module = await freshCore();
    const store = new PageStore(module);
    const backend = new MemoryBackend('shell');
    const persistence = new Persistence(store, backend, { events: new EventTarget(), deviceStorage: null, module });
    const items = unreadable ? [...company.items, handedOn] : company.items;
    backend.values.set('veltrin-local-store-v1', legacyDocument({ items }));
    persistence.configureWorkspace(workspaceScope('http://localhost:8080', null, false));
    await persistence.openInto();

    assert.equal(backend.writes.length, unreadable ? 2 : 0, `unreadable: ${unreadable}`);
    for (const w of backend.writes) {
      assert.equal(JSON.parse(w.text).privacyCleanupPending, true, 'the shell replaces its backup as well');
      assert.ok(!w.text.includes('Private work'));
    }
    assert.notEqual(store.get<{ privacyCleanupPending?: boolean }>(['privacyCleanupPending']).privacyCleanupPending, true);
    assert.deepEqual(store.visible<{ items: { id: string }[] }>(['items']).items.map((i) => i.id), ['i_1', 'i_2']);
  }
});

test('an invalid legacy copy is never carried into an account, and nothing is written', async () => {
  const { backend, persistence } = await setUp();
  const broken = legacyDocument({ apiOrigin: base, items: 'not a list' });
  backend.values.set(LOCAL_KEY, broken);
  persistence.configureWorkspace(workspaceScope(base, session, true));
  assert.equal(await persistence.load(), null);
  assert.equal(backend.writes.length, 0);
  assert.equal(backend.values.get(LOCAL_KEY), broken);
});
