// Updates in the desktop app, from a loopback HTTPS host that only the test's
// own CA vouches for, with releases signed by the minisign tool: a good
// release installs and the restarted app is the new version with the person's
// work intact; every bad release leaves the running version as it was,
// shows nothing while checking and shows the one failure sentence at install.
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readFileSync, readlinkSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { localWorkspace } from '../../../../tests/e2e/frame-workspace.ts';
import { deadline, Session, Shell, sleep, waitFor } from './harness.ts';
import { packageRelease, SigningKey, testCertificates, UpdateHost, writeTar } from './releases.ts';

const nextBinary = process.env.VELTRIN_NEXT_BIN!;
const nextVersion = process.env.VELTRIN_NEXT_VERSION!;
const INSTALL_FAILED = 'The update could not be installed. Your work was kept.';
const LONG = 60_000;
// A stuck step fails its own test, with its name, well before the suite's limit.
const EACH = { timeout: 150_000 };

let folder: string;
let certificates: ReturnType<typeof testCertificates>;
let release: SigningKey;
let other: SigningKey;
let host: UpdateHost;
let good: { file: string; manifest: any };

before(async () => {
  assert.ok(nextBinary && nextVersion, 'VELTRIN_NEXT_BIN and VELTRIN_NEXT_VERSION name the next version');
  folder = mkdtempSync(join(tmpdir(), 'veltrin-updates-'));
  certificates = testCertificates(folder);
  release = new SigningKey(folder, 'release');
  other = new SigningKey(folder, 'other');
  host = await UpdateHost.start(certificates);
  good = packageRelease({ version: nextVersion, executable: nextBinary, key: release, out: join(folder, 'good'), base: `${host.origin}/desktop` });
});

after(() => {
  host.stop();
  rmSync(folder, { recursive: true, force: true });
});

function serve(manifest: any, body: Buffer): void {
  host.manifest = manifest;
  host.packages.clear();
  host.packages.set(new URL(manifest.platforms['linux-x86_64'].url).pathname, body);
}

/** The good manifest with its package (and optionally its version or signature) replaced. */
function variant(name: string, body: Buffer, changes: { version?: string; signature?: string } = {}): any {
  const manifest = structuredClone(good.manifest);
  manifest.version = changes.version ?? manifest.version;
  manifest.platforms['linux-x86_64'].url = `${host.origin}/desktop/${name}`;
  if (changes.signature) manifest.platforms['linux-x86_64'].signature = changes.signature;
  serve(manifest, body);
  return manifest;
}

function launch(session: Session, extra: Record<string, unknown> = {}): Shell {
  const config = join(session.home, `updater-${Math.random()}.json`);
  writeFileSync(config, JSON.stringify(host.updaterConfig(release, certificates.ca, extra)));
  return Shell.launch({ ...session.env, VELTRIN_TEST_UPDATER: config });
}

/** A page question that gives up after 10 s: a page that reloads or a process that restarts may never answer. */
function bounded<T>(answer: Promise<T>): Promise<T> {
  return Promise.race([answer, new Promise<T>((_, reject) => setTimeout(() => reject(new Error('no answer')), 10_000).unref())]);
}

const ask = (shell: Shell, script: string) => bounded(shell.eval(script));
const pageReady = (shell: Shell) =>
  waitFor('the page', async () => (await ask(shell, "return document.querySelector('[data-ready]') !== null")) === true, LONG);
const notice = (shell: Shell) =>
  ask(shell, "const n = document.querySelector('.update-notice'); return n ? { state: n.getAttribute('data-update'), text: n.textContent } : null");
const click = (shell: Shell, selector: string) =>
  ask(shell, `document.querySelector(${JSON.stringify(selector)}).click(); return null`);
const version = async (shell: Shell) => (await bounded(shell.call('app:version', {}))).ok;
const releaseRoot = (session: Session) => join(session.env.XDG_DATA_HOME!, 'veltrin');
/** Where `current` points, or null when nothing is installed. */
const installed = (session: Session) => {
  try {
    return readlinkSync(join(releaseRoot(session), 'current'));
  } catch {
    return null;
  }
};

