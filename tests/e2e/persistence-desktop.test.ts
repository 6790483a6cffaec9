// The saved workspace in the desktop app, under Xvfb with a real Secret
// Service: a change made on the page reaches the shell's encrypted store.enc
// only after the quiet period, never in the clear, and is there again after
// the app restarts.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { areas, item as makeItem, pageScript, people } from './persistence-fixture.ts';
import { Session, Shell, sleep, waitFor } from '../../shell/app/tests/app/harness.ts';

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

const item = makeItem('i_desktop', 'Fix the printer on the third floor');

test('a change on the page is in store.enc after the quiet period and survives a restart of the app', async () => {
  const script = await pageScript('iife');
  const boot = `${script}\nawait window.persistenceReady;\nreturn { backend: window.persistence.backend, loaded: window.persistence.loaded };`;
  const session = await Session.start();
  try {
    const dataHome = session.env.XDG_DATA_HOME!;

    let shell = Shell.launch(session.env);
    await shell.started();
    // The app's own frame may already have saved its empty workspace on this
    // first start; either way the item is not there yet.
    assert.equal(((await shell.eval(boot)) as { backend: string }).backend, 'shell');
    assert.deepEqual(await shell.eval('return window.persistence.itemIds()'), []);
    await sleep(1000);  // past the frame's own quiet period, so its first save is done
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
    // One or more writes may run (the quiet period can split the two changes on
    // a busy machine); each reports saving, and only the last reports saved.
    const statuses = (await shell.eval('return window.persistence.statuses')) as string[];
    assert.equal(statuses.at(-1), 'saved');
    assert.ok(statuses.length >= 2 && statuses.slice(0, -1).every((s) => s === 'saving'), statuses.join(','));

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
