// Typed wrappers over the core's website link detection. `start` counts
// UTF-16 code units, so it slices a JavaScript string directly.
import type { CoreModule } from './module.ts';
import { invoke } from './index.ts';

export interface FoundLink {
  start: number;
  /** The link as written, trimmed of trailing punctuation and unbalanced brackets. */
  text: string;
  /** The address to open; null for an address carrying a user name or password. */
  href: string | null;
}

export function trimWebsite(value: string, module?: CoreModule): string {
  return invoke<string>('trimWebsite', { value }, module);
}

/** The normalised address of an absolute http(s) address without credentials, else null. */
export function websiteHref(value: string, module?: CoreModule): string | null {
  return invoke<string | null>('websiteHref', { value }, module);
}

export function findWebsiteLinks(body: string, module?: CoreModule): FoundLink[] {
  return invoke<FoundLink[]>('findWebsiteLinks', { body }, module);
}

/** The first link's address without its fragment (what a preview is asked for), or null. */
export function firstWebsiteHref(body: string, module?: CoreModule): string | null {
  return invoke<string | null>('firstWebsiteHref', { body }, module);
}
