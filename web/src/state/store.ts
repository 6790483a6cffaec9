// The page's handle on the store that lives in the core. The core keeps the
// state and answers every change with revisions; this handle compares them
// and tells its subscribers: `subscribe` after every update, `subscribeDrafts`
// also after draft-only updates (typing in a composer does not wake the
// queue). Views then ask for the fields they show, never the whole state.
import { invoke, type CoreModule } from '../core/index.ts';

export interface Revisions {
  revision: number;
  draftsRevision: number;
  photoCacheEpoch: number;
}

type Listener = () => void;

export class PageStore {
  private revisions: Revisions;
  private readonly listeners = new Set<Listener>();
  private readonly draftListeners = new Set<Listener>();
  private readonly photoListeners = new Set<Listener>();
  private batchDepth = 0;
  private notifiedAt: Revisions;
  // Views of one revision share one answer per field list.
  private readonly cache = new Map<string, unknown>();
  private cachedAt = -1;

  constructor(private readonly module?: CoreModule) {
    this.revisions = this.call<Revisions>('store.revision', null);
    this.notifiedAt = this.revisions;
  }

  private call<T>(method: string, arg: unknown): T {
    return invoke<T>(method, arg, this.module);
  }

  /** Runs a changing method and tells the listeners its revisions call for. */
  private change<T extends Revisions>(method: string, arg: unknown): T {
    const answer = this.call<T>(method, arg);
    this.revisions = { revision: answer.revision, draftsRevision: answer.draftsRevision, photoCacheEpoch: answer.photoCacheEpoch };
    if (this.batchDepth === 0) this.notify();
    return answer;
  }

  private notify(): void {
    const before = this.notifiedAt;
    const now = this.revisions;
    this.notifiedAt = now;
    if (now.photoCacheEpoch !== before.photoCacheEpoch) for (const l of [...this.photoListeners]) l();
    if (now.revision !== before.revision) for (const l of [...this.listeners]) l();
    if (now.draftsRevision !== before.draftsRevision) for (const l of [...this.draftListeners]) l();
  }

  get revision(): number {
    return this.revisions.revision;
  }

  get draftsRevision(): number {
    return this.revisions.draftsRevision;
  }

  subscribe(listener: Listener): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  subscribeDrafts(listener: Listener): () => void {
    this.draftListeners.add(listener);
    return () => this.draftListeners.delete(listener);
  }

  /** Told when a redaction means downloaded profile pictures must be forgotten. */
  onPhotoCacheCleared(listener: Listener): () => void {
    this.photoListeners.add(listener);
    return () => this.photoListeners.delete(listener);
  }

  /** The named fields of the visible state (what screens render). */
  visible<T = Record<string, unknown>>(fields: readonly string[]): T {
    if (this.cachedAt !== this.revisions.draftsRevision) {
      this.cache.clear();
      this.cachedAt = this.revisions.draftsRevision;
    }
    const key = fields.join(',');
    if (!this.cache.has(key)) this.cache.set(key, this.call<T>('store.visible', { fields }));
    return this.cache.get(key) as T;
  }

  /** One readable item with its events, or null: what an item's page shows. */
  item<I = Record<string, unknown>, E = Record<string, unknown>>(id: string): { item: I; events: E[] } | null {
    return this.call<{ item: I; events: E[] } | null>('store.item', { id });
  }

  /** The named fields of the raw state (for writers such as the synchroniser). */
  get<T = Record<string, unknown>>(fields: readonly string[]): T {
    return this.call<T>('store.get', { fields });
  }

  /** Runs a changing method of a screen's area (it answers with the revisions, as the store's own do). */
  run<T extends Revisions>(method: string, arg: unknown): T {
    return this.change<T>(method, arg);
  }

  configure(options: { connected?: boolean; learningNamespace?: string }): void {
    this.call('store.configure', options);
  }

  set(patch: Record<string, unknown>): void {
    this.change('store.set', patch);
  }

  /** Runs `action`; listeners hear once at the end. A throw restores the state from before and passes on. */
  batch<T>(action: () => T): T {
    this.call('store.beginBatch', null);
    this.batchDepth += 1;
    let result: T;
    try {
      result = action();
    } catch (error) {
      this.batchDepth -= 1;
      this.change('store.endBatch', { commit: false });
      throw error;
    }
    this.batchDepth -= 1;
    this.change('store.endBatch', { commit: true });
    return result;
  }

  setComposerDraft(key: string, draft: Record<string, unknown> | null): void {
    this.change('store.setComposerDraft', { key, draft });
  }

  setReplyDraft(key: string, draft: Record<string, unknown> | null): void {
    this.change('store.setReplyDraft', { key, draft });
  }

  applyItem(item: unknown, events: unknown[], undoLabel: string | null, local = true, now = Date.now()): void {
    this.change('store.applyItem', { item, events, undoLabel, local, now });
  }

  undo(now = Date.now()): void {
    this.change('store.undo', { now });
  }

  clearUndo(): void {
    this.change('store.clearUndo', null);
  }

  addItem(item: unknown, events: unknown[]): void {
    this.change('store.addItem', { item, events });
  }

  /** Merges the saved document's text into memory. */
  hydrate(text: string): void {
    this.change('store.hydrate', { text });
  }

  setUpCompany(companyName: string | null, timezone: string, people: unknown[], areas: unknown[]): void {
    this.change('store.setUpCompany', { companyName, timezone, people, areas });
  }

  markHydrated(): void {
    this.change('store.markHydrated', null);
  }

  person<T = Record<string, unknown>>(id: string | null): T | null {
    return id === null ? null : this.call<T | null>('store.person', { id });
  }

  area<T = Record<string, unknown>>(id: string | null): T | null {
    return id === null ? null : this.call<T | null>('store.area', { id });
  }

  learningScope(companyId: string): string {
    return this.call<string>('store.learningScope', { companyId });
  }

  examplesForRouting<T = unknown>(companyId: string): T[] {
    return this.call<T[]>('store.examplesForRouting', { companyId });
  }

  learnSubject(item: unknown, areaId: string, at: string): void {
    this.change('store.learnSubject', { item, areaId, at });
  }

  /** Wakes expired snoozes of a local workspace; answers how many woke. */
  wakeExpiredLocal(now: string, local: boolean): number {
    return this.change<Revisions & { woken: number }>('store.wakeExpiredLocal', { now, local }).woken;
  }

  /** The saved document's text, built in the core; throws when it would not be valid. */
  savedDocument(apiOrigin: string, now: number, cursor?: number, legacyMigrationPending = false): string {
    return this.call<string>('store.savedDocument', { apiOrigin, now, cursor, legacyMigrationPending });
  }
}
