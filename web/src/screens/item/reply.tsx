// The reply field under the conversation and "Copy for AI" beside it. What
// is typed is the store's reply draft for this item, saved soon like the
// Box's, so closing the page loses nothing. Enter sends; Shift+Enter starts a
// new line.
import { useEffect, useRef, useState } from 'preact/hooks';
import { copy } from '../../copy/index.ts';
import { copyForAiText } from '../../core/item.ts';
import type { PageStore, Persistence } from '../../state/index.ts';
import { CharacterCount } from '../box/character-count.tsx';
import { NeedsButton } from '../frame/needs-button.tsx';

/** How long "Copied ✓" or "Copy failed" stays on the button. */
const COPY_STATE_MS = 4000;

export interface ReplyDraftPlace {
  store: PageStore;
  persistence: Persistence;
  /** The company id and person id joined by a colon. */
  account: string;
  itemId: string;
}

function draftKey(place: ReplyDraftPlace): string {
  return `${place.account}:${place.itemId}`;
}

function savedBody(place: ReplyDraftPlace): string {
  const drafts = place.store.visible<{ replyDrafts?: Record<string, { body?: string } | null> | null }>(['replyDrafts']).replyDrafts;
  return drafts?.[draftKey(place)]?.body ?? '';
}

export function ReplyField({ place, onSend, short, canWrite, focusOnOpen = false }: {
  place: ReplyDraftPlace;
  /** Sends the text: true once sent, else the refusal to show. */
  onSend(text: string): true | string;
  short: boolean;
  canWrite: boolean;
  /** Take the focus once, when the page opens for answering (R on a queue row). */
  focusOnOpen?: boolean;
}) {
  const [text, setText] = useState(() => savedBody(place));
  const [refusal, setRefusal] = useState<string | null>(null);
  const field = useRef<HTMLTextAreaElement>(null);
  useEffect(() => {
    if (focusOnOpen) field.current?.focus();
  }, []);
  const placeholder = short ? copy.item.replyPlaceholderShort : copy.item.replyPlaceholder;
  if (!canWrite) return null;

  const keep = (next: string) => {
    const [companyId = '', personId = ''] = place.account.split(':');
    const draft = next === '' ? null : { itemId: place.itemId, companyId, personId, body: next };
    try {
      place.store.setReplyDraft(draftKey(place), draft);
      void place.persistence.saveDraftSoon().catch(() => {});
    } catch {
      // The text stays in the field; the draft is kept once the item can take it again.
    }
  };
  const change = (next: string) => {
    setText(next);
    setRefusal(null);
    keep(next);
  };
  const send = () => {
    if (text.trim() === '') return;
    const sent = onSend(text);
    if (sent !== true) {
      setRefusal(sent);
      return;
    }
    setText('');
    keep('');
  };
  return (
    <form class="item-reply" onSubmit={(event) => { event.preventDefault(); send(); }}>
      <textarea
        ref={field}
        value={text}
        placeholder={placeholder}
        aria-label={placeholder}
        rows={3}
        onInput={(e) => change((e.target as HTMLTextAreaElement).value)}
        onKeyDown={(e) => {
          if (e.key !== 'Enter' || e.shiftKey || e.altKey) return;
          // An Enter that confirms an input-method candidate never sends.
          if (e.isComposing || e.keyCode === 229) return;
          e.preventDefault();
          send();
        }}
      />
      <div class="item-reply-foot">
        <span class="hint" data-reply="keys">{copy.item.replyKeys}</span>
        <CharacterCount length={text.length} />
        {refusal && <span class="error" role="alert" data-reply="refusal">{refusal}</span>}
        <NeedsButton type="submit" missing={text.trim() === '' ? copy.item.replyNeeds : null}>{copy.item.send}</NeedsButton>
      </div>
    </form>
  );
}

export function CopyForAi({ itemId }: { itemId: string }) {
  const [state, setState] = useState<'idle' | 'copied' | 'failed'>('idle');
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(() => () => { if (timer.current) clearTimeout(timer.current); }, []);
  const show = (next: 'copied' | 'failed') => {
    setState(next);
    if (timer.current) clearTimeout(timer.current);
    timer.current = setTimeout(() => setState('idle'), COPY_STATE_MS);
  };
  const run = async () => {
    try {
      if (!navigator.clipboard) throw new Error('no clipboard');
      await navigator.clipboard.writeText(copyForAiText(itemId));
      show('copied');
    } catch {
      show('failed');
    }
  };
  const label = state === 'copied' ? copy.item.copied : state === 'failed' ? copy.item.copyFailed : copy.item.copyForAi;
  return <button type="button" class="ghost item-copy" onClick={() => void run()}>{label}</button>;
}
