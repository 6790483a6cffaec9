// Arrange: a drag handle and "Move up"/"Move down" beside each row of My
// queue. Dragging captures the pointer on the handle; over another row of the
// same section the drop lands before it in its upper half and after it in its
// lower half. Escape, a cancelled pointer or a lost capture drops nothing.
// Which order results, and whether it may be saved, the core decides.
import { useEffect, useRef, useState } from 'preact/hooks';
import type { JSX } from 'preact';
import { copy } from '../../copy/index.ts';
import type { QueueRow, RowSection } from '../../core/queue-screen.ts';

export interface Drop {
  targetId: string;
  after: boolean;
}

interface Drag {
  movingId: string;
  section: RowSection;
  pointerId: number;
  handle: HTMLElement;
  drop: Drop | null;
}

/** The drag in progress, shared by the rows so each can show where a drop lands. */
export function useRowDrag(onDrop: (movingId: string, drop: Drop) => void) {
  const [drag, setDrag] = useState<Drag | null>(null);
  const current = useRef<Drag | null>(null);
  current.current = drag;

  const end = () => {
    const active = current.current;
    current.current = null;
    setDrag(null);
    if (active?.handle.hasPointerCapture(active.pointerId)) active.handle.releasePointerCapture(active.pointerId);
  };

  useEffect(() => {
    if (!drag) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      event.preventDefault();
      event.stopPropagation();
      end();
    };
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, [drag !== null]);

  const handleProps = (row: QueueRow): JSX.HTMLAttributes<HTMLButtonElement> => ({
    onPointerDown: (event) => {
      if (event.button !== 0) return;
      const handle = event.currentTarget as HTMLElement;
      handle.setPointerCapture(event.pointerId);
      event.preventDefault();
      setDrag({ movingId: row.id, section: row.section, pointerId: event.pointerId, handle, drop: null });
    },
    onPointerMove: (event) => {
      const active = current.current;
      if (!active || active.pointerId !== event.pointerId) return;
      const over = document.elementFromPoint(event.clientX, event.clientY)?.closest<HTMLElement>('.queue-row');
      const id = over?.dataset.itemId;
      let drop: Drop | null = null;
      if (over && id && id !== active.movingId && over.dataset.section === active.section) {
        const box = over.getBoundingClientRect();
        drop = { targetId: id, after: event.clientY > box.top + box.height / 2 };
      }
      if (drop?.targetId !== active.drop?.targetId || drop?.after !== active.drop?.after) setDrag({ ...active, drop });
    },
    onPointerUp: (event) => {
      const active = current.current;
      if (!active || active.pointerId !== event.pointerId) return;
      end();
      if (active.drop) onDrop(active.movingId, active.drop);
    },
    onPointerCancel: end,
    onLostPointerCapture: () => {
      if (current.current) end();
    },
  });

  const dropMark = (id: string): 'before' | 'after' | null =>
    drag?.drop?.targetId === id ? (drag.drop.after ? 'after' : 'before') : null;

  return { dragging: drag?.movingId ?? null, handleProps, dropMark };
}

export interface ArrangeControlsProps {
  row: QueueRow;
  /** The ids of the row's section, in screen order. */
  section: string[];
  disabled: boolean;
  handle: JSX.HTMLAttributes<HTMLButtonElement>;
  onMove(drop: Drop): void;
}

export function ArrangeControls({ row, section, disabled, handle, onMove }: ArrangeControlsProps) {
  const q = copy.queue;
  const at = section.indexOf(row.id);
  const previous = at > 0 ? section[at - 1] : undefined;
  const next = at >= 0 && at < section.length - 1 ? section[at + 1] : undefined;
  return (
    <span class="queue-arrange">
      <button
        type="button"
        class="queue-handle"
        aria-label={q.reorderHandle(row.title)}
        title={q.reorderHandle(row.title)}
        disabled={disabled || section.length < 2}
        {...handle}
      >
        <span aria-hidden="true" class="queue-handle-grip" />
      </button>
      <button type="button" class="link" disabled={disabled || !previous}
        onClick={() => previous && onMove({ targetId: previous, after: false })}>
        {q.moveUp}
      </button>
      <button type="button" class="link" disabled={disabled || !next}
        onClick={() => next && onMove({ targetId: next, after: true })}>
        {q.moveDown}
      </button>
    </span>
  );
}
