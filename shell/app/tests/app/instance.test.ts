// One instance: a second launch ends and brings the first window forward;
// `veltrin:` addresses reach the page, at launch (once) and while running.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { deadline, recordedEvents, recordEvents, run, Session, Shell, shellBinary, waitFor } from './harness.ts';

const here = dirname(fileURLToPath(import.meta.url));

let session: Session;
before(async () => (session = await Session.start()));
after(() => session.stop());

async function secondLaunch(args: string[]): Promise<Shell> {
  const second = Shell.launch(session.env, args, { control: false });
  assert.equal(await Promise.race([second.exited, deadline(20_000)]), 0, second.stderr);
  assert.equal(second.stdout, '', 'the second process starts no page');
  return second;
}

test('a second launch ends and brings the hidden window forward; its arguments have no effect', async () => {
  const first = Shell.launch(session.env, ['veltrin:launch?code=abc', 'https://example.com/']);
  try {
    await first.started();
    // The launch addresses are readable once; other arguments never appear.
    assert.deepEqual((await first.call('deep-link:get_current', {})).ok, ['veltrin:launch?code=abc']);
    assert.deepEqual((await first.call('deep-link:get_current', {})).ok, []);

    await first.eval("window.__pageMark = 'kept'; return null");
    await recordEvents(first);
    await first.request({ op: 'close', window: 'main' });
    await waitFor('the window to hide', async () => (await first.state()).visible === false);

    await secondLaunch(['--reload', '/tmp/some-file', 'https://example.com/']);
    await waitFor('the first window to come back', async () => (await first.state()).visible);
    assert.equal(await first.eval('return window.__pageMark'), 'kept');
    assert.deepEqual(await recordedEvents(first), [], 'no event for a launch without addresses');
    assert.equal(first.coldStartLines().length, 1, 'no reload');
  } finally {
    await first.stop();
  }
});

test('a second launch carrying veltrin: addresses delivers them to the page', async () => {
  const first = Shell.launch(session.env);
  try {
    await first.started();
    await recordEvents(first);
    await secondLaunch(['--flag', 'veltrin://auth/callback?ticket=1', 'mailto:x@example.com', 'VELTRIN:second']);
    await waitFor('the deep-link event', async () => (await recordedEvents(first)).length > 0);
    assert.deepEqual(await recordedEvents(first), [['deep-link', ['veltrin://auth/callback?ticket=1', 'VELTRIN:second']]]);
    assert.ok((await first.state()).visible);
  } finally {
    await first.stop();
  }
});

test('the installed desktop entry hands a veltrin: address opened by the desktop to the running app', async () => {
  const install = await run(join(here, '..', '..', 'install-desktop-entry.sh'), [shellBinary], session.env);
  assert.equal(install.code, 0, install.stderr);
  const first = Shell.launch(session.env);
  try {
    await first.started();
    await recordEvents(first);
    const opened = await run('gio', ['open', 'veltrin://signin/done?ticket=42'], session.env);
    assert.equal(opened.code, 0, opened.stderr);
    await waitFor('the deep-link event', async () => (await recordedEvents(first)).length > 0);
    assert.deepEqual(await recordedEvents(first), [['deep-link', ['veltrin://signin/done?ticket=42']]]);
  } finally {
    await first.stop();
  }
});
