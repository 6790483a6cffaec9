/**
 * The "Not mine" sheet of an item's conversation page: which subject the item
 * is about, or skip and let Veltrin route it again without the person.
 *
 *   {notMine && (
 *     <NotMineSheet store={store} itemId={item.id}
 *       onDismiss={() => setNotMine(false)}
 *       onSentBack={() => { setNotMine(false); closeConversation(); }} />
 *   )}
 *
 * Choosing a subject or "Skip — just send it back" applies the change (undo
 * label "Done.") and calls `onSentBack`, after which the page closes the
 * conversation. Escape, a press outside and "Never mind — keep it" only call
 * `onDismiss`: dismissing is never a decision. Escape stops at the sheet.
 */
import { useEffect, useRef, useState } from 'preact/hooks';
import { copy, locale } from '../../copy/index.ts';
import { notMineSubjects, sendToSubject, type Change } from '../../core/queue-sheets.ts';
import type { PageStore } from '../../state/index.ts';
import { Sheet, sheetItemText } from './sheet.tsx';

export interface NotMineSheetProps {
  store: PageStore;
  itemId: string;
  /** Closes the sheet with nothing changed. */
  onDismiss(): void;
  /** The item went back (into a chosen subject, or to be routed again): close the conversation. */
  onSentBack(): void;
}

export function NotMineSheet({ store, itemId, onDismiss, onSentBack }: NotMineSheetProps) {
  // An item that left the workspace meanwhile offers no subject; Skip then says why.
  const [subjects] = useState(() => {
    try {
      return notMineSubjects(itemId, locale());
    } catch {
      return [];
    }
  });
  const [refusal, setRefusal] = useState('');
  const skip = useRef<HTMLButtonElement>(null);
  useEffect(() => skip.current?.focus(), []);

  const send = (areaId: string | null) => {
    const now = Date.now();
    let result: Change;
    try {
      result = sendToSubject(itemId, areaId, now);
    } catch (error) {
      setRefusal(error instanceof Error ? error.message : String(error));
      return;
    }
    if (!result.ok) {
      setRefusal(result.reason);
      return;
    }
    store.applyItem(result.item, result.events, copy.queue.done, true, now);
    onSentBack();
  };

  const q = copy.queue;
  return (
    <Sheet label={q.notMineTitle} kind="not-mine" itemText={sheetItemText(store, itemId)} onCancel={onDismiss}>
      <p class="hint">{q.notMineLead}</p>
      {subjects.length > 0 && (
        <ul class="not-mine-subjects" aria-label={q.notMineTitle}>
          {subjects.map((subject) => (
            <li key={subject.areaId}>
              <button type="button" class="not-mine-subject" onClick={() => send(subject.areaId)}>{subject.path}</button>
            </li>
          ))}
        </ul>
      )}
      {refusal && <p role="alert" class="queue-sheet-problem">{refusal}</p>}
      <div class="dialog-actions">
        <button type="button" ref={skip} class="primary" onClick={() => send(null)}>{q.notMineSkip}</button>
        <button type="button" onClick={onDismiss}>{q.notMineKeep}</button>
      </div>
    </Sheet>
  );
}
