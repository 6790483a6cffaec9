// The page's update rules: which address and key may be used, the check and
// download sequence with its silent failures, the install with its saved
// work, and the two guards: nothing is checked again once an update is
// installed, and the frame's own changes hold still while the work is saved.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { copy } from '../../src/copy/index.ts';
import { updateConfigurationAllowed, type FoundUpdate, type Updater } from '../../src/platform/updates.ts';
import {
  FOCUS_CHECK_GAP_MS,
  prepareForUpdate,
  Updates,
  workspaceChangesPaused,
  type UpdateState,
} from '../../src/screens/frame/updates.ts';
import { PageStore } from '../../src/state/store.ts';
import { Persistence } from '../../src/state/index.ts';
import { company, freshCore, MemoryBackend, sleep } from './state-helpers.ts';

const KEY_FILE = 'untrusted comment: minisign public key 3AAEC06C119D824F\nRWRPgp0RbMCuOjORYDZyGkom/GUGq2Fh9H0zMuT0cMvENMN40/r4kyAk\n';
const KEY = Buffer.from(KEY_FILE).toString('base64');

test('only an https address on the product domain and a minisign public key are allowed', () => {
  const allowed = ['https://veltrin.com/desktop/latest.json', 'https://updates.veltrin.com:8443/desktop/latest.json'];
  for (const address of allowed) assert.equal(updateConfigurationAllowed(address, KEY), true, address);
  const refused: [unknown, unknown][] = [
    ['http://veltrin.com/desktop/latest.json', KEY],
    ['https://veltrin.com.evil.example/latest.json', KEY],
    ['https://notveltrin.com/latest.json', KEY],
    ['https://user:pw@veltrin.com/latest.json', KEY],
    ['https://user@veltrin.com/latest.json', KEY],
    ['not an address', KEY],
    ['https://veltrin.com/latest.json', ''],
    ['https://veltrin.com/latest.json', '%%%'],
    ['https://veltrin.com/latest.json', Buffer.from('untrusted comment: minisign public key 1\nRWRshort\n').toString('base64')],
    ['https://veltrin.com/latest.json', Buffer.from('some other key\nRWRPgp0RbMCuOjORYDZyGkom/GUGq2Fh9H0zMuT0cMvENMN40/r4kyAk\n').toString('base64')],
    [null, KEY],
    ['https://veltrin.com/latest.json', 42],
  ];
  for (const [address, key] of refused) assert.equal(updateConfigurationAllowed(address, key), false, String(address));
});

class FakeUpdater implements Updater {
  checks = 0;
  downloads = 0;
  installs = 0;
  found: FoundUpdate | null = { version: '1.0.43', notes: '', pubDate: '' };
  failCheck = false;
  failDownload = false;
  failInstall = false;
  holdInstall: Promise<void> | null = null;
  async check() {
    this.checks += 1;
    if (this.failCheck) throw new Error('offline');
    return this.found;
  }
  async download() {
    this.downloads += 1;
    if (this.failDownload) throw new Error('The update package\'s signature does not verify.');
  }
  async install() {
    this.installs += 1;
    if (this.holdInstall) await this.holdInstall;
    if (this.failInstall) throw new Error('The update package cannot be unpacked: the entry ../x climbs out of its folder.');
  }
  async relaunch() {}
}

function setUp(configured = true) {
  const updater = new FakeUpdater();
  let clock = 1_000_000;
  const target = new EventTarget();
  const updates = new Updates({ updater, configured, now: () => clock, window: target as unknown as Window });
  const seen: UpdateState[] = [];
  const report = (state: UpdateState) => void seen.push(state);
  return { updater, updates, seen, report, target, advance: (ms: number) => (clock += ms) };
}

test('a check that finds a newer version downloads it and reports ready; failures go back to idle silently', async () => {
  const { updater, updates, seen, report } = setUp();
  updater.found = null;
  await updates.checkForUpdate(report);
  assert.deepEqual(seen, [], 'nothing found: no idle flash');

  updater.found = { version: '1.0.43', notes: '', pubDate: '' };
  updater.failDownload = true;
  await updates.checkForUpdate(report);
  assert.deepEqual(seen, [{ status: 'downloading', version: '1.0.43' }, { status: 'idle' }]);

  updater.failDownload = false;
  seen.length = 0;
  await updates.checkForUpdate(report);
  assert.deepEqual(seen, [{ status: 'downloading', version: '1.0.43' }, { status: 'ready', version: '1.0.43' }]);
  await updates.checkForUpdate(report);
  assert.equal(updater.checks, 3, 'no check while an update waits');

  const { updater: offline, updates: other, seen: otherSeen, report: otherReport } = setUp();
  offline.failCheck = true;
  await other.checkForUpdate(otherReport);
  assert.deepEqual(otherSeen, [{ status: 'idle' }]);

  const unconfigured = setUp(false);
  unconfigured.updates.watchForUpdates(unconfigured.report)();
  await unconfigured.updates.checkForUpdate(unconfigured.report);
  assert.equal(unconfigured.updater.checks, 0, 'an unconfigured build never checks');
});

