// Where saved documents live. In the desktop shell they go through the
// shell's encrypted store (the page sees namespaces and text, never a file or
// a key); in a plain browser they live in IndexedDB under the workspace key.
import { inShell, invoke } from '../platform/index.ts';

/** Where one document lives: the IndexedDB key and the encrypted-store namespace. */
export interface Location {
  key: string;
  namespace: string;
}

export interface StoredValue {
  value: string | null;
  /** True when the shell restored the value from its backup copy. */
  recovered: boolean;
}

export interface StorageBackend {
  readonly kind: 'shell' | 'indexeddb';
  read(at: Location): Promise<StoredValue>;
  write(at: Location, text: string): Promise<void>;
  clear(at: Location): Promise<void>;
}

export function shellBackend(): StorageBackend {
  return {
    kind: 'shell',
    async read(at) {
      const answer = await invoke<StoredValue | null>('secure_store_read', { namespace: at.namespace });
      return { value: answer?.value ?? null, recovered: answer?.recovered === true };
    },
    async write(at, text) {
      await invoke('secure_store_write', { namespace: at.namespace, value: text });
    },
    async clear(at) {
      await invoke('secure_store_clear', { namespace: at.namespace });
    },
  };
}

const DATABASE = 'veltrin';
const VERSION = 1;
const STORE = 'kv';

function request<T>(r: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error ?? new Error('IndexedDB request failed.'));
  });
}

export function indexedDbBackend(factory: IDBFactory = indexedDB): StorageBackend {
  let opening: Promise<IDBDatabase> | null = null;
  const open = () => {
    opening ??= new Promise<IDBDatabase>((resolve, reject) => {
      const r = factory.open(DATABASE, VERSION);
      r.onupgradeneeded = () => {
        if (!r.result.objectStoreNames.contains(STORE)) r.result.createObjectStore(STORE);
      };
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => {
        opening = null;
        reject(r.error ?? new Error('IndexedDB could not be opened.'));
      };
    });
    return opening;
  };
  // A write counts once its transaction has committed, not when the put was queued.
  const run = async (mode: IDBTransactionMode, work: (store: IDBObjectStore) => IDBRequest) => {
    const db = await open();
    const tx = db.transaction(STORE, mode);
    const result = request(work(tx.objectStore(STORE)));
    await new Promise<void>((resolve, reject) => {
      tx.oncomplete = () => resolve();
      tx.onerror = () => reject(tx.error ?? new Error('IndexedDB transaction failed.'));
      tx.onabort = () => reject(tx.error ?? new Error('IndexedDB transaction was aborted.'));
    });
    return result;
  };
  return {
    kind: 'indexeddb',
    async read(at) {
      const value = await run('readonly', (s) => s.get(at.key));
      return { value: typeof value === 'string' ? value : null, recovered: false };
    },
    async write(at, text) {
      await run('readwrite', (s) => s.put(text, at.key));
    },
    async clear(at) {
      await run('readwrite', (s) => s.delete(at.key));
    },
  };
}

/** The backend of wherever the page runs. */
export function defaultBackend(): StorageBackend {
  return inShell() ? shellBackend() : indexedDbBackend();
}
