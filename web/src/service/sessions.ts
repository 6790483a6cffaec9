// The signed-in session and the device's sign-in list (at most five, current
// first). On the desktop both live in the session vault, namespaced by the
// service address, with an in-memory copy read by everyone after start-up;
// every write goes to the vault first and is read back before the copy
// changes. In a browser they live in local storage. Which entries the list
// holds and which tokens must be revoked are the core's rules; the order of
// the writes here (list before slot when signing in, slot before list when
// resuming) means an interruption never loses a held session.
import { copy } from '../copy/index.ts';
import {
  abandonedErrand,
  nameFirst,
  orderedSignIns,
  parseSession,
  parseSignIns,
  pickSignIn,
  planSignIn,
  storedList,
  withoutSignIn,
  type Session,
  type SignIn,
} from '../core/index.ts';
import { migrateSecureValue } from '../state/migration.ts';
import type { SessionVault } from './vault.ts';

export const SESSION_KEY = 'veltrin.session';
export const SIGN_INS_KEY = 'veltrin.sign-ins';
export const ADDING_KEY = 'veltrin.adding';
const LIST_SUFFIX = '#sign-ins-v1';
const MAX_SIGN_INS = 5;

type DeviceStorage = Pick<Storage, 'getItem' | 'setItem' | 'removeItem'>;

export interface SessionsOptions {
  /** The service address: the vault namespace of the current session. */
  base: string;
  /** The shell's vault on the desktop; null in a browser. */
  vault: SessionVault | null;
  /** Local storage (the browser's copies, the legacy copy and the adding errand). */
  device: DeviceStorage | null;
  /** Ends a session on the service; never awaited, failures ignored. */
  revoke: (token: string) => Promise<void>;
  now?: () => number;
  /** Forgets in-memory caches of the previous account when the current slot changes. */
  forgetCaches?: () => void;
}

function sessionOf(signIn: SignIn): Session {
  return { token: signIn.token, companyId: signIn.companyId, personId: signIn.personId, expiresAt: signIn.expiresAt };
}

export class Sessions {
  private current: Session | null = null;
  private list: SignIn[] = [];
  /** Sessions of the person's other companies, minted beside a chosen one, until it is kept or discarded. */
  private readonly waiting = new Map<string, SignIn[]>();
  private readonly now: () => number;

  constructor(private readonly options: SessionsOptions) {
    this.now = options.now ?? Date.now;
  }

  private get listNamespace(): string {
    return this.options.base + LIST_SUFFIX;
  }

  private deviceGet(key: string): string | null {
    try {
      return this.options.device?.getItem(key) ?? null;
    } catch {
      return null;
    }
  }

  private deviceSet(key: string, value: string | null): void {
    try {
      if (value === null) this.options.device?.removeItem(key);
      else this.options.device?.setItem(key, value);
    } catch {
      // Local storage that refuses is the browser's to fix; the vault is the record on the desktop.
    }
  }

  /** Once at start on the desktop, before anything reads a session. */
  async bootstrapSession(): Promise<void> {
    const vault = this.options.vault;
    if (!vault) return;
    const base = this.options.base;
    const text = await migrateSecureValue({
      secureRead: () => vault.read(base),
      secureWrite: (value) => vault.write(base, value),
      legacyRead: async () => this.deviceGet(SESSION_KEY),
      legacyRemove: async () => this.deviceSet(SESSION_KEY, null),
      valid: (value) => parseSession(value) !== null,
    });
    const listText = await vault.read(this.listNamespace);
    this.current = text === null ? null : parseSession(text);
    this.list = listText === null ? [] : parseSignIns(listText, this.now());
  }

  /** The current session, or null. */
  loadSession(): Session | null {
    if (this.options.vault) return this.current;
    const text = this.deviceGet(SESSION_KEY);
    return text === null ? null : parseSession(text);
  }

  private storedSignIns(): SignIn[] {
    if (this.options.vault) return this.list;
    const text = this.deviceGet(SIGN_INS_KEY);
    return text === null ? [] : parseSignIns(text, this.now());
  }

  /** Every sign-in on the device, current first, at most five. */
  signIns(): SignIn[] {
    return orderedSignIns(this.loadSession(), this.storedSignIns());
  }

  /** Writes a value to the vault (null deletes it) and reads it back before anything counts it as stored. */
  private async confirmed(namespace: string, value: string | null): Promise<void> {
    const vault = this.options.vault!;
    if (value === null) await vault.delete(namespace);
    else await vault.write(namespace, value);
    if ((await vault.read(namespace)) !== value) throw new Error(copy.session.storageUnconfirmed);
  }

