// The page's one door to the service: how a request is signed and sent, and
// how a refusal becomes an `ApiError` with words a person can read. What a
// status means is the core's rule (`answerFailure`); the fallback sentences
// come from the words table, read when the error is made so they follow the
// language. `request` has no time-out and no retry of its own: retries belong
// to the outbox, and only the named calls below carry a time-out. Bearer
// material travels only in the `authorization` header, never in an address.
import { copy } from '../copy/index.ts';
import { answerFailure, downloadPlan as planDownload, type FailureKind } from '../core/index.ts';
import { phoneShell } from '../platform/phone.ts';
import { platform } from '../platform/index.ts';
import { apiBase } from './config.ts';

export class ApiError extends Error {
  constructor(
    message: string,
    /** The answer's HTTP status; 0 when no answer came. */
    readonly status: number,
    readonly kind: FailureKind = 'refused',
  ) {
    super(message);
    this.name = 'ApiError';
  }
}

/** The one word the service counts work by: never the user agent. */
export function clientName(): string {
  if (platform.isDesktop || platform.isMobileApp) return platform.name;
  if (typeof window === 'undefined') return 'web';
  const coarse = typeof window.matchMedia === 'function' && window.matchMedia('(pointer: coarse)').matches;
  return coarse && window.innerWidth <= 760 ? 'web_phone' : 'web';
}

export interface RequestOptions {
  method?: string;
  /** A JSON text, passed unchanged. */
  body?: string;
  signal?: AbortSignal;
}

interface Transport {
  headers: Record<string, string>;
  body?: BodyInit;
  /** The sentence when the service gives none of its own. */
  fallback: () => string;
}

function readJson(text: string): unknown {
  try {
    return JSON.parse(text);
  } catch {
    // An answer that does not parse counts as null.
    return null;
  }
}

/** The caller's own cancel passes through as it is; every other failure to get an answer is transient. */
async function fetchOrFail(url: string, init: RequestInit, fallback: () => string): Promise<Response> {
  try {
    return await fetch(url, { ...init, credentials: 'omit' });
  } catch (error) {
    if (init.signal?.aborted && !(init.signal.reason instanceof DOMException && init.signal.reason.name === 'TimeoutError'))
      throw error;
    throw new ApiError(fallback(), 0, 'transient');
  }
}

function failureOf(answer: Response, body: unknown, fallback: () => string): ApiError | null {
  const failure = answerFailure(answer.status, body);
  if (!failure) return null;
  // The phone shell offers no purchases; its 402 says so in one sentence.
  if (answer.status === 402 && phoneShell()) return new ApiError(copy.session.notAvailableHere, 402, failure.kind);
  return new ApiError(failure.message ?? fallback(), answer.status, failure.kind);
}

async function send<T>(path: string, method: string, transport: Transport, token: string | undefined, signal?: AbortSignal): Promise<T> {
  const headers = { ...transport.headers };
  if (token) headers.authorization = `Bearer ${token}`;
  const answer = await fetchOrFail(`${apiBase()}${path}`, { method, headers, body: transport.body, signal }, transport.fallback);
  const body = readJson(await answer.text().catch(() => ''));
  const failure = failureOf(answer, body, transport.fallback);
  if (failure) throw failure;
  return body as T;
}

/** The shared JSON transport: the parsed answer, or an ApiError. */
export async function request<T = unknown>(path: string, options: RequestOptions = {}, token?: string): Promise<T> {
  const method = (options.method ?? 'GET').toUpperCase();
  if (phoneShell() && method === 'POST' && path.startsWith('/billing/'))
    throw new ApiError(copy.session.notAvailableHere, 402);
  const transport: Transport = {
    headers: { 'content-type': 'application/json', 'x-veltrin-client': clientName() },
    body: options.body,
    fallback: () => copy.session.requestFailed,
  };
  return send<T>(path, method, transport, token, options.signal);
}

/** The same transport under the name feature modules use. */
export const apiRequest = request;

