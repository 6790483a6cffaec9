// The desktop app taking over the plain store.json an older version left in
// its data folder: the workspace opens from it, the secure copy is written
// and read back, and only then are the plain files removed.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { localWorkspace } from './frame-workspace.ts';
import { Session, Shell, waitFor } from '../../shell/app/tests/app/harness.ts';

const screen = (shell: Shell) =>
  shell.eval("const f = document.querySelector('.frame[data-ready]'); return f ? f.getAttribute('data-screen') : null");

test('a plain store.json from an older version becomes the encrypted workspace and is then removed', async () => {
  const session = await Session.start();
  try {
    const folder = join(session.env.XDG_DATA_HOME!, 'com.veltrin.app');
    mkdirSync(folder, { recursive: true });
    const older = { ...localWorkspace(), savedAt: new Date(Date.now() - 60_000).toISOString() };
    const newer = localWorkspace();
    // The backup is older and empty: the rows below can only come from the newer file.
    writeFileSync(join(folder, 'store.json.bak'), JSON.stringify({ ...older, items: [] }));
    writeFileSync(join(folder, 'store.json'), JSON.stringify(newer));

    let shell = Shell.launch(session.env);
    await shell.started();
    assert.equal(await waitFor('the workspace', () => screen(shell)), 'workspace');
    await waitFor('the queue rows', async () => (await shell.eval("return document.querySelectorAll('.queue-row').length")) > 0);
    await waitFor('the plain files to go', async () => !existsSync(join(folder, 'store.json')) && !existsSync(join(folder, 'store.json.bak')));
    await shell.stop();

    // The next start reads the encrypted copy alone.
    shell = Shell.launch(session.env);
    await shell.started();
    assert.equal(await waitFor('the workspace again', () => screen(shell)), 'workspace');
    await waitFor('the queue rows again', async () => (await shell.eval("return document.querySelectorAll('.queue-row').length")) > 0);
    await shell.stop();
  } finally {
    session.stop();
  }
});
