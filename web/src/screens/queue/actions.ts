// Changes the list makes to an item: each runs the item state machine on the
// item's latest version and hands the result to the store, which records the
// events and offers the undo. A refusal changes nothing.
import { markDone, wakeNow, type Item, type ItemEvent } from '../../core/domain.ts';
import type { PageStore } from '../../state/index.ts';

export type Finished = { ok: true; item: Item } | { ok: false };

function context(store: PageStore, now: number) {
  const { meId } = store.visible<{ meId: string }>(['meId']);
  return { actorId: meId, companyMember: true, now: new Date(now).toISOString() };
}

function apply(store: PageStore, run: (item: Item) => { ok: boolean; item?: Item; events?: ItemEvent[] },
  id: string, undoLabel: string, now: number): Finished {
  const found = store.item<Item, ItemEvent>(id);
  if (!found) return { ok: false };
  const result = run(found.item);
  if (!result.ok || !result.item) return { ok: false };
  store.applyItem(result.item, result.events ?? [], undoLabel, true, now);
  return { ok: true, item: result.item };
}

/** Done, with no outcome. */
export function finishItem(store: PageStore, id: string, undoLabel: string, now = Date.now()): Finished {
  return apply(store, (item) => markDone(item, null, context(store, now)), id, undoLabel, now);
}

/** A snoozed item back in the list before its time. */
export function wakeItem(store: PageStore, id: string, undoLabel: string, now = Date.now()): Finished {
  return apply(store, (item) => wakeNow(item, context(store, now)), id, undoLabel, now);
}
