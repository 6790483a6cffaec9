// Bearer material (sign-in tokens, provider tickets, link grants) must leave
// the page's address before any request is made or anything renders, so it
// never reaches a log, a referrer or a screenshot. This runs synchronously,
// first thing in the page script; the sign-in flow reads what it needs from
// the returned capture, never from the address.

/** The keys whose values are bearer material wherever they appear. */
const BEARER_KEYS = ['token', 'ticket', 'grant', 'state', 'flow', 'error', 'company', 'person'] as const;
/** Of those, the ones that are bearer material on any page (the rest only on sign-in pages). */
const ALWAYS_BEARER = new Set(['token', 'ticket', 'grant']);
const SIGN_IN_PATHS = new Set(['/signin', '/join', '/desktop-sign-in']);

export interface BearerCapture {
  /** The page path the material arrived on. */
  path: string;
  /** Every removed key with its values, from the query then the fragment. */
  values: Record<string, string[]>;
}

/**
 * The address without its bearer material, and what was taken out. On a
 * sign-in page every sign-in key goes; elsewhere only tokens, tickets and
 * grants do, so ordinary parameters such as an item link's `company` stay.
 */
export function withoutBearerMaterial(address: string): { address: string; capture: BearerCapture | null } {
  const url = new URL(address);
  const signInPage = SIGN_IN_PATHS.has(url.pathname);
  const strip = BEARER_KEYS.filter((key) => signInPage || ALWAYS_BEARER.has(key));
  const values: Record<string, string[]> = {};
  const take = (params: URLSearchParams) => {
    let changed = false;
    for (const key of strip) {
      const found = params.getAll(key);
      if (found.length === 0) continue;
      (values[key] ??= []).push(...found);
      params.delete(key);
      changed = true;
    }
    return changed;
  };
  const query = new URLSearchParams(url.search);
  const fragment = new URLSearchParams(url.hash.startsWith('#') ? url.hash.slice(1) : url.hash);
  const queryChanged = take(query);
  const fragmentChanged = take(fragment);
  if (!queryChanged && !fragmentChanged) return { address, capture: null };
  const search = query.toString();
  const hash = fragment.toString();
  url.search = search ? `?${search}` : '';
  url.hash = hash ? `#${hash}` : '';
  return { address: url.href, capture: { path: url.pathname, values } };
}

let captured: BearerCapture | null = null;

/** Strips the current address in place (history.replaceState, no reload). */
export function stripBearerMaterial(): void {
  if (typeof window === 'undefined') return;
  const { address, capture } = withoutBearerMaterial(window.location.href);
  if (!capture) return;
  captured = capture;
  window.history.replaceState(window.history.state, '', address);
}

/** What the boot removed from the address, handed out once. */
export function takeBearerCapture(): BearerCapture | null {
  const capture = captured;
  captured = null;
  return capture;
}

/** Whether the boot took a sign-in return out of the address (without handing it out). */
export function bearerCaptured(): boolean {
  return captured !== null;
}
