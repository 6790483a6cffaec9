// Opening a website link: in the desktop shell through its `open_website`
// command (the system browser), elsewhere in a new browsing context that
// cannot reach back to this page.
import type { CoreModule } from '../core/module.ts';
import { websiteHref } from '../core/links.ts';
import { inShell, invoke } from '../platform/index.ts';

export type OpenOutcome = 'opened' | 'failed' | 'ignored';

/** What opening needs from its surroundings; the defaults are the page's own. */
export interface Opener {
  inShell(): boolean;
  openInShell(url: string): Promise<unknown>;
  openWindow(url: string): void;
}

export const pageOpener: Opener = {
  inShell,
  openInShell: (url) => invoke('open_website', { url }),
  openWindow: (url) => {
    window.open(url, '_blank', 'noopener,noreferrer');
  },
};

/**
 * Opens `address` when it is a valid http(s) address without credentials;
 * anything else is ignored (the click does nothing). 'failed' means the shell
 * refused or could not start the browser: show the failure next to the link.
 */
export async function openWebsiteLink(
  address: string,
  opener: Opener = pageOpener,
  module?: CoreModule,
): Promise<OpenOutcome> {
  const href = websiteHref(address, module);
  if (href === null) return 'ignored';
  if (!opener.inShell()) {
    opener.openWindow(href);
    return 'opened';
  }
  try {
    await opener.openInShell(href);
    return 'opened';
  } catch {
    return 'failed';
  }
}
