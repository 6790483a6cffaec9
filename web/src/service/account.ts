// This page load's account: the device's sessions for the service address,
// and the ways the current company is left (signing out, or a session the
// service has ended). Every change of company reloads the page.
import { copy } from '../copy/index.ts';
import { inShell } from '../platform/index.ts';
import { request, revokeSession } from './api.ts';
import { apiBase } from './config.ts';
import { Sessions } from './sessions.ts';
import { shellVault } from './vault.ts';

/** A sentence carried across the reload that follows the end of a session, shown once. */
const ENDED_KEY = 'veltrin.session-ended';
const SIGN_OUT_WAIT_MS = 3000;

function localDevice(): Storage | null {
  try {
    return typeof localStorage === 'undefined' ? null : localStorage;
  } catch {
    return null;
  }
}

function windowStorage(): Storage | null {
  try {
    return typeof sessionStorage === 'undefined' ? null : sessionStorage;
  } catch {
    return null;
  }
}

let sessions: Sessions | null = null;

/** The page's sessions (made once, for the service address of this load). */
export function pageSessions(): Sessions {
  sessions ??= new Sessions({
    base: apiBase(),
    vault: inShell() ? shellVault() : null,
    device: localDevice(),
    revoke: revokeSession,
  });
  return sessions;
}

/** The sentence left by a session that ended before the last reload, handed out once. */
export function takeEndedNotice(): string | null {
  const storage = windowStorage();
  const text = storage?.getItem(ENDED_KEY) ?? null;
  storage?.removeItem(ENDED_KEY);
  return text;
}

/**
 * The service said the session has ended (401): sign out of that company on
 * this device, return to another held one if any, and reload with the
 * sentence kept for the next screen. Unsent work stays in the company's saved
 * workspace. Rejects with a sentence when the vault cannot be changed.
 */
export async function endExpiredSession(): Promise<void> {
  const ours = pageSessions();
  try {
    await ours.saveSession(null);
    await ours.resumeSignIn();
  } catch {
    throw new Error(copy.session.expiredNotRemoved);
  }
  windowStorage()?.setItem(ENDED_KEY, copy.session.expired);
  window.location.reload();
}

/** "Sign out on this device": tells the service (3 s at most, failure ignored), forgets the session, reloads. */
export async function signOutHere(): Promise<void> {
  const ours = pageSessions();
  const current = ours.loadSession();
  if (current) {
    await request('/auth/signout', { method: 'POST', signal: AbortSignal.timeout(SIGN_OUT_WAIT_MS) }, current.token).catch(() => {});
  }
  await ours.saveSession(null);
  await ours.resumeSignIn();
  window.location.reload();
}

/** "Back to {company}" from the sign-in door: return to the first held company. */
export async function backToHeldCompany(): Promise<void> {
  if (await pageSessions().resumeSignIn()) window.location.reload();
}
