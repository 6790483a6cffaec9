// The reply field under the conversation and "Copy for AI" beside it.
import { useEffect, useRef, useState } from 'preact/hooks';
import { copy } from '../../copy/index.ts';
import { copyForAiText } from '../../core/item.ts';

/** How long "Copied ✓" or "Copy failed" stays on the button. */
const COPY_STATE_MS = 4000;

export function ReplyField({ onSend, short, canWrite, focusOnOpen = false }: {
  onSend(text: string): boolean;
  short: boolean;
  canWrite: boolean;
  /** Take the focus once, when the page opens for answering (R on a queue row). */
  focusOnOpen?: boolean;
}) {
  const [text, setText] = useState('');
  const field = useRef<HTMLTextAreaElement>(null);
  useEffect(() => {
    if (focusOnOpen) field.current?.focus();
  }, []);
  const placeholder = short ? copy.item.replyPlaceholderShort : copy.item.replyPlaceholder;
  if (!canWrite) return null;
  const send = () => {
    if (text.trim() === '') return;
    if (onSend(text)) setText('');
  };
  return (
    <form class="item-reply" onSubmit={(event) => { event.preventDefault(); send(); }}>
      <textarea
        ref={field}
        value={text}
        placeholder={placeholder}
        aria-label={placeholder}
        rows={3}
        onInput={(e) => setText((e.target as HTMLTextAreaElement).value)}
        onKeyDown={(e) => {
          if (e.key === 'Enter' && (e.metaKey || e.ctrlKey)) {
            e.preventDefault();
            send();
          }
        }}
      />
      <button type="submit" class="primary" disabled={text.trim() === ''}>{copy.item.send}</button>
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
