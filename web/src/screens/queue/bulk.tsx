// The bulk bar while selecting: what the selection allows comes from the
// core (every action must hold for every selected item); the bar only runs
// the chosen action and reports how it went.
import { useMemo, useState } from 'preact/hooks';
import { copy } from '../../copy/index.ts';
import { bulkChoices } from '../../core/queue-screen.ts';
import { nextDelivery } from '../../core/time.ts';
import type { PageStore } from '../../state/index.ts';
import { claimAll, finishAll, giveAll, type BulkResult } from './actions.ts';

export type BulkAction = 'claim' | 'done' | 'give';

export interface BulkReport {
  action: BulkAction;
  result: BulkResult;
}

export function bulkReportText({ action, result }: BulkReport): string {
  const q = copy.queue;
  const main = action === 'claim' ? q.claimedCount(result.changed)
    : action === 'done' ? q.markedDoneCount(result.changed)
    : q.givenCount(result.changed);
  return result.failed > 0 ? main + q.notChangedCount(result.failed) : main;
}

function nextWindow(store: PageStore, now: number): string {
  const { settings, timezone } = store.visible<{ settings?: { timezone?: string; batchWindows?: string[] } | null; timezone: string }>(
    ['settings', 'timezone']);
  try {
    const at = nextDelivery(now, { timezone: settings?.timezone || timezone, batchWindows: settings?.batchWindows ?? null }).at;
    return new Date(at).toISOString();
  } catch {
    return new Date(now).toISOString();
  }
}

export function BulkBar({ store, selected, allIds, revision, report, onSelectAll, onDone, onReport }: {
  store: PageStore;
  selected: string[];
  allIds: string[];
  revision: number;
  report: BulkReport | null;
  onSelectAll(): void;
  onDone(): void;
  /** The action ran: the pane clears the selection and shows the line. */
  onReport(report: BulkReport): void;
}) {
  const q = copy.queue;
  const [outcome, setOutcome] = useState('');
  const [giveTo, setGiveTo] = useState('');
  const choices = useMemo(() => bulkChoices(selected), [selected.join(','), revision]);
  const allSelected = allIds.length > 0 && allIds.every((id) => selected.includes(id));
  const none = selected.length === 0;
  const candidate = choices.give.find((person) => person.id === giveTo) ?? null;

  const run = (action: BulkAction) => {
    const now = Date.now();
    const ids = [...selected];
    let result: BulkResult;
    if (action === 'claim') result = claimAll(store, ids, now);
    else if (action === 'done') result = finishAll(store, ids, outcome.trim() === '' ? null : outcome.trim(), now);
    else if (candidate) result = giveAll(store, ids, candidate.id, nextWindow(store, now), now);
    else return;
    setOutcome('');
    setGiveTo('');
    onReport({ action, result });
  };

  return (
    <section class="queue-bulk" aria-label={q.selectedCount(selected.length)}>
      <span class="queue-bulk-count">{q.selectedCount(selected.length)}</span>
      <button type="button" class="link" disabled={allSelected} onClick={onSelectAll}>{q.selectAll}</button>
      <button type="button" class="ghost" disabled={none || !choices.canClaim} onClick={() => run('claim')}>{q.claim}</button>
      {choices.canDone && (
        <input
          type="text"
          class="queue-bulk-outcome"
          value={outcome}
          maxLength={choices.outcomeLimit}
          placeholder={q.outcomeOptional}
          aria-label={q.outcomeOptional}
          onInput={(event) => setOutcome((event.target as HTMLInputElement).value)}
        />
      )}
      <button type="button" class="ghost" disabled={none || !choices.canDone} onClick={() => run('done')}>{q.markDone}</button>
      {choices.give.length > 0 && (
        <>
          <select aria-label={q.giveTo} value={candidate?.id ?? ''} onChange={(event) => setGiveTo((event.target as HTMLSelectElement).value)}>
            <option value="">{q.giveTo}</option>
            {choices.give.map((person) => (
              <option key={person.id} value={person.id}>{person.name}</option>
            ))}
          </select>
          <button type="button" class="ghost" disabled={!candidate} onClick={() => run('give')}>{q.give}</button>
        </>
      )}
      <button type="button" class="link" onClick={onDone}>{q.doneSelecting}</button>
      {report && <span class="queue-bulk-result" role="status">{bulkReportText(report)}</span>}
    </section>
  );
}
