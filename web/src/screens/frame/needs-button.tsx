// A button that cannot act yet. It looks disabled but stays in the tab order,
// and pressing it says what is missing instead of doing nothing. A button that
// waits for work in progress (`busy`) is plainly disabled.
import type { ComponentChildren } from 'preact';
import { useState } from 'preact/hooks';

export interface NeedsButtonProps {
  /** What the person must add before the button acts, or null when it can act. */
  missing: string | null;
  busy?: boolean;
  class?: string;
  type?: 'button' | 'submit';
  onClick?(): void;
  children: ComponentChildren;
}

export function NeedsButton({ missing, busy = false, class: className = 'primary', type = 'button', onClick, children }: NeedsButtonProps) {
  const [told, setTold] = useState<string | null>(null);
  return (
    <>
      {missing !== null && told === missing && <span class="needs-hint" role="alert">{missing}</span>}
      <button
        type={type}
        class={className}
        disabled={busy}
        aria-disabled={missing !== null ? 'true' : undefined}
        onClick={(event) => {
          if (missing !== null) {
            // Also stops a form's submission (Enter in a field presses this button).
            event.preventDefault();
            setTold(missing);
            return;
          }
          setTold(null);
          onClick?.();
        }}
      >
        {children}
      </button>
    </>
  );
}
