// The saved copy of the workspace: one JSON document per workspace, built in
// the core and written here. Writes are chained so they reach storage
// strictly in order; queue actions never wait for them (a 400 ms trailing
// debounce), drafts use a 200 ms quiet period with a 600 ms ceiling, and a
// pending save runs at once when the page hides or unloads.
import { invoke, type CoreModule } from '../core/index.ts';
import type { Location, StorageBackend } from './backend.ts';
import { LEGACY_REMOVALS, migrateSecureValue, recoverStore } from './migration.ts';
import type { PageStore } from './store.ts';

export type StorageStatus = 'saving' | 'saved' | 'error';

export interface Session {
  token: string;
  companyId: string;
  personId: string;
  expiresAt: string;
}

export interface WorkspaceScope extends Location {
  base: string;
  session: Session | null;
  local: boolean;
}

export const STORAGE_STATUS_EVENT = 'veltrin-storage-status';
export const STORAGE_ERROR_EVENT = 'veltrin-storage-error';
export const STORAGE_RECOVERED_EVENT = 'veltrin-storage-recovered';
export const QUARANTINE_MARK = 'veltrin.legacy-quarantined';

const LEGACY: Location = { key: 'veltrin.store', namespace: 'veltrin-local-store-v1' };
const AFTER_QUARANTINE: Location = { key: 'veltrin.local-after-quarantine', namespace: 'veltrin-local-after-quarantine-v1' };
const RETRY_MS = 2000;
const DRAFT_QUIET_MS = 200;
const DRAFT_CEILING_MS = 600;

export const sentences = {
  unreadable: 'Saved work could not be read. It has been preserved. Restart Veltrin or contact support.',
  accountNotLocal: 'This saved account workspace cannot be opened locally. Sign into its company to recover it.',
  otherVersion:
    'This saved work needs a different version of Veltrin. It has been preserved; use the matching app version or contact support.',
  migrationUnverified: 'Saved account migration could not be verified. Please try again.',
  quarantineNotice:
    'An older workspace backup has been kept separately because its company connection cannot be verified. It has not been uploaded. Contact support to recover it.',
  accountKeptNotice:
    'An older account workspace is kept separately for recovery. It cannot be opened as a local workspace.',
  draftCleared: 'The draft workspace was cleared.',
  draftChanged: 'The draft workspace changed.',
  draftClosed: 'The draft workspace was closed.',
} as const;

/** The workspace scope of a base address, a session and the connected-only setting (built in the core). */
export function workspaceScope(
  base: string,
  session: Session | null,
  connectedOnly: boolean,
  module?: CoreModule,
): WorkspaceScope {
  return invoke<WorkspaceScope>('store.workspaceScope', { base, session, connectedOnly }, module);
}

export function validStore(text: string, module?: CoreModule): boolean {
  return invoke<boolean>('store.validStore', { text }, module);
}

export function mayMigrateWorkspace(text: string, scope: WorkspaceScope, module?: CoreModule): boolean {
  return invoke<boolean>('store.mayMigrateWorkspace', { text, scope }, module);
}

interface Waiter {
  resolve(): void;
  reject(error: Error): void;
}

interface DraftEntry {
  scope: WorkspaceScope;
  waiters: Waiter[];
  quiet: ReturnType<typeof setTimeout> | null;
  ceiling: ReturnType<typeof setTimeout> | null;
}

export interface PersistenceOptions {
  now?: () => number;
  /** Where window events go (default: the window, when there is one). */
  events?: EventTarget | null;
  /** Device storage for the quarantine mark (default: localStorage, when there is one). */
  deviceStorage?: Pick<Storage, 'getItem' | 'setItem'> | null;
  module?: CoreModule;
  /**
   * The plain files an older version kept in the application's data folder,
   * where the platform lets the page reach them; a local workspace in the
   * shell takes them over through the secure migration.
   */
  legacyFiles?: { read(name: string): Promise<string | null>; remove(name: string): Promise<void> } | null;
}

export class Persistence {
  private scope: WorkspaceScope;
  private status: StorageStatus = 'saved';
  private legacyNotice: string | null = null;
  private chain: Promise<unknown> = Promise.resolve();
  private writesStarted = 0;
  private draft: DraftEntry | null = null;
  private readonly cleared = new Set<string>();
  private loading: Promise<string | null> | null = null;
  private saver: { timer: ReturnType<typeof setTimeout> | null; remove(): void } | null = null;
  private readonly now: () => number;
  private readonly events: EventTarget | null;
  private readonly device: Pick<Storage, 'getItem' | 'setItem'> | null;
  private readonly legacyFiles: PersistenceOptions['legacyFiles'];

