// The status panel (failed operations, the status line, the one primary
// action, "Reopen") and the actions list (give, move, wake, snooze, not
// mine, pin, hide, withdraw). Forms keep what is typed; the page runs the
// intents.
import { NeedsButton } from '../frame/needs-button.tsx';
import { useState } from 'preact/hooks';
import { copy } from '../../copy/index.ts';
import type { ConversationPage } from '../../core/item.ts';
import { statusText } from './labels.ts';

export const REASON_MAX = 500;

export interface PanelIntents {
  claim(): void;
  done(outcome: string | null): void;
  reopen(reason: string): boolean;
  settle(operationId: string, how: 'retry' | 'review'): void;
}

function PrimaryAction({ page, intents }: { page: ConversationPage; intents: PanelIntents }) {
  const [deciding, setDeciding] = useState(false);
  const [outcome, setOutcome] = useState('');
  const { primary } = page;
  if (primary.kind === 'claim') {
    return (
      <button type="button" class="primary" disabled={primary.disabled} onClick={intents.claim}>
        {copy.item.claim}
      </button>
    );
  }
  if (primary.kind !== 'done') return null;
  const label = primary.agentActive ? copy.item.completeManually : copy.item.markDone;
  if (primary.needsOutcome && deciding) {
    return (
      <form
        class="item-form"
        onSubmit={(event) => {
          event.preventDefault();
          if (outcome.trim() !== '') intents.done(outcome);
        }}
      >
        <label>
          <span>{copy.item.whatWasDecided}</span>
          <textarea maxLength={REASON_MAX} value={outcome} onInput={(e) => setOutcome((e.target as HTMLTextAreaElement).value)} />
        </label>
        <div class="item-form-actions">
          <NeedsButton type="submit" missing={outcome.trim() === '' ? copy.item.decisionNeeds : null} busy={primary.disabled}>
            {copy.item.recordDecision}
          </NeedsButton>
          <button type="button" class="ghost" onClick={() => setDeciding(false)}>{copy.item.cancel}</button>
        </div>
      </form>
    );
  }
  return (
    <div class="item-primary">
      <button
        type="button"
        class="primary"
        disabled={primary.disabled}
        onClick={() => (primary.needsOutcome ? setDeciding(true) : intents.done(null))}
      >
        {label}
      </button>
      {primary.agentActive && <p class="hint">{copy.item.completeManuallyHint}</p>}
    </div>
  );
}

function ReopenForm({ intents, busy }: { intents: PanelIntents; busy: boolean }) {
  const [open, setOpen] = useState(false);
  const [reason, setReason] = useState('');
  if (!open) {
    return <button type="button" class="ghost" disabled={busy} onClick={() => setOpen(true)}>{copy.item.reopen}</button>;
  }
  return (
    <form
      class="item-form"
      onSubmit={(event) => {
        event.preventDefault();
        if (intents.reopen(reason)) setOpen(false);
      }}
    >
      <label>
        <span>{copy.item.reopenReason}</span>
        <textarea required maxLength={REASON_MAX} value={reason} onInput={(e) => setReason((e.target as HTMLTextAreaElement).value)} />
      </label>
      <p class="hint">{copy.item.reopenOnce}</p>
      <div class="item-form-actions">
        <button type="submit" class="primary" disabled={busy || reason.trim() === ''}>{copy.item.reopenPost}</button>
        <button type="button" class="ghost" onClick={() => setOpen(false)}>{copy.item.cancel}</button>
      </div>
    </form>
  );
}

/** The status panel; `withPrimary` false leaves the primary action to the bar above the reply field. */
export function StatusPanel({ page, intents, withPrimary }: { page: ConversationPage; intents: PanelIntents; withPrimary: boolean }) {
  return (
    <section class="item-panel item-status" aria-label={copy.item.statusHeading}>
      <h2>{copy.item.statusHeading}</h2>
      {page.failed.map((op) => (
        <div key={op.id} class="item-failed" role="alert">
          <p>{op.error}</p>
          <button type="button" class="link" onClick={() => intents.settle(op.id, op.review ? 'review' : 'retry')}>
            {op.review ? copy.item.reviewDetails : copy.item.tryAgain}
          </button>
        </div>
      ))}
      <p class="item-status-line">{statusText(page.status, page.timezone)}</p>
      {page.done && page.outcome && <p class="item-outcome">{copy.item.outcome(page.outcome)}</p>}
      {withPrimary && <PrimaryAction page={page} intents={intents} />}
      {page.reopen && <ReopenForm intents={intents} busy={page.actions.busy} />}
    </section>
  );
}

export function PrimaryBar({ page, intents }: { page: ConversationPage; intents: PanelIntents }) {
  if (page.primary.kind === 'none') return null;
  return (
    <div class="item-primary-bar">
      <PrimaryAction page={page} intents={intents} />
    </div>
  );
}

export interface ListIntents {
  give(personId: string): boolean;
  move(areaId: string): void;
  wake(): void;
  snooze(): void;
  notMine(): void;
  pin(pinned: boolean): void;
  hide(): void;
  withdraw(): void;
}

type Open = 'none' | 'give' | 'move' | 'withdraw';