/** Reloads the page (a fresh check at once) and waits until the host has seen `paths` again. */
async function checkAgain(shell: Shell, paths: string[]): Promise<void> {
  host.requests = [];
  await ask(shell, 'setTimeout(() => location.reload(), 100); return null');
  await waitFor(`requests for ${paths.join(', ')}`, async () => paths.every((path) => host.requests.includes(path)), LONG);
  await pageReady(shell);
}

test('a good release: ready, install after the work is saved, installed, restart into the new version with the work intact', EACH, async () => {
  const session = await Session.start();
  try {
    // A saved workspace with two open items.
    // The app's first save of its empty workspace may land after the write on
    // a busy machine, so the write is repeated until it stays.
    let shell = Shell.launch(session.env);
    await shell.started();
    const seed = JSON.stringify(localWorkspace());
    await waitFor('the saved workspace', async () => {
      const written = await shell.call('secure_store_write', { namespace: 'veltrin-local-store-v1', value: seed });
      assert.equal(written.error, undefined, written.error);
      await sleep(1500);
      const read = await shell.call('secure_store_read', { namespace: 'veltrin-local-store-v1' });
      return (read.ok as { value: string } | undefined)?.value === seed;
    }, LONG);
    await shell.stop();

    serve(good.manifest, readFileSync(good.file));
    shell = launch(session);
    await shell.started();
    const badge = () => ask(shell, "return document.querySelector('.rail .badge')?.textContent ?? null");
    await waitFor('the workspace', async () => (await badge()) === '2', LONG);
    const ready = await waitFor('the update notice', async () => (await notice(shell)) ?? undefined, LONG);
    assert.deepEqual(ready, { state: 'ready', text: 'An update is ready. Installing may close Veltrin. Install update' });
    assert.equal(installed(session), null, 'downloading installs nothing');

    // The person's work: one item finished (D on its row).
    await ask(shell, `
      const row = document.querySelector('.queue-row[data-item-id="i_invoice"] .queue-open');
      row.focus();
      row.dispatchEvent(new KeyboardEvent('keydown', { key: 'd', code: 'KeyD', bubbles: true }));
      return null;`);
    await waitFor('the finished item', async () => (await badge()) === '1', LONG);

    await click(shell, '.update-notice button');
    const done = await waitFor('installed', async () => {
      const now = await notice(shell);
      return now?.state === 'installed' ? now : undefined;
    }, LONG);
    assert.equal(done.text, 'Update installed. Restart Veltrin now');
    assert.equal(installed(session), `versions/${nextVersion}`);
    assert.equal(await ask(shell, "return document.querySelector('.update-cover') === null"), true);
    assert.equal(await version(shell), '1.0.42', 'the running version runs on until the restart');

    // A later focus check finds the same release but changes nothing.
    host.requests = [];
    await ask(shell, "window.dispatchEvent(new Event('focus')); return null");
    await sleep(1500);
    assert.equal((await notice(shell))?.state, 'installed');

    // Restart: the process replaces itself with the installed version (the
    // click comes after this answer, which the quitting process might not send).
    const starts = shell.coldStartLines().length;
    await ask(shell, "setTimeout(() => document.querySelector('.update-notice button').click(), 200); return null");
    await waitFor('the restarted app', async () => shell.coldStartLines().length > starts, LONG);
    await waitFor('the new version', async () => (await version(shell)) === nextVersion, LONG);
    await pageReady(shell);
    await waitFor('the work after the restart', async () => (await badge()) === '1', LONG);
    assert.equal(await ask(shell, "return document.querySelector('.queue-row[data-item-id=\"i_invoice\"]')"), null);
    // The new version finds nothing newer than itself.
    await sleep(1500);
    assert.equal(await notice(shell), null);
    await shell.stop();
  } finally {
    session.stop();
  }
});

