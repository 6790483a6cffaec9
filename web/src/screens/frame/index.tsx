// The frame: the one top-level view once the boot has chosen the workspace.
// It loads the saved workspace, asks once whether the server is reachable
// (and with a session loads the company from it, see connection.ts),
// chooses the whole-window screen on every render (a rule of the core), tells
// the shell `ready` at the first meaningful paint, runs the 30-second clock,
// and shows the storage layer's notices, the update notice and the cover while
// an update installs.
import { useEffect, useMemo, useRef, useState } from 'preact/hooks';
import { copy } from '../../copy/index.ts';
import { chooseScreen } from '../../core/frame.ts';
import { onOpenBox, signalReady } from '../../platform/index.ts';
import {
  STORAGE_ERROR_EVENT,
  STORAGE_RECOVERED_EVENT,
  type PageStore,
  type Persistence,
  type WorkspaceScope,
} from '../../state/index.ts';
import { checkServer, type ServerCheck } from './connection.ts';
import { installFocusStack } from './focus-stack.ts';
import { Feedback } from './feedback.ts';
import { useClock, useRevision } from './hooks.ts';
import { loadSetupInterview, useSeam, type SetupInterviewProps } from './seams.ts';
import { FIRST_SCREEN_GRACE_MS } from './timing.ts';
import { useUpdateInstalling } from './update.ts';
import { UpdateNotice } from './update-notice.tsx';
import { workspaceChangesPaused } from './updates.ts';
import { BoxOverlay } from './overlays.tsx';
import type { FrameMemory } from './navigation.ts';
import { OpeningScreen } from './opening.tsx';
import { SignInScreen } from './sign-in.tsx';
import { Workspace, type Me } from './workspace.tsx';

export { setUpdateInstalling } from './update.ts';
export { frameMemory, type FrameMemory } from './navigation.ts';
export { useFrameOperations, Refused, type FrameOperations } from './operations.ts';

export interface FrameProps {
  store: PageStore;
  persistence: Persistence;
  scope: WorkspaceScope;
  memory: FrameMemory;
}

type Load = { state: 'loading' } | { state: 'loaded' } | { state: 'failed'; message: string };

