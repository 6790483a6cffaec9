// A plain text shown with its website links clickable. A link the shell could
// not open gets the failure sentence right after it, where the person looked.
import { useState } from 'preact/hooks';
import { copy } from '../copy/index.ts';
import { linkSegments } from './segments.ts';
import { openWebsiteLink, pageOpener, type Opener } from './open.ts';

export function LinkedText({ text, opener = pageOpener }: { text: string; opener?: Opener }) {
  const [failedAt, setFailedAt] = useState<number | null>(null);
  return (
    <>
      {linkSegments(text).map((segment, index) => {
        if (segment.kind === 'text') return segment.text;
        const open = async (event: MouseEvent) => {
          event.preventDefault();
          const outcome = await openWebsiteLink(segment.href, opener);
          setFailedAt(outcome === 'failed' ? index : null);
        };
        return (
          <span key={index} class="website-link">
            <a href={segment.href} target="_blank" rel="noopener noreferrer" onClick={open}>
              {segment.text}
            </a>
            {failedAt === index && (
              <span class="website-link-failure" role="status">
                {' '}
                {copy.items.linkOpenFailed}
              </span>
            )}
          </span>
        );
      })}
    </>
  );
}
