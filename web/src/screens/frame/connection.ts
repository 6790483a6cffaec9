// The frame's one conversation with the service at start: is it there, what
// does it offer, and, with a session, the company's subjects, people and
// settings from GET /map into the store. A 401 ends the session; a network
// failure only marks the store offline, and the work on screen carries on.
import { copy } from '../../copy/index.ts';
import { ApiError, authProviders, capabilities, getMap, reachable, type Capabilities, type CompanyMap, type Providers } from '../../service/api.ts';
import { endExpiredSession, pageSessions } from '../../service/account.ts';
import type { PageStore, Persistence, WorkspaceScope } from '../../state/index.ts';
import type { Feedback } from './feedback.ts';

const DEFAULT_MAX_ATTACHMENT_BYTES = 26_214_400;

export interface ServerCheck {
  answered: boolean;
  reachable: boolean;
  /** The sign-in ways the service offers (asked only without a session). */
  providers: Providers | null;
}

export function capabilityPatch(answer: Capabilities): Record<string, unknown> {
  const max = answer.maxAttachmentBytes;
  return {
    routingMode: answer.routingMode ?? null,
    aiMatchingPaused: answer.aiMatchingPaused === true,
    aiRoutingAvailable: answer.aiRoutingAvailable === true,
    attachmentCapability: {
      enabled: answer.attachments !== false,
      maxBytes: typeof max === 'number' && Number.isFinite(max) && max > 0 ? max : DEFAULT_MAX_ATTACHMENT_BYTES,
    },
  };
}

/** The map's subjects and people, and with settings the company's name and time zone; the session's person is me. */
export function mapPatch(answer: CompanyMap, personId: string): Record<string, unknown> {
  const patch: Record<string, unknown> = {
    areas: Array.isArray(answer.areas) ? answer.areas : [],
    people: Array.isArray(answer.people) ? answer.people : [],
    meId: personId,
  };
  const settings = answer.settings;
  if (settings && typeof settings === 'object') {
    patch.settings = settings;
    if (typeof settings.timezone === 'string') patch.timezone = settings.timezone;
    if (typeof settings.name === 'string') patch.companyName = settings.name;
  }
  return patch;
}

/**
 * Asks the service once. Resolves with what the frame shows before the
 * workspace (reachable, sign-in ways); with a session it then loads the map.
 */
export async function checkServer(
  scope: WorkspaceScope,
  store: PageStore,
  persistence: Persistence,
  feedback: Feedback,
  answered: (check: ServerCheck) => void,
): Promise<void> {
  const session = scope.session;
  const up = await reachable(scope.base);
  if (!up) {
    if (session) store.set({ connectionStatus: 'offline' });
    answered({ answered: true, reachable: false, providers: null });
    return;
  }
  const [offered, providers] = await Promise.all([
    capabilities(session?.token).catch(() => null),
    session ? Promise.resolve(null) : authProviders(),
  ]);
  if (offered) store.set(capabilityPatch(offered));
  answered({ answered: true, reachable: true, providers });
  if (session) await loadCompany(session.token, session.personId, store, persistence, feedback);
}

/** GET /map into the store; the expired, offline and refused answers each handled where the person is. */
export async function loadCompany(
  token: string,
  personId: string,
  store: PageStore,
  persistence: Persistence,
  feedback: Feedback,
): Promise<void> {
  try {
    const map = await getMap(token);
    store.set({ ...mapPatch(map, personId), connectionStatus: 'online' });
    await persistence.save().catch(() => {});
    const name = store.visible<{ companyName?: string | null }>(['companyName']).companyName;
    if (typeof name === 'string') await pageSessions().nameCurrentSignIn(name).catch(() => {});
  } catch (error) {
    if (!(error instanceof ApiError)) {
      feedback.showNotice(error instanceof Error && error.message ? error.message : copy.session.requestFailed);
      return;
    }
    if (error.kind === 'expired') {
      await sessionEnded(persistence, feedback);
    } else if (error.kind === 'transient') {
      store.set({ connectionStatus: 'offline' });
    } else {
      feedback.showNotice(error.message);
    }
  }
}

/** The session has ended: say so, keep the unsent work saved, sign out of this company and reload. */
export async function sessionEnded(persistence: Persistence, feedback: Feedback): Promise<void> {
  feedback.showNotice(copy.session.expired);
  await persistence.save().catch(() => {});
  await endExpiredSession().catch((error: unknown) => {
    feedback.showNotice(error instanceof Error ? error.message : copy.session.expiredNotRemoved);
  });
}
