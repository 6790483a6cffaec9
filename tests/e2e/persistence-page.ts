// A page for the persistence tests: the real core (core.wasm as the page
// serves it), the real store handle and writer, and the real storage of
// wherever it runs: IndexedDB in a browser, the shell's encrypted store
// through the bridge in the desktop app. It saves the way the frame does (the
// debounced saver installed anew on every change) and exposes a few steps for
// the test to drive.
import { instantiateCore, useCore } from '../../web/src/core/index.ts';
import { defaultBackend, PageStore, Persistence, workspaceScope } from '../../web/src/state/index.ts';
import { listen } from '../../web/src/platform/index.ts';

interface Steps {
  statuses: string[];
  loaded: boolean;
  backend: string;
  change(patch: Record<string, unknown>): void;
  addItem(item: unknown): void;
  /** Writes `text` as the saved workspace, past the store (as an older run of the app left it). */
  writeSaved(text: string): Promise<void>;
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
  // In the app this page is injected beside the app's own bundle, whose
  // bridge receiver would take the answers meant for this one's calls. This
  // bundle's receiver takes the slot at once (listening installs it), before
  // the app's next save could put its own back.
  delete window.__veltrinShell;
  listen('veltrin-persistence-page', () => {});
  const module = await instantiateCore(fetch(new URL('/core.wasm', location.href)));
  useCore(module);
  const store = new PageStore(module);
  const backend = defaultBackend();
  const persistence = new Persistence(store, backend);
  const statuses: string[] = [];
  window.addEventListener('veltrin-storage-status', (e) => statuses.push(String((e as CustomEvent).detail)));
  // The local workspace of the loopback service address, as before sign-in in a local build.
  persistence.configureWorkspace(workspaceScope('http://localhost:8080', null, false));
  const loaded = await persistence.openInto();
  store.subscribe(() => persistence.autosave());
  window.persistence = {
    statuses,
    loaded,
    backend: backend.kind,
    change: (patch) => store.set(patch),
    addItem: (item) => store.addItem(item, []),
    writeSaved: (text) => backend.write(persistence.workspace(), text),
    itemIds: () => store.visible<{ items: { id: string }[] }>(['items']).items.map((i) => i.id),
    companyName: () => store.visible<{ companyName: unknown }>(['companyName']).companyName,
  };
}

window.persistenceReady = start();
