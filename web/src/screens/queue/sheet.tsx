// The frame of the queue's sheets: a dialog over a scrim. Escape and a press
// outside cancel it, and Escape stops here, so whatever lies under the sheet
// (the list, an item's page) stays as it was. Focus moves in and back through
// the frame's focus stack. Every sheet names the item it acts on under its
// heading, so the person sees what the choice will change.
import type { ComponentChildren } from 'preact';
import type { PageStore } from '../../state/index.ts';

/** The item's text as the sheet names it (the view clips it to two lines). */
export function sheetItemText(store: PageStore, itemId: string): string {
  return store.item<{ body: string }, unknown>(itemId)?.item.body.trim() ?? '';
}

export function Sheet({ label, kind, itemText, onCancel, children }: {
  label: string;
  kind: string;
  itemText: string;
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
        <h2>{label}</h2>
        {itemText && <p class="queue-sheet-item" data-sheet="item">{itemText}</p>}
        {children}
      </div>
    </div>
  );
}
