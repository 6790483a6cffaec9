// The desktop app under Xvfb with a real Secret Service: a fresh data folder
// starts on the setup interview; the quick path sets the workspace up, and
// the next start opens on that workspace.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Session, Shell, sleep, waitFor } from '../../shell/app/tests/app/harness.ts';

const screen = (shell: Shell) =>
  shell.eval("const f = document.querySelector('.frame[data-ready]'); return f ? f.getAttribute('data-screen') : null");

test('the desktop app starts on the interview when fresh and on the described workspace after it', async () => {
  const session = await Session.start();
  try {
    let shell = Shell.launch(session.env);
    await shell.started();
    assert.equal(await waitFor('the first screen', () => screen(shell)), 'setup');
    await waitFor('the interview', async () => (await shell.eval("return document.querySelector('.setup form') !== null")) === true);

    // Typed as a person would: each field hears an input event (the words follow the desktop's language).
    await shell.eval(`
      const fields = document.querySelectorAll('.setup form input');
      const type = (field, value) => { field.value = value; field.dispatchEvent(new Event('input', { bubbles: true })); };
      type(fields[0], 'Nordic Posters');
      type(fields[1], 'Ada Lindqvist');
      type(document.querySelector('.setup form input[type=email]'), 'ada@example.com');
      return true`);
    await waitFor('Continue enabled', async () => (await shell.eval("return !document.querySelector('.setup button[type=submit]').disabled")) === true);
    await shell.eval("document.querySelector('.setup button[type=submit]').click(); return true");
    await waitFor('the industry question', async () => (await shell.eval("return document.querySelectorAll('.setup-choices button').length")) === 6);
    await shell.eval("document.querySelectorAll('.setup-choices button')[2].click(); return true");
    assert.equal(await waitFor('the workspace', async () => ((await screen(shell)) === 'workspace' ? 'workspace' : undefined)), 'workspace');
    await waitFor('the checklist', async () => (await shell.eval("return document.querySelector('.setup-checklist') !== null")) === true);
    await sleep(1500);  // the save after setting up
    await shell.stop();

    shell = Shell.launch(session.env);
    await shell.started();
    assert.equal(await waitFor('the workspace again', () => screen(shell)), 'workspace');
    // An empty queue of the new company: nothing open, the rail shows no badge.
    await waitFor('the empty queue', async () => (await shell.eval("return document.querySelector('.page.queue .empty-state') !== null")) === true);
    assert.equal(await shell.eval("return document.querySelector('.rail .badge') === null"), true);
    await shell.stop();
  } finally {
    session.stop();
  }
});
