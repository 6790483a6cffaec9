// The frame in the desktop app under Xvfb with a real Secret Service: a fresh
// data folder starts on the setup screen; with a saved local workspace the
// app starts on the workspace; the chord opens the Box overlay there.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { run, Session, Shell, sleep, waitFor } from '../../shell/app/tests/app/harness.ts';
import { localWorkspace } from './frame-workspace.ts';

const screen = (shell: Shell) =>
  shell.eval("const f = document.querySelector('.frame[data-ready]'); return f ? f.getAttribute('data-screen') : null");

test('the desktop app starts on setup when fresh, on the workspace once one is saved, and the chord opens the Box', async () => {
  const session = await Session.start();
  try {
    let shell = Shell.launch(session.env);
    await shell.started();
    assert.equal(await waitFor('the first screen', () => screen(shell)), 'setup');

    // Let the first autosave of the empty workspace land, then save a company.
    await sleep(1000);
    const written = await shell.call('secure_store_write', {
      namespace: 'veltrin-local-store-v1',
      value: JSON.stringify(localWorkspace()),
    });
    assert.equal(written.error, undefined, written.error);
    await shell.stop();

    shell = Shell.launch(session.env);
    await shell.started();
    assert.equal(await waitFor('the workspace', () => screen(shell)), 'workspace');
    assert.equal(await shell.eval("return document.querySelector('.rail .badge').textContent"), '2');

    const pressed = await run('xdotool', ['key', '--clearmodifiers', 'ctrl+shift+space'], session.env);
    assert.equal(pressed.code, 0, pressed.stderr);
    await waitFor('the Box', async () => shell.eval("return document.querySelector('[data-box=\"open\"] textarea') !== null"));
    await shell.stop();
  } finally {
    session.stop();
  }
});