function GiveForm({ page, onGive, onCancel }: { page: ConversationPage; onGive(id: string): void; onCancel(): void }) {
  const [query, setQuery] = useState('');
  const [chosen, setChosen] = useState('');
  const needle = query.trim().toLocaleLowerCase();
  const shown = page.giveTo.filter((p) => needle === '' || p.name.toLocaleLowerCase().includes(needle) || p.id === chosen);
  return (
    <form class="item-form" onSubmit={(event) => { event.preventDefault(); if (chosen) onGive(chosen); }}>
      <input type="search" placeholder={copy.item.findOwner} aria-label={copy.item.findOwner} value={query}
        onInput={(e) => setQuery((e.target as HTMLInputElement).value)} />
      <label>
        <span>{copy.item.transferTo}</span>
        <select value={chosen} onChange={(e) => setChosen((e.target as HTMLSelectElement).value)}>
          <option value="">{copy.item.chooseOwner}</option>
          {shown.map((p) => <option key={p.id} value={p.id}>{p.name}</option>)}
        </select>
      </label>
      <p class="hint">{copy.item.transferNote}</p>
      <div class="item-form-actions">
        <button type="submit" class="primary" disabled={!chosen || page.actions.busy}>{copy.item.confirmTransfer}</button>
        <button type="button" class="ghost" onClick={onCancel}>{copy.item.cancelTransfer}</button>
      </div>
    </form>
  );
}

function MoveForm({ page, onMove, onCancel }: { page: ConversationPage; onMove(id: string): void; onCancel(): void }) {
  const [query, setQuery] = useState('');
  const [chosen, setChosen] = useState<{ id: string; path: string } | null>(null);
  const needle = query.trim().toLocaleLowerCase();
  const matches = page.moveTo.filter((s) => needle === '' || s.path.toLocaleLowerCase().includes(needle));
  if (chosen) {
    return (
      <div class="item-form">
        <p>{copy.item.moveQuestion(chosen.path) + (page.private ? copy.item.movePrivate : '')}</p>
        <div class="item-form-actions">
          <button type="button" class="primary" disabled={page.actions.busy} onClick={() => onMove(chosen.id)}>{copy.item.confirmMove}</button>
          <button type="button" class="ghost" onClick={() => { setChosen(null); onCancel(); }}>{copy.item.cancelMove}</button>
        </div>
      </div>
    );
  }
  return (
    <div class="item-form">
      <input type="search" placeholder={copy.item.findDestination} aria-label={copy.item.findDestination} value={query}
        onInput={(e) => setQuery((e.target as HTMLInputElement).value)} />
      {matches.length === 0 ? (
        <p class="hint">{copy.item.noSubjectMatch}</p>
      ) : (
        <ul class="item-choices">
          {matches.map((s) => (
            <li key={s.id}><button type="button" class="link" onClick={() => setChosen(s)}>{s.path}</button></li>
          ))}
        </ul>
      )}
      <button type="button" class="ghost" onClick={onCancel}>{copy.item.cancelMove}</button>
    </div>
  );
}

export function ActionsList({ page, intents }: { page: ConversationPage; intents: ListIntents }) {
  const [open, setOpen] = useState<Open>('none');
  const a = page.actions;
  const busy = a.busy;
  const close = () => setOpen('none');
  const any = a.give || a.move || a.wake || a.snooze || a.notMine || a.pin || a.hide || a.withdraw;
  if (!any) return null;
  return (
    <section class="item-panel item-actions" aria-label={copy.item.actionsHeading}>
      <h2>{copy.item.actionsHeading}</h2>
      {a.give && (open === 'give'
        ? <GiveForm page={page} onGive={(id) => { if (intents.give(id)) close(); }} onCancel={close} />
        : <button type="button" class="ghost" disabled={busy} onClick={() => setOpen('give')}>{copy.item.give}</button>)}
      {a.move && (open === 'move'
        ? <MoveForm page={page} onMove={intents.move} onCancel={close} />
        : <button type="button" class="ghost" disabled={busy} onClick={() => setOpen('move')}>{copy.item.move}</button>)}
      {a.wake && <button type="button" class="ghost" disabled={busy} onClick={intents.wake}>{copy.item.wakeNow}</button>}
      {a.snooze && <button type="button" class="ghost" disabled={busy} onClick={intents.snooze}>{copy.item.snooze}</button>}
      <div class="item-quiet">
        {a.notMine && <button type="button" class="ghost" disabled={busy} onClick={intents.notMine}>{copy.item.notMine}</button>}
        {a.pin && (
          <button type="button" class="ghost" aria-pressed={a.pinned} onClick={() => intents.pin(!a.pinned)}>
            {a.pinned ? copy.item.unpin : copy.item.pin}
          </button>
        )}
        {a.hide && <button type="button" class="ghost" onClick={intents.hide}>{copy.item.hide}</button>}
        {a.withdraw && open !== 'withdraw' && (
          <button type="button" class="ghost danger" disabled={busy} onClick={() => setOpen('withdraw')}>{copy.item.withdraw}</button>
        )}
      </div>
      {a.withdraw && open === 'withdraw' && (
        <div class="item-form" role="group">
          <p>{copy.item.withdrawQuestion}</p>
          <div class="item-form-actions">
            <button type="button" class="primary danger" disabled={busy} onClick={intents.withdraw}>{copy.item.confirmWithdraw}</button>
            <button type="button" class="ghost" onClick={close}>{copy.item.cancelWithdraw}</button>
          </div>
        </div>
      )}
    </section>
  );
}