/** Subject and company controls: GET without a body, POST with one, no client name, their own fallback. */
export async function controlRequest<T = unknown>(path: string, token: string, body?: unknown): Promise<T> {
  const transport: Transport = {
    headers: body === undefined ? {} : { 'content-type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
    fallback: () => copy.session.changeNotSaved,
  };
  return send<T>(path, body === undefined ? 'GET' : 'POST', transport, token);
}

export interface AttachmentRecord {
  id: string;
  itemId: string;
  filename: string;
  bytes: number;
  contentType: string;
  uploadedAt: string;
}

/**
 * Uploads one file as the request body itself (never multipart). The
 * attachment id is the outbox operation's id, so a replay is the same upload.
 */
export async function uploadAttachment(
  token: string,
  file: Blob & { name: string },
  itemId: string,
  attachmentId: string,
): Promise<AttachmentRecord> {
  const transport: Transport = {
    headers: {
      'content-type': file.type || 'application/octet-stream',
      'x-item-id': itemId,
      'x-attachment-id': attachmentId,
      'x-filename': encodeURIComponent(file.name),
    },
    body: file,
    fallback: () => copy.session.uploadFailed,
  };
  return send<AttachmentRecord>('/attachments', 'POST', transport, token);
}

async function bytesOf(path: string, token: string): Promise<Uint8Array> {
  const fallback = () => copy.session.downloadFailed;
  const headers = { authorization: `Bearer ${token}` };
  const answer = await fetchOrFail(`${apiBase()}${path}`, { headers, cache: 'no-store' }, fallback);
  if (!answer.ok) {
    const failure = failureOf(answer, readJson(await answer.text().catch(() => '')), fallback);
    throw failure ?? new ApiError(fallback(), answer.status);
  }
  return new Uint8Array(await answer.arrayBuffer());
}

/**
 * Downloads a file of the declared size: whole up to 3 MiB, else in 3 MiB
 * pieces fetched in order. Every piece must have exactly its length and the
 * total the declared size. `stillAllowed` is asked before each piece and at
 * the end; null means the account or access changed and the download stopped.
 */
export async function downloadAttachment(
  token: string,
  id: string,
  size: unknown,
  stillAllowed: () => boolean = () => true,
): Promise<Uint8Array | null> {
  const fail = () => new ApiError(copy.session.downloadFailed, 0);
  let plan: { whole: boolean; pieces: number[] };
  try {
    plan = planDownload(size);
  } catch {
    throw fail();
  }
  const parts: Uint8Array[] = [];
  for (let index = 0; index < plan.pieces.length; index++) {
    if (!stillAllowed()) return null;
    const query = plan.whole
      ? `/attachment?id=${encodeURIComponent(id)}`
      : `/attachment/chunk?id=${encodeURIComponent(id)}&index=${index}`;
    const piece = await bytesOf(query, token);
    if (piece.length !== plan.pieces[index]) throw fail();
    parts.push(piece);
  }
  if (!stillAllowed()) return null;
  const whole = new Uint8Array(plan.pieces.reduce((sum, n) => sum + n, 0));
  let at = 0;
  for (const part of parts) {
    whole.set(part, at);
    at += part.length;
  }
  return whole;
}

/** Sets (bytes) or removes (null) one's photo or the company logo. */
export async function saveImage(
  which: 'photo' | 'logo',
  token: string,
  image: Blob | null,
): Promise<unknown> {
  const transport: Transport = {
    headers: image ? { 'content-type': image.type || 'application/octet-stream' } : {},
    body: image ?? undefined,
    fallback: () => (which === 'photo' ? copy.session.photoNotSaved : copy.session.logoNotSaved),
  };
  return send(which === 'photo' ? '/profile-image' : '/company/logo', image ? 'PUT' : 'DELETE', transport, token);
}

const HEALTH_TIMEOUT_MS = 2500;
const REVOKE_TIMEOUT_MS = 5000;

/** GET /health without credentials; true only for a 2xx answer within 2.5 s. */
export async function reachable(base: string = apiBase()): Promise<boolean> {
  try {
    const answer = await fetch(`${base}/health`, {
      credentials: 'omit',
      cache: 'no-store',
      signal: AbortSignal.timeout(HEALTH_TIMEOUT_MS),
    });
    return answer.ok;
  } catch {
    return false;
  }
}

export interface Capabilities {
  transport: 'poll' | 'websocket';
  pollIntervalMs: number;
  attachments: boolean;
  maxAttachmentBytes?: number;
  routingMode?: 'deterministic' | 'external' | 'embedded-ai';
  aiRoutingAvailable?: boolean;
  aiMatchingPaused?: boolean;
  itemAssistanceAvailable?: boolean;
}

export function capabilities(token?: string): Promise<Capabilities> {
  return request<Capabilities>('/capabilities', {}, token);
}

export interface Providers {
  magicLink: boolean;
  oauth: string[];
  setupEmail?: unknown;
}

/** Which sign-in ways work here; none when the question fails. */
export async function authProviders(): Promise<Providers> {
  try {
    const answer = await request<Partial<Providers> | null>('/auth/providers');
    return {
      magicLink: answer?.magicLink === true,
      oauth: Array.isArray(answer?.oauth) ? answer.oauth.filter((p) => p === 'google' || p === 'microsoft') : [],
      setupEmail: answer?.setupEmail,
    };
  } catch {
    return { magicLink: false, oauth: [] };
  }
}

export interface CompanyMap {
  areas: unknown[];
  people: unknown[];
  settings: ({ name?: string; timezone?: string } & Record<string, unknown>) | null;
}

export function getMap(token: string, signal?: AbortSignal): Promise<CompanyMap> {
  return request<CompanyMap>('/map', { signal }, token);
}

/** Ends a session on the service (bearer = that session): 5 s at most, every failure ignored. */
export async function revokeSession(token: string): Promise<void> {
  try {
    await request('/auth/signout', { method: 'POST', signal: AbortSignal.timeout(REVOKE_TIMEOUT_MS) }, token);
  } catch {
    // A revocation never surfaces an error.
  }
}
