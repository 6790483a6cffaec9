// Shared by the state tests: a fresh core (core.wasm from the build tree, as
// the page runs it) and a small company to put in its store.
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { instantiateCore, useCore, type CoreModule } from '../../src/core/index.ts';
import type { Location, StorageBackend, StoredValue } from '../../src/state/backend.ts';

const root = resolve(import.meta.dirname, '..', '..', '..');
const wasmBuild = process.env.VELTRIN_WASM_BUILD ?? join(root, 'build', 'wasm');
const wasm = readFileSync(join(wasmBuild, 'core', 'core.wasm'));

export async function freshCore(): Promise<CoreModule> {
  const module = await instantiateCore(wasm);
  useCore(module);
  return module;
}

export const now = Date.parse('2025-03-10T12:00:00.000Z');

export function person(id: string, extra: Record<string, unknown> = {}) {
  return { id, companyId: 'c_1', name: `Person ${id}`, email: `${id}@example.com`, role: null, isAdmin: false, deactivatedAt: null, ...extra };
}

export function area(id: string, owner: string) {
  return { id, companyId: 'c_1', name: `Subject ${id}`, aliases: [], ownerId: owner, ownerIds: [owner], fallbackId: null, archivedAt: null };
}

export function item(id: string, areaId: string, extra: Record<string, unknown> = {}) {
  const at = new Date(now - 86_400_000).toISOString();
  return {
    id, companyId: 'c_1', type: 'request', body: `Work ${id}`, senderId: 'p_bo', ownerId: null, areaId, fallbackOwnerId: null,
    state: 'open', dueAt: null, dueIsInferred: false, urgent: false, deliverAt: at, deliveredAt: null, closedAt: null,
    outcome: null, snoozedUntil: null, hasSnoozed: false, hasReopened: false, routingId: null, watcherIds: [], version: 1,
    createdAt: at, updatedAt: at, ...extra,
  };
}

export const company = {
  meId: 'p_me',
  companyName: 'Acme',
  hydrated: true,
  people: [person('p_me'), person('p_bo')],
  areas: [area('a_1', 'p_bo'), area('a_2', 'p_me')],
  items: [item('i_1', 'a_1'), item('i_2', 'a_2')],
  events: [],
};

/**
 * Storage kept in memory for the writer's own rules (ordering, retries,
 * migration steps), with hooks to hold or fail a write on demand. The real
 * IndexedDB and the shell's encrypted store are exercised end to end.
 */
export class MemoryBackend implements StorageBackend {
  readonly kind: 'shell' | 'indexeddb';
  readonly values = new Map<string, string>();
  readonly writes: { key: string; text: string }[] = [];
  readonly clears: string[] = [];
  failWrites = 0;
  holdNext: Promise<void> | null = null;
  recovered = false;
  /** Rewrites what a read returns, to stand for storage that does not read back what it took. */
  readBack: ((key: string, value: string | null) => string | null) | null = null;

  constructor(kind: 'shell' | 'indexeddb' = 'indexeddb') {
    this.kind = kind;
  }

  private where(at: Location): string {
    return this.kind === 'shell' ? at.namespace : at.key;
  }

  async read(at: Location): Promise<StoredValue> {
    const key = this.where(at);
    const value = this.values.get(key) ?? null;
    return { value: this.readBack ? this.readBack(key, value) : value, recovered: this.recovered };
  }

  async write(at: Location, text: string): Promise<void> {
    const hold = this.holdNext;
    this.holdNext = null;
    if (hold) await hold;
    if (this.failWrites > 0) {
      this.failWrites -= 1;
      throw new Error('The disk is full.');
    }
    this.values.set(this.where(at), text);
    this.writes.push({ key: this.where(at), text });
  }

  async clear(at: Location): Promise<void> {
    this.values.delete(this.where(at));
    this.clears.push(this.where(at));
  }
}

export function sleep(ms: number): Promise<void> {
  return new Promise((r) => setTimeout(r, ms));
}