export function Frame({ store, persistence, scope, memory }: FrameProps) {
  const revision = useRevision(store);
  const [load, setLoad] = useState<Load>({ state: 'loading' });
  const [server, setServer] = useState<ServerCheck>({ answered: false, reachable: false, providers: null });
  const [feedback] = useState(() => new Feedback());
  const startedAt = useRef(Date.now());
  const [, setGraceOver] = useState(false);
  const updating = useUpdateInstalling();
  // The Box opens from the shell whatever shows; in the workspace it is the workspace's overlay.
  const [boxRequests, setBoxRequests] = useState(0);
  const [boxOpen, setBoxOpen] = useState(false);
  const [boxText, setBoxTextState] = useState(memory.boxText);
  const setBoxText = (text: string) => {
    memory.boxText = text;
    setBoxTextState(text);
  };
  const updatingNow = useRef(updating);
  updatingNow.current = updating;
  const now = useClock((at) => {
    // Snoozes come back on time even with no server to wake them.
    // While an update is prepared the workspace holds still (the wake-ups come at a later tick).
    if (!scope.local || load.state !== 'loaded' || workspaceChangesPaused()) return;
    if (store.wakeExpiredLocal(new Date(at).toISOString(), true) > 0) {
      persistence.save().catch(() => feedback.showNotice(copy.err.wokenNotSaved));
    }
  });

  // A change made since the last tick is judged by a clock at least as late as
  // the change: work delivered a moment ago is already delivered on screen.
  const viewNow = useMemo(() => Math.max(now, Date.now()), [now, revision]);

  useEffect(() => installFocusStack(), []);

  useEffect(() => {
    let live = true;
    const opened = persistence.openInto().then(
      () => {
        if (live) setLoad({ state: 'loaded' });
        return true;
      },
      (error: unknown) => {
        if (live) setLoad({ state: 'failed', message: error instanceof Error ? error.message : '' });
        return false;
      },
    );
    let stopBox: (() => void) | null = null;
    void onOpenBox(() => {
      if (updatingNow.current) return;
      setBoxRequests((n) => n + 1);
      setBoxOpen(true);
    }).then((unlisten) => (live ? (stopBox = unlisten) : unlisten()));
    // The company from the service lands on top of the saved copy, never under it;
    // nothing is fetched into a workspace that could not be read.
    void opened.then((ok) => {
      if (!ok || !live) return;
      return checkServer(scope, store, persistence, feedback, (check) => live && setServer(check));
    });
    const grace = setTimeout(() => live && setGraceOver(true), FIRST_SCREEN_GRACE_MS);
    const recovered = () => feedback.showNotice(copy.shell.storageRecovered);
    const failed = () => feedback.showNotice(copy.shell.storageError);
    window.addEventListener(STORAGE_RECOVERED_EVENT, recovered);
    window.addEventListener(STORAGE_ERROR_EVENT, failed);
    return () => {
      live = false;
      stopBox?.();
      clearTimeout(grace);
      window.removeEventListener(STORAGE_RECOVERED_EVENT, recovered);
      window.removeEventListener(STORAGE_ERROR_EVENT, failed);
    };
  }, []);

  // Once loaded, every change of the workspace is saved after a quiet moment.
  useEffect(() => {
    if (load.state !== 'loaded') return;
    return persistence.autosave();
  }, [load.state, revision]);

  const choice = chooseScreen({
    loadFailed: load.state === 'failed',
    serverAnswered: server.answered,
    serverReachable: server.reachable,
    local: scope.local,
    sessionPersonId: scope.session?.personId ?? null,
    now: Date.now(),
    startedAt: startedAt.current,
  });

  useEffect(() => {
    if (!choice.markIntroSeen) return;
    store.set({ seenFirstRun: true });
    persistence.save().catch(() => {});
  }, [choice.markIntroSeen]);

  // The first meaningful paint: loaded, the server check answered, no error.
  const ready = load.state === 'loaded' && server.answered;
  const signalled = useRef(false);
  useEffect(() => {
    if (!ready || signalled.current) return;
    signalled.current = true;
    requestAnimationFrame(() => signalReady());
  }, [ready]);

  const me = ready ? store.person<Me>(store.visible<{ meId: string }>(['meId']).meId) : null;

  return (
    <div class="frame" data-screen={choice.screen} data-ready={ready ? 'true' : undefined}>
      {choice.screen === 'load_error' && load.state === 'failed' && (
        <div class="center">
          <div class="card" role="alert">
            <p>{load.message || copy.err.loadFailed}</p>
            <button type="button" class="primary" onClick={() => window.location.reload()}>
              {copy.shell.tryAgain}
            </button>
          </div>
        </div>
      )}
      {choice.screen === 'sign_in' && <SignInScreen reachable={server.reachable} providers={server.providers} />}
      {choice.screen === 'opening' && (
        <OpeningScreen
          offline={store.visible<{ connectionStatus?: string }>(['connectionStatus']).connectionStatus === 'offline'}
          feedback={feedback}
        />
      )}
      {choice.screen === 'setup' && (
        <SetupSeam store={store} persistence={persistence} base={scope.base} onFinished={() => persistence.save().catch(() => {})} />
      )}
      {showsWorkspace(choice.screen) && me && (
        <Workspace
          store={store}
          persistence={persistence}
          feedback={feedback}
          revision={revision}
          now={viewNow}
          me={me}
          hasSession={scope.session !== null}
          updating={updating}
          boxRequests={boxRequests}
          boxText={boxText}
          onBoxText={setBoxText}
          memory={memory}
          base={scope.base}
        />
      )}
      {!showsWorkspace(choice.screen) && boxOpen && !updating && (
        <BoxOverlay text={boxText} onText={setBoxText} onClose={() => setBoxOpen(false)} />
      )}
      {load.state === 'loaded' && <UpdateNotice store={store} persistence={persistence} />}
      {updating && (
        <div class="update-cover" role="alertdialog" aria-label={copy.update.installing} tabIndex={-1}>
          <p>{copy.update.installing}</p>
        </div>
      )}
    </div>
  );
}

/**
 * The workspace, and the first-run screens that are not part of the page yet
 * (the introduction, the placement step, connecting the company): until they
 * are, a person who would see one of them works in the workspace.
 */
function showsWorkspace(screen: string): boolean {
  return screen === 'workspace' || screen === 'introduction' || screen === 'placement' || screen === 'connect_company';
}

/** The setup interview, when its screen is part of the page. */
function SetupSeam(props: SetupInterviewProps) {
  const Interview = useSeam(loadSetupInterview);
  return Interview ? <Interview {...props} /> : null;
}