  constructor(
    private readonly store: PageStore,
    private readonly backend: StorageBackend,
    options: PersistenceOptions = {},
  ) {
    this.now = options.now ?? Date.now;
    this.legacyFiles = options.legacyFiles ?? null;
    this.events = options.events !== undefined ? options.events : typeof window === 'undefined' ? null : window;
    this.device =
      options.deviceStorage !== undefined ? options.deviceStorage : typeof localStorage === 'undefined' ? null : localStorage;
    // Until boot configures one: the local workspace of the loopback service address.
    this.scope = this.redirected({
      base: 'http://localhost:8080',
      key: LEGACY.key,
      namespace: LEGACY.namespace,
      session: null,
      local: true,
    });
  }

  // ---- Scope ----

  workspace(): WorkspaceScope {
    return this.scope;
  }

  private quarantined(): boolean {
    return this.device?.getItem(QUARANTINE_MARK) === 'true';
  }

  private redirected(scope: WorkspaceScope): WorkspaceScope {
    return scope.local && this.quarantined() ? { ...scope, ...AFTER_QUARANTINE } : scope;
  }

  /** Makes `scope` current; draft saves still waiting for the old one are cancelled. */
  configureWorkspace(scope: WorkspaceScope): void {
    if (this.draft) this.dropDraft(sentences.draftClosed);
    this.scope = this.redirected(scope);
  }

  // ---- Status ----

  getStorageStatus(): StorageStatus {
    return this.status;
  }

  getLegacyRecoveryNotice(): string | null {
    return this.legacyNotice;
  }

  private announce(name: string, detail: unknown = null): void {
    if (!this.events) return;
    this.events.dispatchEvent(new CustomEvent(name, { detail }));
  }

  private setStatus(status: StorageStatus): void {
    this.status = status;
    this.announce(STORAGE_STATUS_EVENT, status);
  }

  // ---- Writing ----

  /** Writes the document built from the store; resolves when it is written, throws after reporting a failure. */
  async save(cursor?: number): Promise<void> {
    const destination = this.scope;
    const takenOver = this.draft && sameScope(this.draft.scope, destination) ? this.takeDraft() : [];
    this.setStatus('saving');
    const number = ++this.writesStarted;
    let text: string;
    try {
      text = this.store.savedDocument(destination.base, this.now(), cursor);
    } catch (error) {
      return this.failed(takenOver, error);
    }
    const write = this.chain.catch(() => {}).then(() => this.backend.write(destination, text));
    this.chain = write;
    try {
      await write;
    } catch (error) {
      return this.failed(takenOver, error);
    }
    if (number === this.writesStarted && !this.draft) this.setStatus('saved');
    for (const w of takenOver) w.resolve();
  }

  private failed(waiters: Waiter[], error: unknown): never {
    const failure = error instanceof Error ? error : new Error(String(error));
    for (const w of waiters) w.reject(failure);
    this.setStatus('error');
    this.announce(STORAGE_ERROR_EVENT, failure.message);
    throw failure;
  }

  /**
   * Installs the trailing-debounce saver (replacing an earlier one), which
   * schedules a save after `quietMs`; a failed save is tried again every
   * 2000 ms. Returns a function that removes it.
   */
  autosave(quietMs = 400): () => void {
    this.saver?.remove();
    let removed = false;
    const saver = {
      timer: null as ReturnType<typeof setTimeout> | null,
      remove: () => {
        removed = true;
        if (saver.timer) clearTimeout(saver.timer);
        saver.timer = null;
        stopListening();
        if (this.saver === saver) this.saver = null;
      },
    };
    const run = () => {
      saver.timer = null;
      this.save().catch(() => {
        if (!removed && !saver.timer) saver.timer = setTimeout(run, RETRY_MS);
      });
    };
    // On the desktop the app keeps running when its window closes, so hiding counts as leaving.
    const leaving = () => {
      if (saver.timer) {
        clearTimeout(saver.timer);
        run();
      }
    };
    const stopListening = listenForLeaving(leaving);
    saver.timer = setTimeout(run, quietMs);
    this.saver = saver;
    return saver.remove;
  }