  private async writeSlot(session: Session | null): Promise<void> {
    this.options.forgetCaches?.();
    if (session) this.deviceSet(ADDING_KEY, null);
    const text = session ? JSON.stringify(session) : null;
    if (this.options.vault) {
      await this.confirmed(this.options.base, text);
      this.current = session;
      this.deviceSet(SESSION_KEY, null);
    } else {
      this.deviceSet(SESSION_KEY, text);
    }
  }

  private async writeList(list: SignIn[], currentEmpty: boolean): Promise<void> {
    const text = storedList(list, currentEmpty);
    if (this.options.vault) {
      await this.confirmed(this.listNamespace, text);
      this.list = text === null ? [] : parseSignIns(text, this.now());
    } else {
      this.deviceSet(SIGN_INS_KEY, text);
    }
  }

  private revoke(token: string): void {
    void this.options.revoke(token).catch(() => {});
  }

  /** Keeps the other companies' sessions minted beside `token` until it is kept or discarded. */
  holdOthers(token: string, others: SignIn[]): void {
    this.waiting.set(token, others);
  }

  /** Makes a session current (signing in), or signs out of the current company (null). */
  async saveSession(session: Session | null): Promise<void> {
    if (session === null) {
      const current = this.loadSession();
      if (current) await this.writeList(withoutSignIn(this.signIns(), current.companyId, current.personId), true);
      await this.writeSlot(null);
      return;
    }
    const plan = planSignIn(this.signIns(), session, this.waiting.get(session.token) ?? []);
    if (plan.full) {
      this.discardSession(session.token);
      throw new Error(copy.session.deviceFull(MAX_SIGN_INS));
    }
    const others = this.waiting.get(session.token) ?? [];
    this.waiting.delete(session.token);
    try {
      await this.writeList(plan.list, false);
    } catch (error) {
      for (const other of others) this.revoke(other.token);
      throw error;
    }
    for (const token of plan.unfit) this.revoke(token);
    // A held token goes only once its replacement is safely kept.
    if (plan.unstored.length === 0) for (const token of plan.replaced) this.revoke(token);
    else for (const token of plan.unstored) this.revoke(token);
    await this.writeSlot(session);
  }

  /** Revokes a session this device will not keep, with the sessions minted beside it. */
  discardSession(token: string): void {
    this.revoke(token);
    for (const other of this.waiting.get(token) ?? []) this.revoke(other.token);
    this.waiting.delete(token);
  }

  /** Steps out of the current company without signing out, so another can be added. */
  async parkSession(companyName?: string): Promise<void> {
    let list = this.signIns();
    if (companyName !== undefined) list = nameFirst(list, companyName).list;
    await this.writeList(list, true);
    await this.writeSlot(null);
    this.deviceSet(ADDING_KEY, String(this.now()));
  }

  /** Makes a held sign-in current (the asked one, else the first); false when there is none. */
  async resumeSignIn(target?: { companyId?: string; personId?: string }): Promise<boolean> {
    const picked = pickSignIn(this.signIns(), target);
    if (!picked) return false;
    await this.writeSlot(sessionOf(picked.picked));
    await this.writeList(picked.list, false);
    return true;
  }

  /** At start: returns to a held company when an errand of adding one was abandoned. */
  async resumeIfAbandoned(): Promise<void> {
    const decision = abandonedErrand(this.loadSession() !== null, this.signIns().length, this.deviceGet(ADDING_KEY), this.now());
    if (decision === 'resume') await this.resumeSignIn();
  }

  /** Removes a held, non-current sign-in that has ended elsewhere. */
  async dropSignIn(companyId: string, personId: string): Promise<void> {
    const current = this.loadSession();
    if (current && current.companyId === companyId && current.personId === personId) return;
    const held = this.signIns();
    const list = withoutSignIn(held, companyId, personId);
    if (list.length !== held.length) await this.writeList(list, current === null);
  }

  /** Remembers the current company's name in the list (a device with one company writes nothing). */
  async nameCurrentSignIn(companyName: string): Promise<void> {
    if (!this.loadSession() || this.storedSignIns().length < 2) return;
    const named = nameFirst(this.signIns(), companyName);
    if (named.changed) await this.writeList(named.list, false);
  }
}
