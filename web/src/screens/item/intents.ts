// The page's changes: each asks the core to run the state machine on the
// store's latest copy of the item, then hands a success to the store (which
// records the events, queues what must be sent and keeps the undo) or shows
// the refusal word for word as the frame's notice. A refusal changes nothing.
import { prepareIntent, type Intent, type IntentArgs } from '../../core/item.ts';
import type { PageStore } from '../../state/index.ts';

export interface IntentOutcome {
  ok: boolean;
  /** The rule's refusal, word for word. */
  reason?: string;
}

export function runIntent(
  store: PageStore,
  itemId: string,
  intent: Intent,
  args: IntentArgs,
  options: { undoLabel?: string | null; showNotice(text: string): void; now?: number },
): IntentOutcome {
  const now = options.now ?? Date.now();
  const prepared = prepareIntent(itemId, intent, args, now);
  if (!prepared.ok) {
    options.showNotice(prepared.reason);
    return { ok: false, reason: prepared.reason };
  }
  store.applyItem(prepared.item, prepared.events, options.undoLabel ?? null, true, now);
  return { ok: true };
}

/** Records the newest reply the person has had on screen for this item (saved with the next autosave). */
export function markSeen(store: PageStore, key: string, at: number): void {
  const seen = store.visible<{ conversationSeen?: Record<string, string> | null }>(['conversationSeen']).conversationSeen ?? {};
  const instant = new Date(at).toISOString();
  const before = seen[key];
  if (before !== undefined && Date.parse(before) >= at) return;
  store.set({ conversationSeen: { ...seen, [key]: instant } });
}

interface QueuedOperation { id: string; localEventId?: string | null; error?: string | null; [other: string]: unknown }

/**
 * A failed operation of the item: "Try again" clears its error so the
 * synchroniser sends it again; "Review current details" drops it and its
 * local event, so the page shows the item as the service last gave it.
 */
export function settleOperation(store: PageStore, operationId: string, how: 'retry' | 'review'): void {
  const { pending } = store.get<{ pending: QueuedOperation[] }>(['pending']);
  const op = pending.find((entry) => entry.id === operationId);
  if (!op) return;
  if (how === 'retry') {
    const { error: _cleared, ...rest } = op;
    store.set({ pending: pending.map((entry) => (entry === op ? rest : entry)) });
    return;
  }
  store.batch(() => {
    if (op.localEventId) {
      const { events } = store.get<{ events: { id: string }[] }>(['events']);
      store.set({ events: events.filter((event) => event.id !== op.localEventId) });
    }
    store.set({ pending: pending.filter((entry) => entry !== op) });
  });
}
