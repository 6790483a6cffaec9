// A page for the persistence tests: the real core (core.wasm from the
// service), the real store handle and writer, and the browser's real
// IndexedDB. It saves the way the frame does (the debounced saver installed
// anew on every change) and exposes a few steps for the test to drive.
import { instantiateCore, useCore } from '../../web/src/core/index.ts';
import { indexedDbBackend, PageStore, Persistence, workspaceScope } from '../../web/src/state/index.ts';

interface Steps {
  statuses: string[];
  loaded: boolean;
  change(patch: Record<string, unknown>): void;
  addItem(item: unknown): void;
  itemIds(): string[];
  companyName(): unknown;
}

declare global {
  interface Window {
    persistence?: Steps;
    persistenceReady?: Promise<void>;
  }
}

async function start(): Promise<void> {
  const module = await instantiateCore(fetch('/core.wasm'));
  useCore(module);
  const store = new PageStore(module);
  const persistence = new Persistence(store, indexedDbBackend());
  const statuses: string[] = [];
  window.addEventListener('veltrin-storage-status', (e) => statuses.push(String((e as CustomEvent).detail)));
  persistence.configureWorkspace(workspaceScope(location.origin, null, false));
  const text = await persistence.load();
  if (text === null) store.markHydrated();
  else store.hydrate(text);
  store.subscribe(() => persistence.autosave());
  window.persistence = {
    statuses,
    loaded: text !== null,
    change: (patch) => store.set(patch),
    addItem: (item) => store.addItem(item, []),
    itemIds: () => store.visible<{ items: { id: string }[] }>(['items']).items.map((i) => i.id),
    companyName: () => store.visible<{ companyName: unknown }>(['companyName']).companyName,
  };
}

window.persistenceReady = start();
