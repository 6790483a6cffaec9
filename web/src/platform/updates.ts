// The page's side of the shell's updater: the address and key the shell
// carries (placed before the page's scripts), the rule that decides whether
// they may be used at all, and the updater's operations. Outside the shell
// there are no settings and nothing is ever checked.
import { inShell, invoke } from './bridge.ts';
import type { UpdateSettings } from './config.ts';

/** The product's own domain: the update address must be on it or one of its subdomains. */
export const PRODUCT_DOMAIN = 'veltrin.com';

const KEY_COMMENT = 'untrusted comment: minisign public key';
// A line break, the minisign Ed25519 key tag ("Ed" encodes to "RW"), then the rest of the key.
const KEY_LINE = /\nRW[A-Za-z0-9+/]{50,}/;

/** The manifest address and the base64 key text the shell was built with, or null outside the shell. */
export function shellUpdateSettings(): UpdateSettings | null {
  if (typeof window === 'undefined' || !inShell()) return null;
  return window.__veltrinShellConfig?.updates ?? null;
}

/**
 * True only for an https address on the product domain (or a subdomain of it)
 * without user name or password, and a key text that decodes to a minisign
 * public key file. Any parse or decode error gives false.
 */
export function updateConfigurationAllowed(address: unknown, key: unknown): boolean {
  if (typeof address !== 'string' || typeof key !== 'string') return false;
  try {
    const url = new URL(address);
    const host = url.hostname.toLowerCase();
    if (url.protocol !== 'https:' || url.username !== '' || url.password !== '') return false;
    if (host !== PRODUCT_DOMAIN && !host.endsWith(`.${PRODUCT_DOMAIN}`)) return false;
    const decoded = atob(key);
    return decoded.startsWith(KEY_COMMENT) && KEY_LINE.test(decoded);
  } catch {
    return false;
  }
}

export interface FoundUpdate { version: string; notes: string; pubDate: string }

/** The shell's updater; each call rejects with the shell's sentence on failure. */
export interface Updater {
  check(): Promise<FoundUpdate | null>;
  download(): Promise<void>;
  install(): Promise<void>;
  relaunch(): Promise<void>;
}

export const shellUpdater: Updater = {
  check: () => invoke<FoundUpdate | null>('updater:check'),
  download: () => invoke<null>('updater:download').then(() => undefined),
  install: () => invoke<null>('updater:install').then(() => undefined),
  relaunch: () => invoke<null>('process:restart').then(() => undefined),
};
