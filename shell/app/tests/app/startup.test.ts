// Start-up: the cold-start line, performance mode, and the start-up failures.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { after, before, test } from 'node:test';
import { deadline, Session, Shell, sleep, waitFor } from './harness.ts';

let session: Session;
before(async () => (session = await Session.start()));
after(() => session.stop());

test('in performance mode (empty VELTRIN_PERF) the first ready writes one line and exits 0', async () => {
  const shell = Shell.launch({ ...session.env, VELTRIN_PERF: '' }, [], { control: false });
  const code = await Promise.race([shell.exited, deadline(45_000)]);
  assert.equal(code, 0, shell.stderr);
  assert.match(shell.stdout, /^cold_start_ms=\d+\n$/);
});

test('a normal run keeps running after its line, and each reload writes another', async () => {
  const shell = Shell.launch(session.env);
  try {
    await waitFor('the cold-start line', async () => shell.coldStartLines().length === 1);
    await sleep(1500);
    assert.equal(shell.process.exitCode, null, 'still running');
    assert.equal(shell.coldStartLines().length, 1);
    assert.equal((await shell.state()).visible, true);
    // The window as configured: title, size.
    assert.equal((await shell.call('window:title', {})).ok, 'Veltrin');
    assert.deepEqual((await shell.call('window:inner_size', {})).ok, { width: 1200, height: 820 });

    await shell.eval('location.reload(); return null');
    await waitFor('a second line after the reload', async () => shell.coldStartLines().length === 2);
    assert.match(shell.coldStartLines()[1]!, /^cold_start_ms=\d+$/);
  } finally {
    await shell.stop();
  }
});

test('the chord held by another X client ends start-up with the failure message', async () => {
  const holderBin = process.env.VELTRIN_CHORD_HOLDER_BIN;
  assert.ok(holderBin, 'VELTRIN_CHORD_HOLDER_BIN names the chord holder');
  const holder = spawn(holderBin, [], { env: session.env, stdio: ['ignore', 'pipe', 'pipe'] });
  try {
    let said = '';
    holder.stdout!.on('data', (chunk: Buffer) => (said += chunk.toString()));
    await waitFor('the holder to hold the chord', async () => said.includes('holding'));
    const second = Shell.launch(session.env, [], { control: false });
    const code = await Promise.race([second.exited, deadline(30_000)]);
    assert.notEqual(code, 'timeout');
    assert.notEqual(code, 0);
    assert.match(second.stderr, /^Veltrin failed to start: .*already taken/m);
    assert.equal(second.stdout, '');
  } finally {
    holder.kill();
  }
});

test('without a display start-up fails with the failure message', async () => {
  const shell = Shell.launch({ ...session.env, DISPLAY: ':4999' }, [], { control: false });
  const code = await shell.exited;
  assert.notEqual(code, 0);
  assert.match(shell.stderr, /^Veltrin failed to start: /m);
});

test('the service address from VELTRIN_SERVICE_URL reaches the page before its scripts; a bad one fails start-up', async () => {
  const shell = Shell.launch({ ...session.env, VELTRIN_SERVICE_URL: 'http://127.0.0.1:8080/' });
  try {
    await shell.started();
    assert.equal(await shell.eval('return window.__veltrinShellConfig.serviceOrigin'), 'http://127.0.0.1:8080');
  } finally {
    await shell.stop();
  }
  const local = Shell.launch(session.env);
  try {
    await local.started();
    // The updater's build settings travel with it (no key in a development build).
    assert.deepEqual(await local.eval('return window.__veltrinShellConfig'), {
      serviceOrigin: null,
      updates: { endpoint: 'https://veltrin.com/desktop/latest.json', publicKey: '' },
    });
  } finally {
    await local.stop();
  }
  const bad = Shell.launch({ ...session.env, VELTRIN_SERVICE_URL: 'http://127.0.0.1:8080/api?x=1' }, [], { control: false });
  assert.notEqual(await bad.exited, 0);
  assert.match(bad.stderr, /^Veltrin failed to start: VELTRIN_SERVICE_URL must be/m);
});
