// Changes the list makes to an item: each runs the item state machine on the
// item's latest version and hands the result to the store, which records the
// events and offers the undo. A refusal changes nothing.
import { areaOwners, claim, markDone, transferOwner, wakeNow, type Area, type Item, type ItemEvent } from '../../core/domain.ts';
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

export interface BulkResult {
  changed: number;
  failed: number;
}

/**
 * Runs one action over a selection, item by item on each item's latest
 * version. Bulk changes carry no undo; an item the rules refuse is counted,
 * never half changed.
 */
function each(store: PageStore, ids: string[], run: (item: Item) => { ok: boolean; item?: Item; events?: ItemEvent[] },
  now: number): BulkResult {
  const result: BulkResult = { changed: 0, failed: 0 };
  store.batch(() => {
    for (const id of ids) {
      const found = store.item<Item, ItemEvent>(id);
      const answer = found ? run(found.item) : { ok: false };
      if (!answer.ok || !answer.item) {
        result.failed += 1;
        continue;
      }
      store.applyItem(answer.item, answer.events ?? [], null, true, now);
      result.changed += 1;
    }
  });
  return result;
}

export function claimAll(store: PageStore, ids: string[], now = Date.now()): BulkResult {
  return each(store, ids, (item) => claim(item, context(store, now)), now);
}

export function finishAll(store: PageStore, ids: string[], outcome: string | null, now = Date.now()): BulkResult {
  return each(store, ids, (item) => markDone(item, outcome, context(store, now)), now);
}

/** Gives each item to `toPersonId` at the next delivery window, among its subject's owners. */
export function giveAll(store: PageStore, ids: string[], toPersonId: string, deliverAt: string, now = Date.now()): BulkResult {
  return each(store, ids, (item) => {
    const area = store.area<Area>(item.areaId ?? null);
    const owners = area ? areaOwners(area) : [];
    const eligible = owners.includes(toPersonId) ? owners : [...owners, toPersonId];
    return transferOwner(item, toPersonId, eligible, deliverAt, item.version, context(store, now));
  }, now);
}
