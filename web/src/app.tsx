// The application: the workspace chosen for this page load and the frame
// around it. Every change of account reloads the page, so the scope is
// chosen once.
import { useLanguage } from './copy/index.ts';
import { Frame, frameMemory, type FrameMemory } from './screens/frame/index.tsx';
import { CONNECTED_ONLY, serviceBase } from './screens/frame/config.ts';
import { legacyStoreFiles } from './platform/legacy-files.ts';
import { defaultBackend, PageStore, Persistence, workspaceScope, type WorkspaceScope } from './state/index.ts';

export interface OpenWorkspace {
  store: PageStore;
  persistence: Persistence;
  scope: WorkspaceScope;
  /** What the frame keeps across a rebuild in another language. */
  memory: FrameMemory;
}

/** The store, its saved copy and the workspace scope of this page load (no session yet in this build). */
export function openWorkspace(): OpenWorkspace {
  const store = new PageStore();
  const persistence = new Persistence(store, defaultBackend(), { legacyFiles: legacyStoreFiles() });
  const base = serviceBase();
  const scope = workspaceScope(base, null, CONNECTED_ONLY);
  persistence.configureWorkspace(scope);
  store.configure({ connected: false, learningNamespace: base });
  return { store, persistence, scope: persistence.workspace(), memory: frameMemory() };
}

/** Keyed by the language: a change rebuilds every view in the new words, the store lives on. */
export function App({ workspace }: { workspace: OpenWorkspace }) {
  const language = useLanguage();
  return <Frame key={language} {...workspace} />;
}
