// The receipt of a sent request: in the Box on narrow windows, with its
// compact route; docked over the map on wide ones while the request travels.
// Every line comes from the core's reading of what this device stored.
import type { ComponentChildren } from 'preact';
import { useEffect, useRef, useState } from 'preact/hooks';
import { clockFields, copy, locale } from '../../copy/index.ts';
import { receiptOf, type Receipt, type SaveState } from '../../core/box.ts';
import { claim, type Item, type ItemEvent } from '../../core/domain.ts';
import type { PageStore, Persistence } from '../../state/index.ts';
import { Avatar } from '../frame/avatar.tsx';
import { ReceiptSubjects } from './receipt-subjects.tsx';

/** The post-send save as the Box knows it; a second failure has words of its own. */
export type SendSave = SaveState | 'stillFailing';

export interface ReceiptCardProps {
  store: PageStore;
  persistence: Persistence;
  itemId: string;
  save: SendSave;
  /** Saves again after a failed save. */
  onRetrySave(): void;
  /** A local workspace: routed on this device. */
  local: boolean;
  /** Docked over the map: "Back" returns to where the person was. */
  docked?: boolean;
  onBack?(): void;
  onClose(): void;
  onViewInWaiting?(itemId: string): void;
}

export function companyZone(store: PageStore): string {
  const { settings, timezone } = store.visible<{ settings?: { timezone?: string } | null; timezone: string }>(['settings', 'timezone']);
  return settings?.timezone || timezone;
}

export function clockLabel(at: number, zone: string): string {
  return new Intl.DateTimeFormat(locale(), { ...clockFields(), timeZone: zone }).format(new Date(at));
}

function headlineText(r: Receipt, time: string): string {
  const b = copy.box;
  switch (r.headline) {
    case 'notSaved': return b.headNotSaved;
    case 'needsSubject': return b.needsSubject;
    case 'needsAttention': return b.headNeedsAttention;
    case 'findingSubject': return b.headFinding;
    case 'routingToSubject': return b.headRouting;
    case 'yours': return b.headYours;
    case 'yoursAt': return b.headYoursAt(time);
    case 'yoursDone': return b.headDone;
    case 'sentOwner': return b.headSentOwner(r.ownerName, r.subjectName);
    case 'sentShared': return b.headSentShared(r.subjectName, r.ownerCount);
    case 'routedTo': return b.headRoutedTo(r.subjectName);
    case 'request': return b.headRequest;
  }
}

export function statusText(status: Receipt['status']): string {
  const b = copy.box;
  switch (status) {
    case 'needsSubject': return b.needsSubject;
    case 'needsAttention': return b.statusNeedsAttention;
    case 'findingSubject': return b.headFinding;
    case 'completed': return b.statusDone;
    case 'localPreview': return b.statusLocal;
    case 'scheduled': return b.statusScheduled;
    case 'awaitingClaim': return b.statusAwaitingClaim;
    case 'assigned': return b.statusAssigned;
  }
}

export function ReceiptCard(props: ReceiptCardProps) {
  const { store, itemId, save, local, docked = false, onBack, onClose, onViewInWaiting } = props;
  const [, redraw] = useState(0);
  const [claimFailed, setClaimFailed] = useState(false);
  useEffect(() => store.subscribe(() => redraw((n) => n + 1)), [store]);
  const r = receiptOf({ itemId, save: save === 'stillFailing' ? 'failed' : save, local });
  // Escape before the store is saved is remembered; the receipt closes by itself once it is.
  const [closeAsked, setCloseAsked] = useState(false);
  useEffect(() => {
    if (closeAsked && r.buttonsEnabled) onClose();
  }, [closeAsked, r.buttonsEnabled]);
  const holdUntilSaved = (event: KeyboardEvent) => {
    if (event.key !== 'Escape' || r.buttonsEnabled) return;
    event.preventDefault();
    event.stopPropagation();
    setCloseAsked(true);
  };
  const wrap = (children: ComponentChildren) =>
    docked ? <DockedFrame>{children}</DockedFrame> : <InlineFrame onKeyDown={holdUntilSaved}>{children}</InlineFrame>;

  if (r.gone) {
    return wrap(
      <>
        <p data-box="gone">{copy.box.gone}</p>
        <div class="dialog-actions">
          <button type="button" class="primary" onClick={onClose}>{copy.box.close}</button>
        </div>
      </>,
    );
  }

  const found = store.item<Item, ItemEvent>(itemId);
  const body = found?.item.body ?? '';
  const time = clockLabel(r.arriveAt, companyZone(store));
  const arrival = r.arrival === 'at' ? copy.box.seeAt(time) : r.arrival === 'now' ? copy.box.seeNow : '';
  const takeIt = () => {
    const { meId } = store.visible<{ meId: string }>(['meId']);
    const current = store.item<Item, ItemEvent>(itemId);
    if (!current) return;
    const result = claim(current.item, { actorId: meId, companyMember: true, now: new Date().toISOString() });
    if (!result.ok) return setClaimFailed(true);
    store.applyItem(result.item, result.events, null);
    void props.persistence.save().catch(() => setClaimFailed(true));
  };
  const clearError = () => {
    const { pending } = store.get<{ pending: { itemId: string; error?: string | null }[] }>(['pending']);
    store.set({ pending: pending.map((op) => (op.itemId === itemId && op.error ? { ...op, error: null } : op)) });
  };

  return wrap(
    <>
      <h2 data-box="headline" class="receipt-headline">
        {r.headline === 'sentOwner' && <Avatar id={r.ownerId} name={r.ownerName} />}
        <span>{headlineText(r, time)}</span>
      </h2>
      <p class="box-receipt-text">{body}</p>
      {r.below === 'saveRetry' && (
        <div role="alert">
          <p class="error">{save === 'stillFailing' ? copy.box.stillCannotSave : copy.box.notSavedYet}</p>
          <p>{copy.box.keepOpen}</p>
          <button type="button" class="secondary" onClick={props.onRetrySave}>
            {copy.box.trySavingAgain}
          </button>
        </div>
      )}
      {r.below === 'routingWait' && <p class="hint">{copy.box.routingResult}</p>}
      {r.below === 'arrival' && (
        <p class="hint" data-box="receipt-status">
          {arrival ? `${arrival} ` : ''}
          {statusText(r.status)}
        </p>
      )}
      {r.operationError && (
        <div role="alert" class="box-draft-line">
          <span class="error">{r.operationError}</span>
          <button type="button" class="secondary" onClick={clearError}>{copy.box.tryAgain}</button>
        </div>
      )}
      {r.attachments && (
        <p class="hint">
          {copy.box.attachmentsStay}
          {r.uploadsPending ? copy.box.uploadsPending : ''}
        </p>
      )}
      {r.canClaim && (
        <div class="box-draft-line">
          <button type="button" class="secondary" onClick={takeIt}>{copy.box.claim}</button>
          {claimFailed && <span class="error" role="alert">{copy.box.notSavedYet}</span>}
        </div>
      )}
      <ReceiptSubjects store={store} persistence={props.persistence} itemId={itemId} />
      {r.followInWaiting && <p class="hint">{copy.box.followInWaiting}</p>}
      {!docked && <CompactRoute receipt={r} store={store} />}
      <div class="dialog-actions">
        {docked && onBack && (
          <button type="button" class="secondary" disabled={!r.buttonsEnabled} onClick={onBack}>{copy.box.back}</button>
        )}
        {r.viewInWaiting && onViewInWaiting && (
          <button type="button" class="secondary" disabled={!r.buttonsEnabled} onClick={() => onViewInWaiting(itemId)}>
            {copy.box.viewInWaiting}
          </button>
        )}
        <button type="button" class="primary" disabled={!r.buttonsEnabled} onClick={onClose}>{copy.box.close}</button>
      </div>
    </>,
  );
}

