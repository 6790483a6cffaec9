// The bridge from the page's side: calls from a window other than `main`,
// operations outside the capability list, open_website and the link opener
// through to a (recording) default browser, and the security policy.
import assert from 'node:assert/strict';
import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { Session, Shell, sleep, waitFor } from './harness.ts';

let session: Session;
let shell: Shell;
let opened: string;

// The default browser for http and https is a script that writes down what it was asked to open.
function installRecordingBrowser(): void {
  opened = join(session.home, 'opened.txt');
  const script = join(session.home, 'record-browser.sh');
  writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${opened}'\n`);
  chmodSync(script, 0o755);
  const applications = join(session.env.XDG_DATA_HOME!, 'applications');
  mkdirSync(applications, { recursive: true });
  writeFileSync(join(applications, 'record-browser.desktop'),
    `[Desktop Entry]\nType=Application\nName=Recorder\nExec=${script} %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n`);
  mkdirSync(session.env.XDG_CONFIG_HOME!, { recursive: true });
  writeFileSync(join(session.env.XDG_CONFIG_HOME!, 'mimeapps.list'),
    '[Default Applications]\nx-scheme-handler/http=record-browser.desktop\nx-scheme-handler/https=record-browser.desktop\n');
}

function openedAddresses(): string[] {
  return existsSync(opened) ? readFileSync(opened, 'utf8').split('\n').filter(Boolean) : [];
}

before(async () => {
  session = await Session.start();
  installRecordingBrowser();
  shell = Shell.launch(session.env);
  await shell.started();
});
after(async () => {
  await shell.stop();
  session.stop();
});

const commands: [string, Record<string, string>, string][] = [
  ['secure_store_read', { namespace: 'veltrin-workspace-v1:t' }, 'Secure storage is available only to the main application window.'],
  ['secure_store_write', { namespace: 'veltrin-workspace-v1:t', value: '{}' }, 'Secure storage is available only to the main application window.'],
  ['secure_store_clear', { namespace: 'veltrin-workspace-v1:t' }, 'Secure storage is available only to the main application window.'],
  ['secure_session_read', { namespace: 'veltrin-session-v1:t' }, 'Secure storage is available only to the main application window.'],
  ['secure_session_write', { namespace: 'veltrin-session-v1:t', value: 'x' }, 'Secure storage is available only to the main application window.'],
  ['secure_session_delete', { namespace: 'veltrin-session-v1:t' }, 'Secure storage is available only to the main application window.'],
  ['open_website', { url: 'https://example.com/' }, 'Website links are available only in the main application window.'],
];

test('every command called from a second web view is refused with its window sentence', async () => {
  await shell.request({ op: 'open-window', window: 'probe' });
  // The page there cannot open its saved workspace (storage is refused), so
  // only its bridge is awaited.
  await shell.bridgeReady('probe');
  for (const [command, args, sentence] of commands)
    assert.deepEqual(await shell.call(command, args, 'probe'), { error: sentence }, command);
  // Facilities are granted to the main window only.
  assert.deepEqual(await shell.call('window:show', {}, 'probe'),
    { error: 'The operation window:show is not allowed for this window.' });
  assert.deepEqual(openedAddresses(), [], 'nothing was opened');
});

test('storage commands from the main window run off the main thread and answer in order', async (t) => {
  const namespace = 'veltrin-workspace-v1:bridge-test';
  const document = JSON.stringify({ version: 1, items: [], events: [], people: [], areas: [], pending: [] });
  // Sent together: the read must see the finished write.
  const [written, read] = await Promise.all([
    shell.call('secure_store_write', { namespace, value: document }),
    shell.call('secure_store_read', { namespace }),
  ]);
  if (written.error === 'Secure storage is not available in this build.') return t.skip('built without shell/store');
  assert.deepEqual(written, { ok: null });
  assert.deepEqual(read, { ok: { value: document, recovered: false } });
  assert.deepEqual(await shell.call('secure_session_write', { namespace: 'veltrin-session-v1:t', value: 'token' }), { ok: null });
  assert.deepEqual(await shell.call('secure_session_read', { namespace: 'veltrin-session-v1:t' }), { ok: 'token' });
  assert.deepEqual(await shell.call('secure_store_read', {}),
    { error: 'The command secure_store_read is missing its argument namespace.' });
});

