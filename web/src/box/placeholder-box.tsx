// The Box as the shell opens it (the chord or the tray's "Write something"),
// until the full Box with routing exists: a text field that keeps what was
// typed while it is closed. Escape or the dismiss button closes it.
import { useEffect, useRef, useState } from 'preact/hooks';
import { copy } from '../copy/index.ts';
import { onOpenBox } from '../platform/index.ts';

export function PlaceholderBox() {
  const [open, setOpen] = useState(false);
  const [text, setText] = useState('');
  const field = useRef<HTMLTextAreaElement>(null);

  useEffect(() => {
    let stop: (() => void) | null = null;
    let mounted = true;
    void onOpenBox(() => setOpen(true)).then((unlisten) => {
      if (mounted) stop = unlisten;
      else unlisten();
    });
    return () => {
      mounted = false;
      stop?.();
    };
  }, []);

  useEffect(() => {
    if (open) field.current?.focus();
  }, [open]);

  if (!open) return null;
  return (
    <div
      class="box"
      role="dialog"
      aria-label={copy.box.placeholder}
      data-box="open"
      onKeyDown={(event) => {
        if (event.key === 'Escape') setOpen(false);
      }}
    >
      <textarea
        ref={field}
        placeholder={copy.box.placeholder}
        value={text}
        onInput={(event) => setText(event.currentTarget.value)}
      />
      <button type="button" onClick={() => setOpen(false)}>
        {copy.shell.dismiss}
      </button>
    </div>
  );
}
