// The list's keys. J/K and the arrows move the focus; Enter opens; R opens
// with the reply field; D finishes, N sends back and S snoozes the focused
// row when its flags allow; ⌘Z or Ctrl+Z takes back the last change while
// its undo lasts. None of them act while a dialog is open or focus is in a
// field or a control other than a row. The keys that act on an item act only
// on the row the person can see focused: with no row focused, the first J or
// K only shows the focus on the remembered row.
import { useEffect } from 'preact/hooks';
import type { QueueRow } from '../../core/queue-screen.ts';

export interface QueueKeyActions {
  rows: QueueRow[];
  focusIndex: number;
  canUndo: boolean;
  onMove(index: number): void;
  onOpen(id: string, focusReply?: boolean): void;
  onFinish(row: QueueRow): void;
  onSendBack(row: QueueRow): void;
  onSnooze(row: QueueRow): void;
  onUndo(): void;
}

export function QueueKeys(props: QueueKeyActions) {
  const { rows, focusIndex, canUndo, onMove, onOpen, onFinish, onSendBack, onSnooze, onUndo } = props;
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.defaultPrevented || event.altKey) return;
      if (document.querySelector('[role="dialog"]')) return;
      const active = document.activeElement as HTMLElement | null;
      const inRow = active?.classList.contains('queue-open') ?? false;
      const typing = active !== null && !inRow &&
        (active.matches('input, textarea, select, button, a, summary, [role="listbox"]') || active.isContentEditable);
      if (typing) return;
      const key = event.key.length === 1 ? event.key.toLowerCase() : event.key;
      if (event.metaKey || event.ctrlKey) {
        if (key !== 'z' || event.shiftKey || !canUndo) return;
        onUndo();
        event.preventDefault();
        return;
      }
      // Keys can come faster than renders: the focused row is the truth.
      const activeId = inRow ? active?.closest('.queue-row')?.getAttribute('data-item-id') : null;
      const activeIndex = activeId ? rows.findIndex((r) => r.id === activeId) : -1;
      const moving = key === 'j' || key === 'ArrowDown' || key === 'k' || key === 'ArrowUp';
      if (activeIndex < 0) {
        // Nothing shows as focused yet: a move only brings the focus into view.
        if (!moving || rows.length === 0) return;
        onMove(Math.min(focusIndex, rows.length - 1));
        event.preventDefault();
        return;
      }
      const row = rows[activeIndex];
      if (key === 'j' || key === 'ArrowDown') onMove(activeIndex + 1);
      else if (key === 'k' || key === 'ArrowUp') onMove(activeIndex - 1);
      else if (key === 'r' && row) onOpen(row.id, row.state === 'open' || row.state === 'snoozed');
      else if (key === 'd' && row?.canFinish) onFinish(row);
      else if (key === 'n' && row?.canSendBack) onSendBack(row);
      else if (key === 's' && row?.canSnooze) onSnooze(row);
      else return;
      event.preventDefault();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [rows, focusIndex, canUndo, onMove, onOpen, onFinish, onSendBack, onSnooze, onUndo]);
  return null;
}
