// Splitting a plain text around its website links, for showing it with the
// links clickable. The core finds the links; `start` counts UTF-16 code units,
// so the text is sliced as the string it is.
import type { CoreModule } from '../core/module.ts';
import { findWebsiteLinks } from '../core/links.ts';

/** A run of plain text, or a link to show with its written text. */
export type Segment = { kind: 'text'; text: string } | { kind: 'link'; text: string; href: string };

export function linkSegments(body: string, module?: CoreModule): Segment[] {
  const segments: Segment[] = [];
  let at = 0;
  for (const link of findWebsiteLinks(body, module)) {
    // A link without an address (it carries a user name or password) stays plain text.
    if (link.href === null) continue;
    if (link.start > at) segments.push({ kind: 'text', text: body.slice(at, link.start) });
    segments.push({ kind: 'link', text: link.text, href: link.href });
    at = link.start + link.text.length;
  }
  if (at < body.length) segments.push({ kind: 'text', text: body.slice(at) });
  return segments;
}
