// Secure migration and recovery from older plain files: data is never lost
// and a copy is removed only after its replacement read back the same.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { migrateSecureValue, migrationSentences, recoverStore } from '../../src/state/migration.ts';
import { freshCore } from './state-helpers.ts';

function doc(savedAt: unknown, cursor = 0): string {
  return JSON.stringify({ version: 1, cursor, savedAt, pending: [], items: [], events: [], people: [], areas: [] });
}

function slots(secure: string | null, legacy: string | null, options: { readBack?: string } = {}) {
  const log: string[] = [];
  let stored = secure;
  let old = legacy;
  return {
    log,
    state: () => ({ secure: stored, legacy: old }),
    migration: {
      async secureRead() { return log.includes('write') && options.readBack !== undefined ? options.readBack : stored; },
      async secureWrite(v: string) { log.push('write'); stored = v; },
      async legacyRead() { return old; },
      async legacyRemove() { log.push('remove'); old = null; },
      valid: (v: string) => v.startsWith('ok'),
    },
  };
}

test('secure migration keeps both copies whenever it is in doubt', async () => {
  const cases: { secure: string | null; legacy: string | null; readBack?: string; result?: string | null; error?: string }[] = [
    { secure: 'ok-a', legacy: null, result: 'ok-a' },
    { secure: null, legacy: null, result: null },
    { secure: null, legacy: 'ok-b', result: 'ok-b' },
    { secure: 'ok-b', legacy: 'ok-b', result: 'ok-b' },
    { secure: 'bad', legacy: 'ok-b', error: migrationSentences.secureUnreadable },
    { secure: null, legacy: 'bad', error: migrationSentences.legacyIncompatible },
    { secure: 'ok-a', legacy: 'ok-b', error: migrationSentences.twoCopies },
    { secure: null, legacy: 'ok-b', readBack: 'ok-other', error: migrationSentences.unconfirmed },
  ];
  for (const c of cases) {
    const s = slots(c.secure, c.legacy, { readBack: c.readBack });
    if (c.error) {
      await assert.rejects(migrateSecureValue(s.migration), (e: Error) => e.message === c.error);
      assert.equal(s.state().legacy, c.legacy, 'the older copy stays');
      assert.ok(!s.log.includes('remove'));
    } else {
      assert.equal(await migrateSecureValue(s.migration), c.result);
      if (c.legacy) assert.deepEqual(s.log.at(-1), 'remove');
    }
  }
  const locked = slots(null, 'ok-b');
  locked.migration.secureRead = async () => { throw new Error('The vault is locked.'); };
  await assert.rejects(migrateSecureValue(locked.migration), /locked/);
  assert.equal(locked.state().legacy, 'ok-b');
});

test('recovery from older files takes the latest valid one, and refuses when none is valid', async () => {
  await freshCore();
  const files = (map: Record<string, string>) => async (name: string) => map[name] ?? null;
  assert.equal(await recoverStore(files({ 'store.json': '{"broken', 'store.json.bak': doc('2025-01-01T00:00:00.000Z', 2) })), doc('2025-01-01T00:00:00.000Z', 2));
  assert.equal(await recoverStore(files({ 'store.json': doc('2025-01-01T00:00:00.000Z', 1), 'store.json.tmp': doc('2025-02-01T00:00:00.000Z', 2) })), doc('2025-02-01T00:00:00.000Z', 2));
  assert.equal(await recoverStore(files({ 'store.json': doc('nonsense', 1), 'store.json.bak': doc(undefined, 3) })), doc('nonsense', 1), 'equal times: the earlier file');
  assert.equal(await recoverStore(files({})), null);
  await assert.rejects(recoverStore(files({ 'store.json': '[]', 'store.json.tmp': 'x' })), new RegExp(migrationSentences.filesUnreadable));
});

test('a local workspace in the shell takes over the older plain files, removing them only once the secure copy reads back', async () => {
  const { PageStore } = await import('../../src/state/store.ts');
  const { Persistence, workspaceScope } = await import('../../src/state/persistence.ts');
  const { MemoryBackend } = await import('./state-helpers.ts');
  const module = await freshCore();
  const backend = new MemoryBackend('shell');
  const plain = new Map<string, string>([['store.json', doc('2025-01-01T00:00:00.000Z', 5)], ['store.json.tmp', 'partial']]);
  const persistence = new Persistence(new PageStore(module), backend, {
    events: null,
    deviceStorage: null,
    module,
    legacyFiles: { read: async (n) => plain.get(n) ?? null, remove: async (n) => void plain.delete(n) },
  });
  persistence.configureWorkspace(workspaceScope('http://localhost:8080', null, false));
  assert.equal(await persistence.load(), doc('2025-01-01T00:00:00.000Z', 5));
  assert.equal(backend.values.get('veltrin-local-store-v1'), doc('2025-01-01T00:00:00.000Z', 5));
  assert.equal(plain.size, 0);
});
