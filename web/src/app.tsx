// The application: the boot chain that restores the session and chooses the
// workspace of its account, then the frame around that workspace. Every
// change of account reloads the page, so the scope is chosen once.
import { useEffect, useState } from 'preact/hooks';
import { copy, useLanguage } from './copy/index.ts';
import { Frame, frameMemory, type FrameMemory } from './screens/frame/index.tsx';
import { legacyStoreFiles } from './platform/legacy-files.ts';
import { pageSessions } from './service/account.ts';
import { CONNECTED_ONLY, apiBase } from './service/config.ts';
import type { Session } from './core/index.ts';
import { defaultBackend, flushDraftsWhenLeaving, PageStore, Persistence, workspaceScope, type WorkspaceScope } from './state/index.ts';

export interface OpenWorkspace {
  store: PageStore;
  persistence: Persistence;
  scope: WorkspaceScope;
  /** What the frame keeps across a rebuild in another language. */
  memory: FrameMemory;
}

/** The store, its saved copy and the workspace scope of the account signed in (or of none). */
export function openWorkspace(session: Session | null): OpenWorkspace {
  const store = new PageStore();
  const persistence = new Persistence(store, defaultBackend(), { legacyFiles: legacyStoreFiles() });
  const base = apiBase();
  const scope = workspaceScope(base, session, CONNECTED_ONLY);
  persistence.configureWorkspace(scope);
  store.configure({ connected: session !== null, learningNamespace: base });
  flushDraftsWhenLeaving(persistence);
  return { store, persistence, scope: persistence.workspace(), memory: frameMemory() };
}

/** Restores the session from the device, settles an abandoned errand, and opens that account's workspace. */
async function openSession(): Promise<OpenWorkspace> {
  const sessions = pageSessions();
  await sessions.bootstrapSession();
  await sessions.resumeIfAbandoned();
  return openWorkspace(sessions.loadSession());
}

type Boot = { state: 'opening' } | { state: 'failed'; message: string } | { state: 'open'; workspace: OpenWorkspace };

/** Runs the boot chain (again on "Try again") and then shows the frame. */
export function App({ signInReturn = false }: { signInReturn?: boolean }) {
  const language = useLanguage();
  const [boot, setBoot] = useState<Boot>({ state: 'opening' });
  const [attempt, setAttempt] = useState(0);

  useEffect(() => {
    let live = true;
    openSession().then(
      (workspace) => live && setBoot({ state: 'open', workspace }),
      (error: unknown) => live && setBoot({ state: 'failed', message: error instanceof Error ? error.message : '' }),
    );
    return () => {
      live = false;
    };
  }, [attempt]);

  if (boot.state === 'open') return <Frame key={language} {...boot.workspace} />;
  if (boot.state === 'opening') {
    return (
      <div class="frame" data-screen="booting">
        <div class="center">
          <p class="muted" role="status">{copy.session.openingSavedWork}</p>
        </div>
      </div>
    );
  }
  return (
    <div class="frame" data-screen="boot_error">
      <div class="center">
        <div class="card" role="alert">
          <p>{signInReturn ? copy.session.bootSignInFailed : copy.session.bootStorageFailed}</p>
          <p>{copy.session.bootPreserved}</p>
          <p>{boot.message || copy.session.bootPleaseRetry}</p>
          <button
            type="button"
            class="primary"
            onClick={() => {
              setBoot({ state: 'opening' });
              setAttempt((n) => n + 1);
            }}
          >
            {copy.shell.tryAgain}
          </button>
          {signInReturn && (
            <button type="button" class="ghost" onClick={() => window.location.reload()}>
              {copy.session.backToSignIn}
            </button>
          )}
        </div>
      </div>
    </div>
  );
}