test('operations outside the capability list are refused before any facility runs', async () => {
  for (const operation of ['global-shortcut:register', 'shell:execute', 'window:close', 'process:exit']) {
    assert.deepEqual(await shell.call(operation, { shortcut: 'Ctrl+Q' }),
      { error: `The operation ${operation} is not allowed for this window.` }, operation);
  }
  assert.equal(shell.process.exitCode, null);
  assert.equal((await shell.state()).visible, true, 'the main window is untouched');
  assert.deepEqual(await shell.call('no_such_command', {}), { error: 'There is no command no_such_command.' });
});

test('open_website checks its argument and address, then opens the normalised address', async () => {
  assert.deepEqual(await shell.call('open_website', {}),
    { error: 'The command open_website is missing its argument url.' });
  assert.deepEqual(await shell.call('open_website', { url: 5 } as never),
    { error: 'The argument url of open_website must be text.' });
  for (const url of ['https://printer.local../', 'https://10.0.0.1/', 'https://example.com:8443/', 'https://example.com/\u00a0'])
    assert.deepEqual(await shell.call('open_website', { url }), { error: 'Choose a public http or https website link.' }, url);

  assert.deepEqual(await shell.call('open_website', { url: 'HTTPS://Example.com:443/a b?q=1#f'.replace(' ', '%20') }), { ok: null });
  await waitFor('the browser to be asked', async () => openedAddresses().length === 1);
  assert.deepEqual(openedAddresses(), ['https://example.com/a%20b?q=1#f']);
});

test('the link opener opens only allowed addresses, also from a new-window link click', async () => {
  const before = openedAddresses().length;
  const refused = await shell.call('opener:open_url', { url: 'https://example.com/' });
  assert.match(refused.error ?? '', /not on the list/);
  assert.deepEqual(await shell.call('opener:open_url', { url: 'https://checkout.stripe.com/c/pay/1' }), { ok: null });
  await waitFor('the allowed address', async () => openedAddresses().length === before + 1);

  // A target=_blank click is cancelled in the page and goes to the opener.
  const navigatedAway = await shell.eval(`
    const link = document.createElement('a');
    link.href = 'https://slack.com/oauth/v2/authorize?scope=x';
    link.target = '_blank';
    link.textContent = 'x';
    document.body.append(link);
    const event = new MouseEvent('click', { bubbles: true, cancelable: true, button: 0 });
    link.dispatchEvent(event);
    link.remove();
    return event.defaultPrevented;`);
  assert.equal(navigatedAway, true, 'the click was cancelled in the page');
  await waitFor('the clicked address', async () => openedAddresses().length === before + 2);
  assert.equal(openedAddresses().at(-1), 'https://slack.com/oauth/v2/authorize?scope=x');
  await sleep(300);
  assert.equal(await shell.eval('return location.href'), 'veltrin-app://app/index.html');
});

test('the page runs under the security policy: no eval, WebAssembly allowed', async () => {
  assert.equal(await shell.eval("try { return new Function('return 1')() === 1 ? 'allowed' : '?'; } catch { return 'blocked'; }"), 'blocked');
  assert.equal(await shell.eval('return typeof WebAssembly.compile'), 'function');
  // The first screen is drawn only after core.wasm was compiled and called.
  assert.equal(await shell.eval("return document.querySelector('[data-ready]') !== null"), true,
    'the core (WebAssembly) ran under the policy');
  assert.equal(await shell.eval('return location.origin'), 'veltrin-app://app');
});
