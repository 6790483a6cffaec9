// The window's life: close hides it with the page intact; the chord and the
// tray (driven over D-Bus like a panel would) bring it back.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { deadline, recordedEvents, recordEvents, run, Session, Shell, waitFor } from './harness.ts';

let session: Session;
before(async () => (session = await Session.start()));
after(() => session.stop());

async function hide(shell: Shell): Promise<void> {
  await shell.request({ op: 'close', window: 'main' });
  await waitFor('the window to hide', async () => (await shell.state()).visible === false);
  assert.equal(shell.process.exitCode, null, 'closing does not end the app');
}

async function markPage(shell: Shell): Promise<void> {
  await shell.eval("window.__pageMark = 'kept'; return null");
}

async function pageKept(shell: Shell): Promise<boolean> {
  return (await shell.eval('return window.__pageMark')) === 'kept';
}

test('the chord shows the hidden window and the page opens the Box, without a reload', async () => {
  const shell = Shell.launch(session.env);
  try {
    await shell.started();
    await markPage(shell);
    await recordEvents(shell);
    await hide(shell);

    const pressed = await run('xdotool', ['key', '--clearmodifiers', 'ctrl+shift+space'], session.env);
    assert.equal(pressed.code, 0, pressed.stderr);
    await waitFor('the window to come back', async () => (await shell.state()).visible);
    await waitFor('the Box', async () => shell.eval("return document.querySelector('[data-box=\"open\"]') !== null"));
    assert.ok(await pageKept(shell), 'page state intact');
    // One press, one open-box (the release does nothing).
    assert.deepEqual(await recordedEvents(shell), [['open-box', null]]);
    assert.equal(shell.coldStartLines().length, 1, 'no reload');
  } finally {
    await shell.stop();
  }
});

interface Menu { service: string; item: string; menu: string; ids: Map<string, number> }

async function gdbus(args: string[]): Promise<string> {
  const result = await run('gdbus', ['call', '--session', ...args], session.env);
  assert.equal(result.code, 0, result.stderr);
  return result.stdout;
}

async function findTrayMenu(): Promise<Menu> {
  const owner = await gdbus(['--dest', 'org.freedesktop.DBus', '--object-path', '/org/freedesktop/DBus',
    '--method', 'org.freedesktop.DBus.GetNameOwner', 'com.veltrin.app']);
  const service = /'([^']+)'/.exec(owner)![1]!;
  // The item's path is wherever the process exported org.kde.StatusNotifierItem.
  const tree = await run('gdbus', ['introspect', '--session', '--dest', service, '--object-path', '/', '--recurse'], session.env);
  let item = '';
  let current = '';
  for (const line of tree.stdout.split('\n')) {
    const node = /^\s*node (\S+) \{/.exec(line);
    if (node) current = node[1]!;
    if (line.includes('interface org.kde.StatusNotifierItem')) item = current;
  }
  assert.ok(item, `no StatusNotifierItem in:\n${tree.stdout}`);
  const menuProperty = await gdbus(['--dest', service, '--object-path', item, '--method',
    'org.freedesktop.DBus.Properties.Get', 'org.kde.StatusNotifierItem', 'Menu']);
  const menu = /objectpath '([^']+)'/.exec(menuProperty)![1]!;
  const layout = await gdbus(['--dest', service, '--object-path', menu, '--method', 'com.canonical.dbusmenu.GetLayout',
    '0', 'int32 -1', '[]']);
  const ids = new Map<string, number>();
  for (const match of layout.matchAll(/\((\d+), \{([^}]*)\}/g)) {
    const label = /'label': <'([^']*)'>/.exec(match[2]!);
    if (label) ids.set(label[1]!, Number(match[1]));
  }
  return { service, item, menu, ids };
}

async function click(menu: Menu, id: number): Promise<void> {
  await gdbus(['--dest', menu.service, '--object-path', menu.menu, '--method', 'com.canonical.dbusmenu.Event',
    String(id), 'clicked', '<int32 0>', '0']);
}

test('the tray menu runs its three entries; a primary click and other ids do nothing', async () => {
  const shell = Shell.launch(session.env);
  try {
    await shell.started();
    await markPage(shell);
    await recordEvents(shell);
    const menu = await waitFor('the tray menu on the bus', async () => {
      const found = await findTrayMenu();
      return found.ids.size >= 3 ? found : undefined;
    });
    assert.deepEqual([...menu.ids.keys()], ['Write something', 'Show my queue', 'Quit Veltrin']);

    await hide(shell);
    // A primary click on the icon (Activate) opens nothing.
    await run('gdbus', ['call', '--session', '--dest', menu.service, '--object-path', menu.item, '--method',
      'org.kde.StatusNotifierItem.Activate', '0', '0'], session.env);
    // Not an entry: the menu service already refuses it, and nothing happens.
    await run('gdbus', ['call', '--session', '--dest', menu.service, '--object-path', menu.menu, '--method',
      'com.canonical.dbusmenu.Event', '9999', 'clicked', '<int32 0>', '0'], session.env);
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.equal((await shell.state()).visible, false);

    await click(menu, menu.ids.get('Show my queue')!);
    await waitFor('Show my queue to bring the window back', async () => (await shell.state()).visible);
    assert.ok(await pageKept(shell), 'page state intact');
    assert.deepEqual(await recordedEvents(shell), [], 'Show my queue opens no Box');

    await hide(shell);
    await click(menu, menu.ids.get('Write something')!);
    await waitFor('Write something to show the window', async () => (await shell.state()).visible);
    await waitFor('the open-box event', async () => (await recordedEvents(shell)).length === 1);
    assert.deepEqual(await recordedEvents(shell), [['open-box', null]]);
    assert.ok(await pageKept(shell));

    await click(menu, menu.ids.get('Quit Veltrin')!);
    assert.equal(await Promise.race([shell.exited, deadline(15_000)]), 0);
  } finally {
    await shell.stop();
  }
});
