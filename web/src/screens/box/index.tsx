// The Box: where a person writes what they need. The frame opens it (the
// chord, "+ Write something", the tray) inside its overlay dialog; this view
// fills it. The text stays while the Box is closed and reopened.
import { useEffect, useRef } from 'preact/hooks';
import { copy } from '../../copy/index.ts';

export interface BoxProps {
  /** What was typed so far; kept by the frame while the Box is closed. */
  text: string;
  onText(text: string): void;
  onClose(): void;
}

export function Box({ text, onText, onClose }: BoxProps) {
  const field = useRef<HTMLTextAreaElement>(null);
  useEffect(() => field.current?.focus(), []);
  return (
    <div class="box-body">
      <textarea
        ref={field}
        class="box-field"
        aria-label={copy.box.placeholder}
        placeholder={copy.box.placeholder}
        value={text}
        onInput={(event) => onText(event.currentTarget.value)}
      />
      <div class="dialog-actions">
        <button type="button" class="secondary" onClick={onClose}>
          {copy.shell.dismiss}
        </button>
      </div>
    </div>
  );
}