  /** Schedules a draft save; the promise settles with the save that covers it. */
  saveDraftSoon(): Promise<void> {
    const scope = this.scope;
    if (this.cleared.has(scope.key)) return Promise.reject(new Error(sentences.draftCleared));
    this.setStatus('saving');
    if (this.draft && !sameScope(this.draft.scope, scope)) this.dropDraft(sentences.draftChanged);
    const entry = (this.draft ??= { scope, waiters: [], quiet: null, ceiling: null });
    const fire = () => void this.writeDraft(entry);
    if (entry.quiet) clearTimeout(entry.quiet);
    entry.quiet = setTimeout(fire, DRAFT_QUIET_MS);
    entry.ceiling ??= setTimeout(fire, DRAFT_CEILING_MS);
    return new Promise<void>((resolve, reject) => entry.waiters.push({ resolve, reject }));
  }

  /** Writes a waiting draft save at once, or waits for the current write when none waits. */
  async flushDraftSave(): Promise<void> {
    if (this.draft) {
      const entry = this.draft;
      const done = new Promise<void>((resolve, reject) => entry.waiters.push({ resolve, reject }));
      await this.writeDraft(entry);
      return done;
    }
    await this.chain.catch(() => {});
  }

  /** True while a draft save waits to be written. */
  draftSaveWaiting(): boolean {
    return this.draft !== null;
  }

  private async writeDraft(entry: DraftEntry): Promise<void> {
    if (this.draft !== entry) return;
    // save() takes the entry over and settles its waiters.
    await this.save().catch(() => {});
  }

  private takeDraft(): Waiter[] {
    const entry = this.draft!;
    this.draft = null;
    if (entry.quiet) clearTimeout(entry.quiet);
    if (entry.ceiling) clearTimeout(entry.ceiling);
    return entry.waiters;
  }

  private dropDraft(sentence: string): void {
    for (const w of this.takeDraft()) w.reject(new Error(sentence));
  }

  /** Removes the current workspace's saved copy; later draft saves for it are refused. */
  async clearWorkspace(): Promise<void> {
    const scope = this.scope;
    if (this.draft && sameScope(this.draft.scope, scope)) this.dropDraft(sentences.draftCleared);
    this.cleared.add(scope.key);
    const clear = this.chain.catch(() => {}).then(() => this.backend.clear(scope));
    this.chain = clear;
    await clear;
  }

  // ---- Loading ----

  /** The saved document's text for the current scope, or null; throws a sentence for the person. */
  load(): Promise<string | null> {
    this.loading ??= this.open().finally(() => {
      this.loading = null;
    });
    return this.loading;
  }

  private async open(): Promise<string | null> {
    const scope = this.scope;
    let text = await this.readCurrent(scope);

    if (text === null && !scope.local) {
      const legacy = (await this.backend.read(LEGACY)).value;
      if (legacy !== null && validStore(legacy)) {
        if (mayMigrateWorkspace(legacy, scope)) {
          const doc = JSON.parse(legacy) as Record<string, unknown>;
          doc.apiOrigin = scope.base;
          doc.legacyMigrationPending = true;
          text = JSON.stringify(doc);
          await this.write(scope, text);
        } else if (typeof (JSON.parse(legacy) as Record<string, unknown>).apiOrigin !== 'string') {
          this.device?.setItem(QUARANTINE_MARK, 'true');
          this.legacyNotice = sentences.quarantineNotice;
        }
      }
    }
    if (text === null) return null;
    if (!validStore(text)) throw new Error(sentences.unreadable);
    let doc = JSON.parse(text) as Record<string, unknown>;

    if (scope.local) {
      const origin = doc.apiOrigin;
      const accountDocument =
        (typeof origin === 'string' && !isLoopback(origin)) || (origin === undefined && this.quarantined());
      if (accountDocument) {
        this.legacyNotice = sentences.accountKeptNotice;
        throw new Error(sentences.accountNotLocal);
      }
    }
    if (doc.version !== 1) throw new Error(sentences.otherVersion);

    if (doc.legacyMigrationPending === true) {
      const back = (await this.backend.read(scope)).value;
      if (back !== text) throw new Error(sentences.migrationUnverified);
      await this.backend.clear(LEGACY);
      delete doc.legacyMigrationPending;
      text = JSON.stringify(doc);
      // A normal write moves the previous main copy into the shell's backup,
      // so the second write leaves both copies without the flag.
      await this.write(scope, text);
      if (this.backend.kind === 'shell') await this.write(scope, text);
    }
    if (doc.privacyCleanupPending === true) {
      // The flag makes the shell replace its backup as well, so no older copy
      // still holds what was redacted; this happens before anything is shown.
      await this.write(scope, text);
      await this.write(scope, text);
      doc = { ...doc, privacyCleanupPending: false };
      text = JSON.stringify(doc);
    }
    return text;
  }

