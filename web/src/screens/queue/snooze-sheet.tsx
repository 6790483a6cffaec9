/**
 * "Snooze this post": a return time and a reason, then the state machine's
 * `snooze`. Used by My queue (key S) and by an item's conversation page:
 *
 *   {snoozing && <SnoozeSheet store={store} itemId={item.id} onClose={() => setSnoozing(false)} />}
 *
 * On confirm the sheet applies the change itself (undo label "Snoozed until
 * {time}.") and calls `onClose`; Escape, a press outside and "Close" call
 * `onClose` with nothing changed. Escape stops at the sheet, so the page under
 * it stays open. The list passes `applySnooze` to play the row's completion
 * motion before the change lands.
 */
import { useEffect, useRef, useState } from 'preact/hooks';
import { copy } from '../../copy/index.ts';
import type { SnoozeChoice } from '../../core/queue-screen.ts';
import { snoozeItem, snoozeSheet, type Snoozed, type SnoozeSheetView } from '../../core/queue-sheets.ts';
import type { PageStore } from '../../state/index.ts';
import { dateAndTime, fullDateTime } from './format.ts';
import { Sheet, sheetItemText } from './sheet.tsx';

export interface SnoozeSheetProps {
  store: PageStore;
  itemId: string;
  /** The sheet is done: cancelled, or the snooze was applied (or handed to `applySnooze`). */
  onClose(): void;
  /** Runs `apply` when the caller is ready (after a motion); by default it runs at once. */
  applySnooze?(apply: () => void): void;
}

/** How often the sheet looks again at which return times are still ahead. */
const RECHECK_MS = 15_000;

function choiceLabel(choice: SnoozeChoice): string {
  const q = copy.queue;
  const labels: Record<SnoozeChoice, string> = {
    inOneHour: q.snoozeInOneHour,
    thisAfternoon: q.snoozeThisAfternoon,
    tomorrowMorning: q.snoozeTomorrowMorning,
    mondayMorning: q.snoozeMondayMorning,
  };
  return labels[choice];
}

// An item that left the workspace while the sheet was open has no return time left.
function sheetNow(itemId: string, openedAt: number, now: number, picked: SnoozeChoice | null): SnoozeSheetView {
  try {
    return snoozeSheet(itemId, openedAt, now, picked);
  } catch {
    return { choices: [], selected: null, notice: 'noneInFuture', deadline: null, timezone: '' };
  }
}

export function SnoozeSheet({ store, itemId, onClose, applySnooze }: SnoozeSheetProps) {
  const [openedAt] = useState(() => Date.now());
  const [now, setNow] = useState(openedAt);
  const [picked, setPicked] = useState<SnoozeChoice | null>(null);
  const [selectionLost, setSelectionLost] = useState(false);
  const [reason, setReason] = useState('');
  const [problem, setProblem] = useState('');
  const reasonField = useRef<HTMLTextAreaElement>(null);

  useEffect(() => {
    const timer = setInterval(() => setNow(Date.now()), RECHECK_MS);
    return () => clearInterval(timer);
  }, []);

  const sheet = sheetNow(itemId, openedAt, now, picked);
  // A selection that passed gives way to the earliest one left, and the sheet says so until the person picks.
  useEffect(() => {
    if (sheet.notice === 'selectionGone') setSelectionLost(true);
    if (sheet.selected !== picked) setPicked(sheet.selected);
  }, [sheet.selected, sheet.notice]);

  const q = copy.queue;
  const zone = sheet.timezone;
  const selected = sheet.choices.find((c) => c.choice === sheet.selected) ?? null;
  const nothingLeft = sheet.notice === 'noneBeforeDeadline' || sheet.notice === 'noneInFuture';
  const hasReason = reason.trim() !== '';

  const confirm = () => {
    if (!selected || !hasReason) {
      reasonField.current?.focus();
      return;
    }
    const at = Date.now();
    let result: Snoozed;
    try {
      result = snoozeItem(itemId, selected.at, reason, at);
    } catch (error) {
      setProblem(error instanceof Error ? error.message : String(error));
      return;
    }
    if (!result.ok) {
      if ('unavailable' in result) {
        setProblem(sheet.deadline === null ? q.snoozeUnavailable : q.snoozeUnavailableDeadline);
        setNow(at);
      } else {
        setProblem(result.reason);
      }
      return;
    }
    const label = q.snoozedUntilLine(dateAndTime(selected.at, zone));
    const apply = () => store.applyItem(result.item, result.events, label, true, at);
    onClose();
    (applySnooze ?? ((run: () => void) => run()))(apply);
  };

  if (nothingLeft) {
    const why = sheet.notice === 'noneBeforeDeadline' && sheet.deadline !== null
      ? q.snoozeNoneBeforeDeadline(dateAndTime(sheet.deadline, zone), zone)
      : q.snoozeNoneInFuture;
    return (
      <Sheet label={q.snoozeTitle} kind="snooze" itemText={sheetItemText(store, itemId)} onCancel={onClose}>
        <p role="alert">{`${why} ${q.snoozeNotSnoozed}`}</p>
        <div class="dialog-actions">
          <button type="button" class="primary" onClick={onClose}>{q.close}</button>
        </div>
      </Sheet>
    );
  }

  return (
    <Sheet label={q.snoozeTitle} kind="snooze" itemText={sheetItemText(store, itemId)} onCancel={onClose}>
      <p>{sheet.deadline === null ? q.snoozeLeadNoDeadline : q.snoozeLead}</p>
      <p class="hint">{q.snoozeOnce}</p>
      <div role="radiogroup" aria-label={q.snoozeTitle} class="snooze-choices">
        {sheet.choices.map(({ choice, at }) => (
          <button
            type="button"
            key={choice}
            role="radio"
            aria-checked={choice === sheet.selected}
            class={choice === sheet.selected ? 'snooze-choice selected' : 'snooze-choice'}
            onClick={() => {
              setPicked(choice);
              setSelectionLost(false);
              setProblem('');
            }}
          >
            <span class="snooze-choice-label">{choiceLabel(choice)}</span>
            <span class="hint">{fullDateTime(at, zone)}</span>
          </button>
        ))}
      </div>
      <p class="hint">{q.snoozeTimeZone(zone)}</p>
      {selectionLost && <p role="alert">{q.snoozeSelectionGone}</p>}
      <label class="field">
        <span class="field-label">{q.snoozeReason}</span>
        <textarea
          ref={reasonField}
          value={reason}
          rows={2}
          placeholder={q.snoozeReasonExample}
          onInput={(event) => setReason((event.target as HTMLTextAreaElement).value)}
        />
      </label>
      {!hasReason && <p class="hint">{q.snoozeReasonRequired}</p>}
      {problem && <p role="alert" class="queue-sheet-problem">{problem}</p>}
      <div class="dialog-actions">
        <button type="button" onClick={onClose}>{copy.item.cancel}</button>
        <button type="button" class="primary" aria-disabled={!hasReason || !selected} onClick={confirm}>
          {selected ? q.snoozeConfirm(dateAndTime(selected.at, zone)) : q.snoozeTitle}
        </button>
      </div>
    </Sheet>
  );
}
