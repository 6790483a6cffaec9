// Where the service is. This build runs the local workspace beside the
// connected mode: `connectedOnly` is off, and the address is the device's
// override, else the shell's configured service, else the loopback service
// on port 8080. A build with `connectedOnly` on fixes the address and never
// reads the override.
import { shellServiceOrigin } from '../platform/index.ts';

export const CONNECTED_ONLY = false;
/** The build's own service address, when it names one. */
const BUILD_BASE: string | null = null;
export const DEFAULT_BASE = 'http://localhost:8080';
const API_OVERRIDE_KEY = 'veltrin.api';

function withoutTrailingSlash(address: string): string {
  return address.replace(/\/+$/, '');
}

/** The service address, without a trailing slash. */
export function apiBase(): string {
  if (CONNECTED_ONLY && BUILD_BASE) return withoutTrailingSlash(BUILD_BASE);
  let override: string | null = null;
  try {
    override = typeof localStorage === 'undefined' ? null : localStorage.getItem(API_OVERRIDE_KEY);
  } catch {
    override = null;
  }
  return withoutTrailingSlash(override || shellServiceOrigin() || BUILD_BASE || DEFAULT_BASE);
}
