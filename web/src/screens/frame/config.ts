// The build's service settings as the frame reads them. This build runs the
// local workspace: `connectedOnly` is off, and the service address is the
// device's override, else the shell's configured service, else the loopback
// service on port 8080.
import { shellServiceOrigin } from '../../platform/index.ts';

export const CONNECTED_ONLY = false;
export const DEFAULT_BASE = 'http://localhost:8080';
const API_OVERRIDE_KEY = 'veltrin.api';
const REACHABILITY_TIMEOUT_MS = 2500;

export function serviceBase(): string {
  let override: string | null = null;
  try {
    override = typeof localStorage === 'undefined' ? null : localStorage.getItem(API_OVERRIDE_KEY);
  } catch {
    override = null;
  }
  return override || shellServiceOrigin() || DEFAULT_BASE;
}

/** GET /health without credentials; true only for a 2xx answer within 2.5 s. */
export async function reachable(base: string): Promise<boolean> {
  try {
    const answer = await fetch(new URL('/health', base), {
      credentials: 'omit',
      cache: 'no-store',
      signal: AbortSignal.timeout(REACHABILITY_TIMEOUT_MS),
    });
    return answer.ok;
  } catch {
    return false;
  }
}
