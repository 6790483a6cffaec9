// Privacy on disk in the desktop app, under Xvfb with a real Secret Service:
// work the person may no longer read leaves every encrypted copy of the saved
// workspace (store.enc and store.backup.enc), not only the screen, whether
// they lose it while the app runs or while it was closed.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createDecipheriv, createHash } from 'node:crypto';
import { execFile } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { item as makeItem, pageScript } from './persistence-fixture.ts';
import { Session, Shell, waitFor } from '../../shell/app/tests/app/harness.ts';

const namespace = 'veltrin-local-store-v1';  // the local workspace of the loopback service address
const secret = 'Salary review for Dana';

const people = [
  { id: 'p_me', companyId: 'c_1', name: 'Me', email: 'me@example.com', role: null, isAdmin: false, deactivatedAt: null },
  { id: 'p_bo', companyId: 'c_1', name: 'Bo', email: 'bo@example.com', role: null, isAdmin: false, deactivatedAt: null },
];
const subject = (id: string, owner: string) => ({
  id, companyId: 'c_1', name: `Subject ${id}`, aliases: [], ownerId: owner, ownerIds: [owner], fallbackId: null, archivedAt: null,
});
const areas = [subject('a_mine', 'p_me'), subject('a_bos', 'p_bo')];
// Bo's private request, sent to the subject I own: mine to read until it moves on.
const privateItem = { ...makeItem('i_private', secret), senderId: 'p_bo', areaId: 'a_mine', visibility: 'private' };

function secretKey(env: NodeJS.ProcessEnv): Promise<Buffer> {
  const account = `key:${createHash('sha256').update(namespace).digest('hex')}`;
  return new Promise((resolve, reject) => {
    execFile('secret-tool', ['lookup', 'service', 'com.veltrin.secure-storage.v1', 'account', account],
      { env, encoding: 'buffer' }, (error, stdout) => (error ? reject(error) : resolve(stdout)));
  });
}

/** The documents in the namespace's files, decrypted; a missing file is left out. */
async function savedCopies(session: Session): Promise<Record<string, string>> {
  const folder = join(session.env.XDG_DATA_HOME!, 'com.veltrin.app', 'secure', createHash('sha256').update(namespace).digest('hex'));
  const key = await secretKey(session.env);
  const copies: Record<string, string> = {};
  for (const name of ['store.enc', 'store.backup.enc', 'store.privacy.enc']) {
    const path = join(folder, name);
    if (!existsSync(path)) continue;
    // "VELTRIN1", a 12-byte nonce, the ciphertext, a 16-byte tag; the namespace is the associated data.
    const bytes = readFileSync(path);
    const decipher = createDecipheriv('aes-256-gcm', key, bytes.subarray(8, 20));
    decipher.setAAD(Buffer.from(namespace));
    decipher.setAuthTag(bytes.subarray(bytes.length - 16));
    copies[name] = Buffer.concat([decipher.update(bytes.subarray(20, bytes.length - 16)), decipher.final()]).toString();
  }
  return copies;
}

async function boot(shell: Shell, script: string): Promise<void> {
  await shell.started();
  await shell.eval(`${script}\nawait window.persistenceReady;\nreturn null;`);
}

async function settled(shell: Shell, change: string): Promise<void> {
  const before = (await shell.eval('return window.persistence.statuses.length')) as number;
  await shell.eval(`${change}\nreturn null;`);
  await waitFor('the save', async () => {
    const statuses = (await shell.eval('return window.persistence.statuses')) as string[];
    return statuses.length > before && statuses.at(-1) === 'saved';
  }, 10_000);
}

// Both copies hold the private item: saved once with it, then once more.
async function saveTwiceWithThePrivateItem(shell: Shell, session: Session): Promise<void> {
  await settled(shell, `
    window.persistence.change({ meId: 'p_me', companyName: 'Acme', people: ${JSON.stringify(people)}, areas: ${JSON.stringify(areas)} });
    window.persistence.addItem(${JSON.stringify(privateItem)});`);
  await settled(shell, 'window.persistence.change({ cursor: 1 });');
  const copies = await savedCopies(session);
  assert.ok(copies['store.enc']?.includes(secret) && copies['store.backup.enc']?.includes(secret), 'both copies hold it first');
}

function assertGoneFromDisk(copies: Record<string, string>): void {
  assert.deepEqual(Object.keys(copies).sort(), ['store.backup.enc', 'store.enc']);
  for (const [name, text] of Object.entries(copies)) {
    assert.ok(!text.includes(secret) && !text.includes('i_private'), `${name} still holds the private item`);
  }
}

test('a private item handed on to a subject someone else owns leaves both saved copies at once', async () => {
  const script = await pageScript('iife');
  const session = await Session.start();
  try {
    const shell = Shell.launch(session.env);
    await boot(shell, script);
    await saveTwiceWithThePrivateItem(shell, session);

    await settled(shell, `window.persistence.addItem(${JSON.stringify({ ...privateItem, areaId: 'a_bos', version: 2 })});`);
    assert.deepEqual(await shell.eval('return window.persistence.itemIds()'), []);
    assertGoneFromDisk(await savedCopies(session));
    await shell.stop();
  } finally {
    session.stop();
  }
});

test('a start that finds saved work the person may no longer read cleans both copies before showing anything', async () => {
  const script = await pageScript('iife');
  const session = await Session.start();
  try {
    let shell = Shell.launch(session.env);
    await boot(shell, script);
    await saveTwiceWithThePrivateItem(shell, session);
    // While the app was closed the subject passed to Bo; the saved copies
    // still hold the item (written past the store, as an older run left them).
    const saved = JSON.parse((await savedCopies(session))['store.enc']!) as { areas: Record<string, unknown>[] };
    saved.areas = saved.areas.map((a) => (a.id === 'a_mine' ? { ...a, ownerId: 'p_bo', ownerIds: ['p_bo'] } : a));
    await shell.eval(`await window.persistence.writeSaved(${JSON.stringify(JSON.stringify(saved))}); return null;`);
    const before = await savedCopies(session);
    assert.ok(before['store.enc']!.includes(secret) && before['store.backup.enc']!.includes(secret));
    await shell.stop();

    shell = Shell.launch(session.env);
    await boot(shell, script);
    assert.deepEqual(await shell.eval('return window.persistence.itemIds()'), []);
    // The app's own frame opens the same workspace and may still be finishing
    // its cleanup writes.
    await waitFor('both copies cleaned', async () => {
      try {
        assertGoneFromDisk(await savedCopies(session));
        return true;
      } catch {
        return false;
      }
    }, 10_000).catch(() => {});
    assertGoneFromDisk(await savedCopies(session));
    await shell.stop();
  } finally {
    session.stop();
  }
});