test('bad releases leave the running version: nothing shows while checking, the failure sentence shows at install', EACH, async () => {
  const session = await Session.start();
  try {
    const goodBody = readFileSync(good.file);
    const shell = launch(session);
    await shell.started();

    // Refused while checking or downloading: the state stays idle and shows nothing.
    const otherFile = join(folder, 'other-key.tar.gz');
    writeFileSync(otherFile, goodBody);
    const tampered = Buffer.from(goodBody);
    tampered[tampered.length - 10] ^= 0xff;
    const checks: [string, () => any, string[]][] = [
      ['a downgrade', () => variant('older.tar.gz', goodBody, { version: '1.0.41' }), ['/desktop/latest.json']],
      ['the same version', () => variant('same.tar.gz', goodBody, { version: '1.0.42' }), ['/desktop/latest.json']],
      ['a wrong signature', () => variant('tampered.tar.gz', tampered), ['/desktop/tampered.tar.gz']],
      ['another key', () => variant('other-key.tar.gz', goodBody, { signature: other.sign(otherFile) }), ['/desktop/other-key.tar.gz']],
      ['a truncated download', () => variant('truncated.tar.gz', goodBody.subarray(0, goodBody.length >> 1)), ['/desktop/truncated.tar.gz']],
    ];
    for (const [what, serveIt, paths] of checks) {
      serveIt();
      await checkAgain(shell, paths);
      await sleep(1500);
      assert.equal(await notice(shell), null, what);
      assert.equal(installed(session), null, what);
    }

    // Signed correctly, refused while unpacking.
    const installs: [string, Parameters<typeof writeTar>[1]][] = [
      ['an entry climbing out', [{ name: 'veltrin', contents: '#!/bin/sh\n', mode: 0o755 }, { name: '../escaped', contents: 'x' }]],
      ['a link out', [{ name: 'veltrin', contents: '#!/bin/sh\n', mode: 0o755 }, { name: 'data', type: '2', link: '/etc' }]],
    ];
    for (const [what, entries] of installs) {
      const file = join(folder, `${what.replaceAll(' ', '-')}.tar.gz`);
      writeTar(file, entries);
      const signature = release.sign(file);
      variant(`${what.replaceAll(' ', '-')}.tar.gz`, readFileSync(file), { signature });
      await checkAgain(shell, ['/desktop/latest.json']);
      await waitFor(`ready (${what})`, async () => (await notice(shell))?.state === 'ready', LONG);
      await click(shell, '.update-notice button');
      const failed = await waitFor(`the failure (${what})`, async () =>
        (await ask(shell, "return document.querySelector('.update-notice .update-error')?.textContent ?? null")) ?? undefined, LONG);
      assert.equal(failed, INSTALL_FAILED, what);
      assert.equal((await notice(shell))?.state, 'ready', `${what}: the update is kept for another try`);
      assert.equal(await ask(shell, "return document.querySelector('.update-cover') === null"), true);
      assert.equal(installed(session), null, what);
      assert.ok(!existsSync(join(releaseRoot(session), 'escaped')) && !existsSync(join(releaseRoot(session), 'versions', 'escaped')));
    }
    assert.equal(await version(shell), '1.0.42');
    await shell.stop();

    // Without the test configuration's CA the host's certificate is not trusted: no request gets through.
    serve(good.manifest, goodBody);
    host.requests = [];
    const untrusting = launch(session, { caFile: '' });
    await untrusting.started();
    await waitFor('the refused handshake', async () => host.refusedHandshakes > 0, LONG);
    await sleep(1000);
    assert.deepEqual(host.requests, []);
    assert.equal(await notice(untrusting), null);
    await untrusting.stop();
  } finally {
    session.stop();
  }
});

test('an install cut short in the middle of unpacking leaves the running version, and the next start is that version', EACH, async () => {
  const session = await Session.start();
  try {
    serve(good.manifest, readFileSync(good.file));
    const shell = launch(session, { interruptInstall: true });
    await shell.started();
    await waitFor('ready', async () => (await notice(shell))?.state === 'ready', LONG);
    await click(shell, '.update-notice button');
    const code = await Promise.race([shell.exited, deadline(LONG)]);
    assert.notEqual(code, 'timeout', 'the install was cut short');
    await shell.stop();
    assert.equal(installed(session), null);

    const again = Shell.launch(session.env);
    await again.started();
    assert.equal(await version(again), '1.0.42');
    await again.stop();
  } finally {
    session.stop();
  }
});
