// The saved workspace in the desktop app, under Xvfb with a real Secret
// Service: a change made on the page reaches the shell's encrypted store.enc
// only after the quiet period, never in the clear, and is there again after
// the app restarts.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync, statSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import type * as Esbuild from 'esbuild';
import { repositoryRoot } from './harness.ts';
import { Session, Shell, waitFor } from '../../shell/app/tests/app/harness.ts';

const requireFromWeb = createRequire(resolve(repositoryRoot, 'web', 'package.json'));
const esbuild = requireFromWeb('esbuild') as typeof Esbuild;

async function pageScript(): Promise<string> {
  const built = await esbuild.build({
    entryPoints: [resolve(import.meta.dirname, 'persistence-page.ts')],
    bundle: true,
    format: 'iife',
    target: 'es2022',
    write: false,
  });
  return built.outputFiles[0]!.text;
}

function findFile(folder: string, name: string): string | null {
  if (!existsSync(folder)) return null;
  for (const entry of readdirSync(folder, { withFileTypes: true })) {
    const path = join(folder, entry.name);
    if (entry.isFile() && entry.name === name) return path;
    if (entry.isDirectory()) {
      const found = findFile(path, name);
      if (found) return found;
    }
  }
  return null;
}

const at = new Date().toISOString();
const people = [{ id: 'p_me', companyId: 'c_1', name: 'Me', email: 'me@example.com', role: null, isAdmin: false, deactivatedAt: null }];
const areas = [{ id: 'a_1', companyId: 'c_1', name: 'Printers', aliases: [], ownerId: 'p_me', ownerIds: ['p_me'], fallbackId: null, archivedAt: null }];
const item = {
  id: 'i_desktop', companyId: 'c_1', type: 'request', body: 'Fix the printer on the third floor', senderId: 'p_me', ownerId: null,
  areaId: 'a_1', fallbackOwnerId: null, state: 'open', dueAt: null, dueIsInferred: false, urgent: false, deliverAt: at,
  deliveredAt: null, closedAt: null, outcome: null, snoozedUntil: null, hasSnoozed: false, hasReopened: false, routingId: null,
  watcherIds: [], version: 1, createdAt: at, updatedAt: at,
};

test('a change on the page is in store.enc after the quiet period and survives a restart of the app', async () => {
  const script = await pageScript();
  const boot = `${script}\nawait window.persistenceReady;\nreturn { backend: window.persistence.backend, loaded: window.persistence.loaded };`;
  const session = await Session.start();
  try {
    await session.startKeyring();
    const dataHome = session.env.XDG_DATA_HOME!;

    let shell = Shell.launch(session.env);
    await shell.started();
    assert.deepEqual(await shell.eval(boot), { backend: 'shell', loaded: false });
    const before = findFile(dataHome, 'store.enc');
    const beforeTime = before ? statSync(before).mtimeMs : 0;

    await shell.eval(`
      window.persistence.change({ meId: 'p_me', companyName: 'Acme', people: ${JSON.stringify(people)}, areas: ${JSON.stringify(areas)} });
      window.persistence.addItem(${JSON.stringify(item)});
      return null;`);
    const early = findFile(dataHome, 'store.enc');
    assert.ok(!early || statSync(early).mtimeMs === beforeTime, 'nothing is written before the quiet period');

    await waitFor('the save', async () => (await shell.eval('return window.persistence.statuses.at(-1)')) === 'saved', 10_000);
    const file = findFile(dataHome, 'store.enc');
    assert.ok(file, 'store.enc was written');
    assert.ok(!readFileSync(file).includes(Buffer.from('Fix the printer')), 'the document is encrypted');
    assert.deepEqual(await shell.eval('return window.persistence.statuses'), ['saving', 'saved']);

    await shell.stop();
    shell = Shell.launch(session.env);
    await shell.started();
    assert.deepEqual(await shell.eval(boot), { backend: 'shell', loaded: true });
    assert.deepEqual(await shell.eval('return window.persistence.itemIds()'), ['i_desktop']);
    assert.equal(await shell.eval('return window.persistence.companyName()'), 'Acme');
    await shell.stop();
  } finally {
    session.stop();
  }
});
