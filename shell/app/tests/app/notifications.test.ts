// System notifications go to the desktop's notification service with the
// sound named "IM", and the page's permission query answers "granted".
import assert from 'node:assert/strict';
import { spawn, type ChildProcess } from 'node:child_process';
import { after, before, test } from 'node:test';
import { Session, Shell, waitFor } from './harness.ts';

let session: Session;
let daemon: ChildProcess;
let monitor: ChildProcess;
let seen = '';

before(async () => {
  session = await Session.start();
  daemon = spawn('/usr/lib/notification-daemon/notification-daemon', ['--replace'], { env: session.env, stdio: 'ignore' });
  monitor = spawn('dbus-monitor', ['--session', "interface='org.freedesktop.Notifications',member='Notify'"],
    { env: session.env, stdio: ['ignore', 'pipe', 'ignore'] });
  monitor.stdout!.on('data', (chunk: Buffer) => (seen += chunk.toString()));
});
after(() => {
  monitor.kill();
  daemon.kill();
  session.stop();
});

test('notify shows a system notification with the sound "IM"', async () => {
  const shell = Shell.launch(session.env);
  try {
    await shell.started();
    assert.deepEqual(await shell.call('notification:is_permission_granted', {}), { ok: true });
    const shown = await waitFor('the notification service', async () => {
      const answer = await shell.call('notification:notify', { title: 'Two new items', body: 'In Billing' });
      return answer.error ? undefined : answer;
    });
    assert.deepEqual(shown, { ok: null });
    await waitFor('the Notify call on the bus', async () => seen.includes('Two new items'));
    assert.match(seen, /string "Two new items"\s+string "In Billing"/);
    assert.match(seen, /string "sound-name"\s+variant\s+string "IM"/);
  } finally {
    await shell.stop();
  }
});