  private async readCurrent(scope: WorkspaceScope): Promise<string | null> {
    const files = this.legacyFiles;
    const secureRead = async () => {
      const read = await this.backend.read(scope);
      if (read.recovered) this.announce(STORAGE_RECOVERED_EVENT);
      return read.value;
    };
    if (this.backend.kind !== 'shell' || !files || !scope.local || this.quarantined()) return secureRead();
    return migrateSecureValue({
      secureRead,
      secureWrite: (value) => this.write(scope, value),
      legacyRead: () => recoverStore((name) => files.read(name)),
      legacyRemove: async () => {
        for (const name of LEGACY_REMOVALS) await files.remove(name);
      },
      valid: (value) => validStore(value) && (JSON.parse(value) as { version?: unknown }).version === 1,
    });
  }

  private write(at: Location, text: string): Promise<void> {
    const write = this.chain.catch(() => {}).then(() => this.backend.write(at, text));
    this.chain = write;
    return write;
  }

  /**
   * Loads the saved workspace into the store (or marks it hydrated when nothing
   * is saved); true when there was a saved workspace.
   */
  async openInto(): Promise<boolean> {
    const text = await this.load();
    if (text === null) {
      this.store.markHydrated();
      return false;
    }
    this.store.hydrate(text);
    // Loading dropped saved work the person may no longer read, yet the main
    // copy and the shell's backup still hold it. Like a document that carries
    // the flag, write twice with it before anything is shown, so every copy is
    // replaced, then drop the flag.
    if (this.store.get<{ privacyCleanupPending?: boolean }>(['privacyCleanupPending']).privacyCleanupPending === true) {
      await this.save();
      await this.save();
      this.store.set({ privacyCleanupPending: false });
    }
    return true;
  }
}

function sameScope(a: WorkspaceScope, b: WorkspaceScope): boolean {
  return a.key === b.key && a.namespace === b.namespace;
}

function isLoopback(base: string): boolean {
  try {
    const host = new URL(base).hostname;
    return host === 'localhost' || host === '127.0.0.1' || host === '[::1]';
  } catch {
    return false;
  }
}

/** Calls `leave` when the page hides or unloads; returns a function that stops listening. */
function listenForLeaving(leave: () => void): () => void {
  if (typeof window === 'undefined' || typeof document === 'undefined') return () => {};
  const onVisibility = () => {
    if (document.visibilityState === 'hidden') leave();
  };
  document.addEventListener('visibilitychange', onVisibility);
  window.addEventListener('pagehide', leave);
  window.addEventListener('beforeunload', leave);
  return () => {
    document.removeEventListener('visibilitychange', onVisibility);
    window.removeEventListener('pagehide', leave);
    window.removeEventListener('beforeunload', leave);
  };
}

/** Writes a waiting draft save at once when the page hides or closes, so the last word typed is kept. */
export function flushDraftsWhenLeaving(persistence: Persistence): () => void {
  return listenForLeaving(() => {
    if (persistence.draftSaveWaiting()) void persistence.flushDraftSave().catch(() => {});
  });
}

/**
 * Writes waiting draft saves when the page hides, and asks the person to
 * confirm leaving while drafts wait or the status is not `saved`.
 */
export function guardDrafts(persistence: Persistence): () => void {
  if (typeof window === 'undefined' || typeof document === 'undefined') return () => {};
  const onVisibility = () => {
    if (document.visibilityState === 'hidden' && persistence.draftSaveWaiting()) void persistence.flushDraftSave().catch(() => {});
  };
  const onBeforeUnload = (event: BeforeUnloadEvent) => {
    const waiting = persistence.draftSaveWaiting();
    if (waiting) void persistence.flushDraftSave().catch(() => {});
    if (waiting || persistence.getStorageStatus() !== 'saved') event.preventDefault();
  };
  document.addEventListener('visibilitychange', onVisibility);
  window.addEventListener('beforeunload', onBeforeUnload);
  return () => {
    document.removeEventListener('visibilitychange', onVisibility);
    window.removeEventListener('beforeunload', onBeforeUnload);
  };
}
