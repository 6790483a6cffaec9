// Application updates as the page runs them: when to check, what is held,
// and the state the frame's notice draws. The shell fetches, verifies and
// installs (platform/updates.ts); this module decides when, and never lets a
// check and an install overlap. Check and download failures are silent (the
// state goes back to `idle` and the next check tries again); install failures
// are shown next to the button, and the downloaded update is kept.
import { copy } from '../../copy/index.ts';
import {
  inShell,
  shellUpdater,
  shellUpdateSettings,
  updateConfigurationAllowed,
  type FoundUpdate,
  type Updater,
} from '../../platform/index.ts';
import type { PageStore, Persistence } from '../../state/index.ts';
import { setUpdateInstalling } from './update.ts';

export type UpdateState =
  | { status: 'idle' }
  | { status: 'downloading'; version: string }
  | { status: 'ready'; version: string; error?: string }
  | { status: 'installing'; version: string }
  | { status: 'installed'; version: string };

export type ReportUpdate = (state: UpdateState) => void;

export const CHECK_INTERVAL_MS = 6 * 60 * 60 * 1000;
export const FOCUS_CHECK_GAP_MS = 15 * 60 * 1000;

/** What the module needs from its surroundings; the page uses the shell's. */
export interface UpdateHost {
  updater: Updater;
  /** True in the desktop shell with an allowed address and key. */
  configured: boolean;
  now(): number;
  window: Pick<Window, 'addEventListener' | 'removeEventListener'> | null;
}

// ---- Pausing what changes the workspace ----

let pauses = 0;

/**
 * Holds back the frame's own changes to the workspace (the clock's wake-ups)
 * while an update is prepared; the returned function lets them run again.
 */
export function pauseWorkspaceChanges(): () => void {
  pauses += 1;
  let resumed = false;
  return () => {
    if (resumed) return;
    resumed = true;
    pauses -= 1;
  };
}

export function workspaceChangesPaused(): boolean {
  return pauses > 0;
}

/**
 * Flushes a waiting draft save, saves the workspace and confirms nothing
 * changed meanwhile. The frame's own changes are paused for the whole
 * preparation, so a change that lands meanwhile is the person's; the pause
 * is lifted again on failure, or by the returned function once the install
 * has ended.
 */
export async function prepareForUpdate(store: PageStore, persistence: Persistence): Promise<() => void> {
  const resume = pauseWorkspaceChanges();
  try {
    await persistence.flushDraftSave();
    const before = store.revision;
    await persistence.save();
    if (store.revision !== before) throw new Error(copy.update.workChanged);
    return resume;
  } catch (error) {
    resume();
    throw error;
  }
}

// ---- The updates module ----

export class Updates {
  private available: FoundUpdate | null = null;
  private checking = false;
  private installing = false;
  // Set once an install succeeded: the installed version starts at the next
  // restart, and until then no check runs (it would find the same release).
  private installedVersion: string | null = null;
  private last: UpdateState = { status: 'idle' };
  private lastCheck = 0;

  constructor(private readonly host: UpdateHost) {}

  /** The last state reported, for a notice drawn again after a rebuild. */
  state(): UpdateState {
    return this.last;
  }

  isUpdateInstalling(): boolean {
    return this.installing;
  }

  /** Checks now, every 6 hours, and on focus 15 minutes after the last check; returns a stop function. */
  watchForUpdates(report: ReportUpdate): () => void {
    const { configured, window: target } = this.host;
    if (!configured) return () => {};
    const run = () => {
      this.lastCheck = this.host.now();
      void this.checkForUpdate(report);
    };
    run();
    const timer = setInterval(run, CHECK_INTERVAL_MS);
    const focused = () => {
      if (this.host.now() - this.lastCheck >= FOCUS_CHECK_GAP_MS) run();
    };
    target?.addEventListener('focus', focused);
    return () => {
      clearInterval(timer);
      target?.removeEventListener('focus', focused);
    };
  }

  async checkForUpdate(report: ReportUpdate): Promise<void> {
    if (!this.host.configured || this.checking || this.installing || this.available || this.installedVersion) return;
    this.checking = true;
    try {
      const found = await this.host.updater.check();
      if (!found) return;
      this.report(report, { status: 'downloading', version: found.version });
      await this.host.updater.download();
      this.available = found;
      this.report(report, { status: 'ready', version: found.version });
    } catch {
      this.report(report, { status: 'idle' });
    } finally {
      this.checking = false;
    }
  }

  /** For the "Install update" button: prepares (saves the work), installs, reports. */
  async installAvailableUpdate(beforeInstall: () => Promise<(() => void) | void>, report: ReportUpdate): Promise<void> {
    const update = this.available;
    if (!update || this.installing) return;
    this.installing = true;
    setUpdateInstalling(true);
    let resume: (() => void) | void = undefined;
    try {
      this.report(report, { status: 'installing', version: update.version });
      try {
        resume = await beforeInstall();
      } catch (error) {
        const message = error instanceof Error && error.message ? error.message : copy.update.installFailed;
        this.report(report, { status: 'ready', version: update.version, error: message });
        return;
      }
      try {
        await this.host.updater.install();
      } catch {
        // The shell's reasons are for the log of a developer; the person reads the one sentence.
        this.report(report, { status: 'ready', version: update.version, error: copy.update.installFailed });
        return;
      }
      this.available = null;
      this.installedVersion = update.version;
      this.report(report, { status: 'installed', version: update.version });
    } finally {
      resume?.();
      this.installing = false;
      setUpdateInstalling(false);
    }
  }

  /** Restarts the app (meaningful after `installed`). */
  relaunchApp(): Promise<void> {
    return this.host.updater.relaunch();
  }

  private report(report: ReportUpdate, state: UpdateState): void {
    this.last = state;
    report(state);
  }
}

function pageHost(): UpdateHost {
  const settings = shellUpdateSettings();
  return {
    updater: shellUpdater,
    // Decided once, at load: a build without real settings never checks.
    configured: inShell() && settings !== null && updateConfigurationAllowed(settings.endpoint, settings.publicKey),
    now: Date.now,
    window: typeof window === 'undefined' ? null : window,
  };
}

const updates = new Updates(pageHost());

export const watchForUpdates = (report: ReportUpdate) => updates.watchForUpdates(report);
export const checkForUpdate = (report: ReportUpdate) => updates.checkForUpdate(report);
export const installAvailableUpdate = (beforeInstall: () => Promise<(() => void) | void>, report: ReportUpdate) =>
  updates.installAvailableUpdate(beforeInstall, report);
export const relaunchApp = () => updates.relaunchApp();
export const isUpdateInstalling = () => updates.isUpdateInstalling();
export const currentUpdateState = () => updates.state();
