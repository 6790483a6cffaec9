// Typed wrappers over the core's sign-in rules and its reading of the
// service's answers. The page performs the storage, requests and revocations
// these answers call for (see src/service/).
import type { CoreModule } from './module.ts';
import { invoke } from './index.ts';

export interface Session {
  token: string;
  companyId: string;
  personId: string;
  /** ISO expiry; empty when the service is the judge of it. */
  expiresAt: string;
}

export interface SignIn extends Session {
  companyName?: string;
}

/** The stored current-slot text as a valid session, else null. */
export function parseSession(text: string, module?: CoreModule): Session | null {
  return invoke('session.parse', { text }, module);
}

/** The stored list: invalid, expired and repeated entries dropped, at most five. */
export function parseSignIns(text: string, now: number = Date.now(), module?: CoreModule): SignIn[] {
  return invoke('session.parseSignIns', { text, now }, module);
}

/** The current session first (with the list's name for it), then the rest, at most five. */
export function orderedSignIns(current: Session | null, list: SignIn[], module?: CoreModule): SignIn[] {
  return invoke('session.signIns', { current, list }, module);
}

/** The list's stored text, or null when the stored list must be deleted. */
export function storedList(list: SignIn[], currentEmpty: boolean, module?: CoreModule): string | null {
  return invoke('session.storedList', { list, currentEmpty }, module);
}

export interface SignInPlan {
  /** A sixth company: refuse and revoke the new session. */
  full: boolean;
  list: SignIn[];
  /** Held tokens superseded; revoked once the list is kept. */
  replaced: string[];
  /** Waiting tokens with no room; revoked at once. */
  unfit: string[];
  /** Waiting tokens left out of the written list. */
  unstored: string[];
}

export function planSignIn(held: SignIn[], session: Session, others: SignIn[], module?: CoreModule): SignInPlan {
  return invoke('session.planSignIn', { held, session, others }, module);
}

export function withoutSignIn(list: SignIn[], companyId: string, personId: string, module?: CoreModule): SignIn[] {
  return invoke('session.without', { list, companyId, personId }, module);
}

/** The list with `name` (trimmed, at most 60 characters) on its first entry. */
export function nameFirst(list: SignIn[], name: string, module?: CoreModule): { list: SignIn[]; changed: boolean } {
  return invoke('session.nameFirst', { list, name }, module);
}

/** The asked sign-in (else the first) moved to the front; null when it is not held. */
export function pickSignIn(
  list: SignIn[],
  target: { companyId?: string; personId?: string } | undefined,
  module?: CoreModule,
): { picked: SignIn; list: SignIn[] } | null {
  return invoke('session.pick', { list, companyId: target?.companyId ?? null, personId: target?.personId ?? null }, module);
}

export type AbandonedErrand = 'nothing' | 'wait' | 'resume';

export function abandonedErrand(
  hasCurrent: boolean,
  held: number,
  adding: string | null,
  now: number = Date.now(),
  module?: CoreModule,
): AbandonedErrand {
  return invoke('session.resumeIfAbandoned', { hasCurrent, held, adding, now }, module);
}

export type FailureKind = 'expired' | 'conflict' | 'transient' | 'refused';

/** What a status means (0 = no answer at all); null for a 2xx. `message` is the service's own words. */
export function answerFailure(
  status: number,
  body: unknown,
  module?: CoreModule,
): { kind: FailureKind; message: string | null } | null {
  return invoke('api.failure', { status, body }, module);
}

/** Whole, or the exact length of each 3 MiB piece; throws for a size that is not 0..25 MiB. */
export function downloadPlan(size: unknown, module?: CoreModule): { whole: boolean; pieces: number[] } {
  return invoke('api.downloadPlan', { size }, module);
}
