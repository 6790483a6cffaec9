// The completion receipt at the top of My queue and the undo bar at its foot.
// Both offer "Undo" only while the store's undo can still act.
import { useEffect, useState } from 'preact/hooks';
import { copy } from '../../copy/index.ts';
import type { PageStore } from '../../state/index.ts';

export interface PendingUndo {
  label: string;
  itemId: string;
  expiresAt: number;
}

/** The store's undo while it lasts; it goes 50 ms after its expiry. */
export function useUndo(store: PageStore, revision: number): PendingUndo | null {
  const undo = store.visible<{ undo?: PendingUndo | null }>(['undo']).undo ?? null;
  const [, setTick] = useState(0);
  const live = undo !== null && undo.expiresAt > Date.now();
  useEffect(() => {
    if (!undo || !live) return;
    const timer = setTimeout(() => setTick((n) => n + 1), undo.expiresAt - Date.now() + 50);
    return () => clearTimeout(timer);
  }, [undo?.expiresAt, undo?.itemId, revision]);
  return live ? undo : null;
}

export interface Receipt {
  itemId: string;
  text: string;
}

export function CompletionReceipt({ receipt, undo, onUndo, onView, onDismiss }: {
  receipt: Receipt;
  undo: PendingUndo | null;
  onUndo(): void;
  onView(): void;
  onDismiss(): void;
}) {
  const canUndo = undo !== null && undo.itemId === receipt.itemId;
  return (
    <section class="queue-receipt" role="status">
      <h2>{copy.queue.completedHeading}</h2>
      <p class="queue-receipt-text">{receipt.text}</p>
      <div class="queue-receipt-actions">
        <button type="button" class="link" onClick={onView}>{copy.queue.viewRecord}</button>
        {canUndo && <button type="button" class="link" onClick={onUndo}>{copy.queue.undo}</button>}
        <button type="button" class="link" onClick={onDismiss}>{copy.queue.dismiss}</button>
      </div>
    </section>
  );
}

export function UndoBar({ undo, onUndo }: { undo: PendingUndo; onUndo(): void }) {
  return (
    <div class="queue-undo" role="status">
      <span>{undo.label}</span>
      <button type="button" class="link" onClick={onUndo}>{copy.queue.undo}</button>
    </div>
  );
}
