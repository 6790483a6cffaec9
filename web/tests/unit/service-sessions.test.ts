// The device's sessions and sign-in list: the order of the vault writes, the
// read-back after each of them, the revocations a sign-in owes, and the
// browser's local-storage copies. The vault here keeps values in memory and
// records every command; the shell's real vault runs end to end.
import assert from 'node:assert/strict';
import { beforeEach, describe, it } from 'node:test';
import { Sessions, ADDING_KEY, SESSION_KEY, SIGN_INS_KEY } from '../../src/service/sessions.ts';
import type { SessionVault } from '../../src/service/vault.ts';
import type { Session, SignIn } from '../../src/core/index.ts';
import { freshCore, now } from './state-helpers.ts';

const BASE = 'http://127.0.0.1:8080';
const LIST = `${BASE}#sign-ins-v1`;

class MemoryVault implements SessionVault {
  readonly values = new Map<string, string>();
  readonly log: string[] = [];
  /** Stands for a vault that does not give back what it took. */
  readBack: ((namespace: string, value: string | null) => string | null) | null = null;
  locked = false;

  async read(namespace: string) {
    if (this.locked) throw new Error('Unlock the OS credential vault to sign in.');
    const value = this.values.get(namespace) ?? null;
    return this.readBack ? this.readBack(namespace, value) : value;
  }
  async write(namespace: string, value: string) {
    this.log.push(`write ${namespace === BASE ? 'slot' : 'list'}`);
    this.values.set(namespace, value);
  }
  async delete(namespace: string) {
    this.log.push(`delete ${namespace === BASE ? 'slot' : 'list'}`);
    this.values.delete(namespace);
  }
}

class MemoryStorage {
  readonly values = new Map<string, string>();
  getItem(key: string) {
    return this.values.get(key) ?? null;
  }
  setItem(key: string, value: string) {
    this.values.set(key, value);
  }
  removeItem(key: string) {
    this.values.delete(key);
  }
}

function session(company: string, token = `tok-${company}`): Session {
  return { token, companyId: company, personId: 'p_1', expiresAt: '' };
}

function companies(list: SignIn[]): string[] {
  return list.map((s) => s.companyId);
}

async function desktop(options: { clock?: () => number } = {}) {
  const vault = new MemoryVault();
  const device = new MemoryStorage();
  const revoked: string[] = [];
  const make = () =>
    new Sessions({ base: BASE, vault, device, now: options.clock ?? (() => now), revoke: async (t) => void revoked.push(t) });
  const sessions = make();
  await sessions.bootstrapSession();
  return { vault, device, revoked, sessions, restart: async () => {
    const next = make();
    await next.bootstrapSession();
    return next;
  } };
}

beforeEach(async () => {
  await freshCore();
});

