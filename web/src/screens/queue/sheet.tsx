// The frame of the queue's sheets: a dialog over a scrim. Escape and a press
// outside cancel it, and Escape stops here, so whatever lies under the sheet
// (the list, an item's page) stays as it was. Focus moves in and back through
// the frame's focus stack.
import type { ComponentChildren } from 'preact';

export function Sheet({ label, kind, onCancel, children }: {
  label: string;
  kind: string;
  onCancel(): void;
  children: ComponentChildren;
}) {
  return (
    <div class="scrim" onMouseDown={(event) => event.target === event.currentTarget && onCancel()}>
      <div
        role="dialog"
        aria-modal="true"
        aria-label={label}
        class="dialog queue-sheet"
        data-overlay={kind}
        onKeyDown={(event) => {
          if (event.key !== 'Escape') return;
          event.preventDefault();
          event.stopPropagation();
          onCancel();
        }}
      >
        {children}
      </div>
    </div>
  );
}