function InlineFrame({ children, onKeyDown }: { children: ComponentChildren; onKeyDown(event: KeyboardEvent): void }) {
  return (
    <div class="box-body" data-box="receipt" onKeyDown={onKeyDown}>
      {children}
    </div>
  );
}

function DockedFrame({ children }: { children: ComponentChildren }) {
  return (
    <aside class="journey-card" data-box="receipt" data-docked="true" aria-label={copy.box.onItsWay}>
      <p class="journey-card-label">{copy.box.onItsWay}</p>
      {children}
    </aside>
  );
}

/**
 * The compact route: the person, then the subject's ancestors from the top and
 * the subject, drawn one step after another; a suggested new subject ends it
 * dashed. Before routing has answered, a small picture of a post and three
 * subjects stands in its place.
 */
function CompactRoute({ receipt, store }: { receipt: Receipt; store: PageStore }) {
  if (receipt.route.length === 0 && receipt.suggested === null) return <RoutingPicture receipt={receipt} />;
  const { meId } = store.visible<{ meId: string }>(['meId']);
  const me = store.person<{ name: string }>(meId);
  const steps = [
    { id: 'you', name: me?.name || copy.box.routeYou, note: copy.box.yourPost, dashed: false },
    ...receipt.route.map((step) => ({ id: step.id, name: step.name, note: '', dashed: false })),
    ...(receipt.suggested !== null ? [{ id: 'suggested', name: receipt.suggested, note: copy.box.newSubject, dashed: true }] : []),
  ];
  return (
    <ol class="compact-route" data-box="route">
      {steps.map((step, index) => (
        <li key={step.id} class={step.dashed ? 'dashed' : ''} style={{ animationDelay: `${index * 380}ms` }}>
          <span class="compact-route-name">{step.name}</span>
          {step.note && <span class="hint">{step.note}</span>}
        </li>
      ))}
    </ol>
  );
}

function RoutingPicture({ receipt }: { receipt: Receipt }) {
  const figure = useRef<HTMLElement>(null);
  const [visible, setVisible] = useState(false);
  // It animates only while it can be seen.
  useEffect(() => {
    const element = figure.current;
    if (!element || typeof IntersectionObserver === 'undefined') return;
    const observer = new IntersectionObserver((entries) => setVisible(entries.some((entry) => entry.isIntersecting)));
    observer.observe(element);
    return () => observer.disconnect();
  }, []);
  const target = receipt.subjectName || (receipt.headline === 'needsSubject' ? copy.box.chooseItsSubject : copy.box.subjects);
  return (
    <figure ref={figure} class={`routing-picture${visible ? ' moving' : ''}`} data-box="routing-picture" aria-hidden="true">
      <svg viewBox="0 0 220 72" width="220" height="72">
        <rect class="post" x="4" y="22" width="48" height="28" rx="6" />
        <path class="wire" d="M52,36 C80,36 80,12 108,12" />
        <path class="wire" d="M52,36 L108,36" />
        <path class="wire" d="M52,36 C80,36 80,60 108,60" />
        <circle class="subject" cx="116" cy="12" r="7" />
        <circle class="subject" cx="116" cy="36" r="7" />
        <circle class="subject" cx="116" cy="60" r="7" />
        <circle class="dot" cx="52" cy="36" r="4" />
      </svg>
      <figcaption>
        <span>{copy.box.yourPost}</span>
        <span>{target}</span>
      </figcaption>
    </figure>
  );
}