describe('on the desktop', () => {
  it('one company keeps one record; a second stores the list before the slot; both survive a restart', async () => {
    const { vault, sessions, restart } = await desktop();
    await sessions.saveSession(session('c_1'));
    assert.deepEqual(vault.log, ['delete list', 'write slot']);
    assert.equal(vault.values.has(LIST), false);

    vault.log.length = 0;
    await sessions.saveSession(session('c_2'));
    assert.deepEqual(vault.log, ['write list', 'write slot']);
    assert.deepEqual(companies(sessions.signIns()), ['c_2', 'c_1']);

    const again = await restart();
    assert.deepEqual(again.loadSession(), session('c_2'));
    assert.deepEqual(companies(again.signIns()), ['c_2', 'c_1']);
  });

  it('signing in again to a held company replaces its token and revokes the old one only once the list is kept', async () => {
    const { vault, sessions, revoked } = await desktop();
    await sessions.saveSession(session('c_1'));
    await sessions.saveSession(session('c_2'));
    vault.readBack = (ns, value) => (ns === LIST ? 'something else' : value);
    await assert.rejects(sessions.saveSession(session('c_1', 'tok-new')), {
      message: 'Secure sign-in storage could not confirm this change. Try again.',
    });
    assert.deepEqual(revoked, [], 'nothing is revoked while the list is not confirmed');
    assert.deepEqual(sessions.loadSession(), session('c_2'), 'the in-memory copy is unchanged');

    vault.readBack = null;
    await sessions.saveSession(session('c_1', 'tok-new'));
    assert.deepEqual(revoked, ['tok-c_1']);
    assert.deepEqual(sessions.signIns().map((s) => s.token), ['tok-new', 'tok-c_2']);
  });

  it('a sixth company is refused with the full-device sentence and its session revoked', async () => {
    const { sessions, revoked } = await desktop();
    for (const c of ['c_1', 'c_2', 'c_3', 'c_4', 'c_5']) await sessions.saveSession(session(c));
    await assert.rejects(sessions.saveSession(session('c_6')), {
      message: 'This device already holds 5 companies. Sign out of one first.',
    });
    assert.deepEqual(revoked, ['tok-c_6']);
    assert.equal(sessions.loadSession()?.companyId, 'c_5');
  });

  it('the other companies minted beside a kept session join the list; a discarded one takes them with it', async () => {
    const { sessions, revoked } = await desktop();
    sessions.holdOthers('tok-c_1', [{ ...session('c_2'), companyName: 'Two' }, session('c_3')]);
    await sessions.saveSession(session('c_1'));
    assert.deepEqual(companies(sessions.signIns()), ['c_1', 'c_2', 'c_3']);
    assert.equal(sessions.signIns()[1]?.companyName, 'Two');

    sessions.holdOthers('tok-x', [session('c_8', 'tok-c_8')]);
    sessions.discardSession('tok-x');
    assert.deepEqual(revoked, ['tok-x', 'tok-c_8']);
  });

  it('signing out keeps the other companies; resuming writes the slot before the list', async () => {
    const { vault, sessions } = await desktop();
    await sessions.saveSession(session('c_1'));
    await sessions.saveSession(session('c_2'));
    vault.log.length = 0;
    await sessions.saveSession(null);
    assert.deepEqual(vault.log, ['write list', 'delete slot']);
    assert.equal(sessions.loadSession(), null);
    assert.deepEqual(companies(sessions.signIns()), ['c_1']);

    vault.log.length = 0;
    assert.equal(await sessions.resumeSignIn(), true);
    assert.deepEqual(vault.log, ['write slot', 'delete list']);
    assert.equal(sessions.loadSession()?.companyId, 'c_1');
    assert.equal(await sessions.resumeSignIn({ companyId: 'c_9' }), false);
  });

  it('parking stores a list of one with the name; an errand under 20 minutes old leaves the device empty', async () => {
    let clock = now;
    const { vault, device, sessions, restart } = await desktop({ clock: () => clock });
    await sessions.saveSession(session('c_1'));
    await sessions.parkSession('  Acme  ');
    assert.equal(sessions.loadSession(), null);
    assert.equal(JSON.parse(vault.values.get(LIST)!)[0].companyName, 'Acme');
    assert.equal(device.getItem(ADDING_KEY), String(now));

    clock = now + 19 * 60_000;
    const waiting = await restart();
    await waiting.resumeIfAbandoned();
    assert.equal(waiting.loadSession(), null);

    clock = now + 21 * 60_000;
    const back = await restart();
    await back.resumeIfAbandoned();
    assert.equal(back.loadSession()?.companyId, 'c_1');
  });

  it('names the current company only when several are held, and drops only a non-current one', async () => {
    const { vault, sessions } = await desktop();
    await sessions.saveSession(session('c_1'));
    await sessions.nameCurrentSignIn('One');
    assert.equal(vault.values.has(LIST), false, 'a device with one company writes nothing');
    await sessions.saveSession(session('c_2'));
    await sessions.nameCurrentSignIn('Two');
    assert.equal(sessions.signIns()[0]?.companyName, 'Two');
    await sessions.dropSignIn('c_2', 'p_1');
    assert.equal(sessions.signIns().length, 2);
    await sessions.dropSignIn('c_1', 'p_1');
    assert.deepEqual(companies(sessions.signIns()), ['c_2']);
  });

  it('takes over the older plain copy, and fails the boot on doubt without removing anything', async () => {
    const { vault, device } = await desktop();
    const plain = JSON.stringify(session('c_1'));
    device.setItem(SESSION_KEY, plain);
    const boot = () => new Sessions({ base: BASE, vault, device, now: () => now, revoke: async () => {} }).bootstrapSession();
    await boot();
    assert.equal(vault.values.get(BASE), plain);
    assert.equal(device.getItem(SESSION_KEY), null);

    vault.values.set(BASE, '{"token":""}');
    await assert.rejects(boot(), { message: 'Secure saved data is unreadable. Your data has been preserved.' });
    vault.values.set(BASE, plain);
    device.setItem(SESSION_KEY, JSON.stringify(session('c_2')));
    await assert.rejects(boot(), {
      message: 'Two different saved copies were found. Both have been preserved; contact support before continuing.',
    });
    assert.ok(device.getItem(SESSION_KEY));
    vault.locked = true;
    await assert.rejects(boot(), { message: 'Unlock the OS credential vault to sign in.' });
  });
});

describe('in a browser', () => {
  it('keeps the slot and the list in local storage', async () => {
    const device = new MemoryStorage();
    const sessions = new Sessions({ base: BASE, vault: null, device, now: () => now, revoke: async () => {} });
    await sessions.bootstrapSession();
    assert.equal(sessions.loadSession(), null);
    await sessions.saveSession(session('c_1'));
    await sessions.saveSession(session('c_2'));
    assert.deepEqual(JSON.parse(device.getItem(SESSION_KEY)!), session('c_2'));
    assert.deepEqual(companies(JSON.parse(device.getItem(SIGN_INS_KEY)!)), ['c_2', 'c_1']);
    await sessions.saveSession(null);
    assert.equal(device.getItem(SESSION_KEY), null);
    assert.deepEqual(companies(sessions.signIns()), ['c_1']);
  });
});
