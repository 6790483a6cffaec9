// "Not mine" from the list: the core decides where the item goes (the
// subject's other owners, the router asked again, or back to whoever asked)
// and the page applies it with the undo label that says which.
import { copy } from '../../copy/index.ts';
import { sendBack, type SendBackKind } from '../../core/queue-sheets.ts';
import type { PageStore } from '../../state/index.ts';

export type SentBack = { ok: true; kind: SendBackKind } | { ok: false; reason: string };

export function sendBackItem(store: PageStore, id: string, now = Date.now()): SentBack {
  let result: ReturnType<typeof sendBack>;
  try {
    result = sendBack(id, now);
  } catch (error) {
    // The item left the workspace during the row's motion.
    return { ok: false, reason: error instanceof Error ? error.message : String(error) };
  }
  if (!result.ok) return result;
  const q = copy.queue;
  const label = result.kind === 'owners'
    ? q.sentBack
    : result.kind === 'rerouted' && result.ownerName
      ? q.sentTo(result.ownerName)
      : q.sentBackToSender;
  store.applyItem(result.item, result.events, label, true, now);
  return { ok: true, kind: result.kind };
}