test('watching checks at once and on focus only 15 minutes after the last check', async () => {
  const { updater, updates, report, target, advance } = setUp();
  updater.found = null;
  const stop = updates.watchForUpdates(report);
  await sleep(0);
  assert.equal(updater.checks, 1);
  advance(FOCUS_CHECK_GAP_MS - 1);
  target.dispatchEvent(new Event('focus'));
  target.dispatchEvent(new Event('focus'));
  await sleep(0);
  assert.equal(updater.checks, 1, 'focus within 15 minutes: no check');
  advance(1);
  target.dispatchEvent(new Event('focus'));
  await sleep(0);
  assert.equal(updater.checks, 2);
  stop();
  advance(FOCUS_CHECK_GAP_MS);
  target.dispatchEvent(new Event('focus'));
  await sleep(0);
  assert.equal(updater.checks, 2, 'stopped');
});

test('once installed, no check runs until the restart, so "Update installed." stays', async () => {
  const { updater, updates, seen, report, target, advance } = setUp();
  const stop = updates.watchForUpdates(report);
  await sleep(0);
  await updates.installAvailableUpdate(async () => {}, report);
  assert.deepEqual(seen.at(-1), { status: 'installed', version: '1.0.43' });
  const checks = updater.checks;
  advance(FOCUS_CHECK_GAP_MS);
  target.dispatchEvent(new Event('focus'));
  await updates.checkForUpdate(report);
  await sleep(0);
  assert.equal(updater.checks, checks, 'the same release is not found and downloaded again');
  assert.deepEqual(seen.at(-1), { status: 'installed', version: '1.0.43' });
  stop();
});

test('install failures keep the update for another try, with the failure beside the button; two presses install once', async () => {
  const { updater, updates, seen, report } = setUp();
  await updates.checkForUpdate(report);

  await updates.installAvailableUpdate(async () => {
    throw new Error(copy.update.workChanged);
  }, report);
  assert.deepEqual(seen.at(-1), { status: 'ready', version: '1.0.43', error: copy.update.workChanged });
  assert.equal(updater.installs, 0, 'unsaved work stops the install');

  updater.failInstall = true;
  await updates.installAvailableUpdate(async () => {}, report);
  assert.deepEqual(seen.at(-1), { status: 'ready', version: '1.0.43', error: copy.update.installFailed });
  assert.equal(updates.isUpdateInstalling(), false);

  updater.failInstall = false;
  let release!: () => void;
  updater.holdInstall = new Promise((r) => (release = r));
  const first = updates.installAvailableUpdate(async () => {}, report);
  await sleep(0);
  assert.equal(updates.isUpdateInstalling(), true);
  const second = updates.installAvailableUpdate(async () => {}, report);
  release();
  await Promise.all([first, second]);
  assert.equal(updater.installs, 2, 'the failed try and one more');
  assert.deepEqual(seen.at(-1), { status: 'installed', version: '1.0.43' });
});

test('preparing saves the work with the frame\'s changes paused, and refuses only a change made meanwhile', async () => {
  const module = await freshCore();
  const store = new PageStore(module);
  store.set(company);
  const backend = new MemoryBackend('shell');
  const persistence = new Persistence(store, backend, { events: new EventTarget(), module });

  // The frame's changes wait while the save runs; the save holds what the store held.
  let release!: () => void;
  backend.holdNext = new Promise((r) => (release = r));
  const preparing = prepareForUpdate(store, persistence);
  await sleep(10);
  assert.equal(workspaceChangesPaused(), true);
  release();
  const resume = await preparing;
  assert.equal(backend.writes.length, 1);
  assert.equal(workspaceChangesPaused(), true, 'still paused until the install ends');
  resume();
  assert.equal(workspaceChangesPaused(), false);

  // A change that lands while saving stops the install, and the pause ends.
  backend.holdNext = new Promise((r) => (release = r));
  const changed = prepareForUpdate(store, persistence);
  await sleep(10);
  store.set({ companyName: 'Acme Ltd' });
  release();
  await assert.rejects(changed, { message: copy.update.workChanged });
  assert.equal(workspaceChangesPaused(), false);

  // A save that fails stops it too.
  backend.failWrites = 1;
  await assert.rejects(prepareForUpdate(store, persistence), { message: 'The disk is full.' });
  assert.equal(workspaceChangesPaused(), false);
});
