// What the list writes about the person's own way of working: pins, the
// manual order, the work view and hidden conversations. Each change shows at
// once and is then saved. A failed save keeps pins, order and view on screen
// (the caller offers "Try saving again"); a hidden conversation goes back as
// it was, because the person must be able to trust where a conversation is.
import { copy } from '../../copy/index.ts';
import type { PageStore, Persistence, Revisions } from '../../state/index.ts';

/** Saves the workspace; rejects when the device could not. */
export type Save = () => Promise<void>;

export function saverOf(persistence: Persistence | undefined): Save {
  return persistence ? () => persistence.save() : () => Promise.resolve();
}

async function saved(save: Save): Promise<boolean> {
  try {
    await save();
    return true;
  } catch {
    return false;
  }
}

/** "company:person": the key of every per-person preference. */
export function accountOf(store: PageStore): string {
  const { meId } = store.visible<{ meId: string }>(['meId']);
  const me = store.person<{ companyId: string }>(meId);
  return `${me?.companyId ?? ''}:${meId}`;
}

/** Pins or unpins a row; answers whether it was saved. */
export function setPin(store: PageStore, itemId: string, pinned: boolean, save: Save, now = Date.now()): Promise<boolean> {
  store.run('queueScreen.setPin', { itemId, pinned, now });
  return saved(save);
}

export interface MoveOutcome {
  moved: boolean;
  /** The rule's refusal, shown as it is. */
  refused: string | null;
  saved: boolean;
}

/** Moves a row of My queue before or after another of its section. */
export async function moveRow(store: PageStore, movingId: string, targetId: string, after: boolean, save: Save,
  now = Date.now()): Promise<MoveOutcome> {
  const answer = store.run<Revisions & { moved: boolean; refused: string | null }>('queueScreen.move',
    { movingId, targetId, after, now });
  if (!answer.moved) return { moved: false, refused: answer.refused, saved: true };
  return { moved: true, refused: null, saved: await saved(save) };
}

/** Sends a refused pin or order change again ("Retry order", "Try again"). */
export function retryPreference(store: PageStore, opId: string, save: Save): Promise<boolean> {
  store.run('queueScreen.retryPreference', { opId });
  return saved(save);
}

/** Drops a refused pin or order change; the saved lists show again. */
export function discardPreference(store: PageStore, opId: string, save: Save): Promise<boolean> {
  store.run('queueScreen.discardPreference', { opId });
  return saved(save);
}

/** Stores which of My queue and Waiting shows; answers whether it was saved. */
export function setWorkView(store: PageStore, view: 'queue' | 'posts', save: Save): Promise<boolean> {
  const account = accountOf(store);
  const current = store.get<{ workView?: Record<string, string> | null }>(['workView']).workView ?? {};
  if (current[account] !== view) store.set({ workView: { ...current, [account]: view } });
  return saved(save);
}

export interface VisibilityOutcome {
  ok: boolean;
  /** What to tell the person. */
  notice: string;
}

type HiddenMap = Record<string, string[]>;

function hiddenMap(store: PageStore): HiddenMap {
  return store.get<{ hiddenItemIds?: HiddenMap | null }>(['hiddenItemIds']).hiddenItemIds ?? {};
}

async function setHidden(store: PageStore, itemId: string, hidden: boolean, save: Save): Promise<VisibilityOutcome> {
  const account = accountOf(store);
  const before = hiddenMap(store)[account] ?? [];
  const next = hidden ? (before.includes(itemId) ? before : [...before, itemId]) : before.filter((id) => id !== itemId);
  store.set({ hiddenItemIds: { ...hiddenMap(store), [account]: next } });
  if (await saved(save)) return { ok: true, notice: hidden ? copy.queue.hiddenNotice : copy.queue.restoredNotice };
  store.set({ hiddenItemIds: { ...hiddenMap(store), [account]: before } });
  return { ok: false, notice: copy.queue.visibilityNotSaved };
}

/**
 * Hides a conversation on this device: it leaves every list and count and
 * shows only under Archive → Hidden. Nothing is sent to the service. The
 * caller closes the item when it is open and shows the notice.
 */
export function hideConversation(store: PageStore, itemId: string, save: Save): Promise<VisibilityOutcome> {
  return setHidden(store, itemId, true, save);
}

/** Brings a hidden conversation back into the lists. */
export function restoreConversation(store: PageStore, itemId: string, save: Save): Promise<VisibilityOutcome> {
  return setHidden(store, itemId, false, save);
}
