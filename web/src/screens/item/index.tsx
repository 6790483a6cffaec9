// An item's conversation page: the bar, the title with its ring and chips,
// the request and its timeline, the status panel with the one next action,
// the actions list, the details and the reply field. The model comes from
// the core; the page keeps only what is open and what is typed, and sends
// every change through the state machine on the latest item.
import { useEffect, useMemo, useRef, useState } from 'preact/hooks';
import { copy } from '../../copy/index.ts';
import { conversationPage, type ConversationPage } from '../../core/item.ts';
import { suggestionCard } from '../../core/item-subjects.ts';
import type { PageStore, Persistence } from '../../state/index.ts';
import type { ItemPageProps } from '../frame/seams.ts';
import { useRevision } from '../frame/hooks.ts';
import { useFrameOperations } from '../frame/operations.ts';
import { Details } from './details.tsx';
import { markSeen, runIntent, settleOperation } from './intents.ts';
import { dueWhen, monthDayTime } from './labels.ts';
import { ActionsList, PrimaryBar, StatusPanel, type ListIntents, type PanelIntents } from './panel.tsx';
import { NotMineSheet } from '../queue/not-mine-sheet.tsx';
import { hideConversation, saverOf, setPin } from '../queue/preferences.ts';
import { SnoozeSheet } from '../queue/snooze-sheet.tsx';
import { CopyForAi, ReplyField } from './reply.tsx';
import { SubjectChoice } from './subject-choice.tsx';
import { SuggestionCard } from './suggestion-card.tsx';
import { RequestMessage, Timeline } from './timeline.tsx';

/** Windows wider than this show the details rail beside the conversation. */
const RAIL_MIN_WIDTH = 1101;
/** How long the view keeps the conversation's end in sight after the person sent a reply. */
const FOLLOW_AFTER_SEND_MS = 1500;

function useWide(): boolean {
  const query = typeof matchMedia === 'function' ? matchMedia(`(min-width: ${RAIL_MIN_WIDTH}px)`) : null;
  const [wide, setWide] = useState(query?.matches ?? true);
  useEffect(() => {
    if (!query) return;
    const changed = () => setWide(query.matches);
    query.addEventListener('change', changed);
    return () => query.removeEventListener('change', changed);
  }, []);
  return wide;
}

/**
 * The suggested new subject card when the person may act on one, else (or
 * after "Pick another") the subject choice. Both render nothing once the item
 * has a subject.
 */
function SubjectSlot({ store, persistence, itemId }: { store: PageStore; persistence: Persistence; itemId: string }) {
  const [pickAnother, setPickAnother] = useState(false);
  const workspace = { store, persistence };
  if (!pickAnother && suggestionCard(itemId)) {
    return <SuggestionCard workspace={workspace} itemId={itemId} onPickAnother={() => setPickAnother(true)} />;
  }
  return <SubjectChoice workspace={workspace} itemId={itemId} open={pickAnother} />;
}

export function ItemPage({ store, persistence, itemId, now, back, onBack, onOpenSubject, focusReply }: ItemPageProps) {
  const revision = useRevision(store);
  const page = useMemo(() => conversationPage(itemId, now), [itemId, now, revision]);
  if (!page) {
    return (
      <section class="page item-page">
        <button type="button" class="link back" onClick={onBack}>{copy.item.back(back)}</button>
        <p class="empty">{copy.item.gone}</p>
      </section>
    );
  }
  return (
    <Conversation key={`${itemId}:${page.account}`} page={page} store={store} persistence={persistence} now={now} back={back} onBack={onBack}
      onOpenSubject={onOpenSubject} focusReply={focusReply} />
  );
}

function Conversation({ page, store, persistence, now, back, onBack, onOpenSubject, focusReply }: Omit<ItemPageProps, 'itemId'> & { page: ConversationPage }) {
  const operations = useFrameOperations();
  const wide = useWide();
  const save = saverOf(persistence);
  const [sheet, setSheet] = useState<'none' | 'snooze' | 'notMine'>('none');
  const newest = useRef<HTMLElement>(null);
  const end = useRef<HTMLDivElement>(null);
  // After the person sends a reply the view follows the conversation's end for a moment, until they move.
  const followUntil = useRef(0);
  const zone = page.timezone;
  const itemId = page.id;

  const run = (intent: Parameters<typeof runIntent>[2], args: Parameters<typeof runIntent>[3] = {}, undoLabel: string | null = null) =>
    runIntent(store, itemId, intent, args, { undoLabel, showNotice: operations.showNotice }).ok;

  // Opens at the newest reply when there is one, else at the title.
  const top = useRef<HTMLElement>(null);
  useEffect(() => {
    // Opened for answering: the focused reply field stays in sight instead.
    if (focusReply) return;
    if (newest.current) newest.current.scrollIntoView({ block: 'nearest' });
    else top.current?.scrollIntoView({ block: 'start' });
  }, []);

  useEffect(() => {
    const last = page.timeline[page.timeline.length - 1];
    if (last?.kind === 'reply' && last.actor.kind !== 'me') followUntil.current = 0;
    if (Date.now() < followUntil.current) end.current?.scrollIntoView({ block: 'end' });
  }, [page.timeline.length]);
  useEffect(() => {
    const stop = () => {
      followUntil.current = 0;
    };
    const keys = (event: KeyboardEvent) => {
      if (/^(Arrow|Page|Home$|End$)/.test(event.key)) stop();
    };
    const events = ['wheel', 'touchstart', 'mousedown'] as const;
    for (const name of events) window.addEventListener(name, stop, { passive: true });
    window.addEventListener('keydown', keys);
    return () => {
      for (const name of events) window.removeEventListener(name, stop);
      window.removeEventListener('keydown', keys);
    };
  }, []);

  // Once the newest reply has been on screen, its time is the person's baseline for "new".
  const newestReply = page.newestReply;
  useEffect(() => {
    const element = newest.current;
    if (!newestReply || !element) return;
    const seen = () => markSeen(store, page.seenKey, newestReply.at);
    if (typeof IntersectionObserver !== 'function') {
      seen();
      return;
    }
    const observer = new IntersectionObserver((entries) => {
      if (entries.some((entry) => entry.isIntersecting)) {
        observer.disconnect();
        seen();
      }
    });
    observer.observe(element);
    return () => observer.disconnect();
  }, [newestReply?.id, newestReply?.at, page.seenKey]);

  const panelIntents: PanelIntents = {
    claim: () => void run('claim'),
    done: (outcome) => {
      if (run('done', { outcome }, copy.queue.done)) onBack();
    },
    reopen: (reason) => run('reopen', { text: reason }),
    settle: (id, how) => settleOperation(store, id, how),
  };
  const listIntents: ListIntents = {
    give: (personId) => run('give', { personId }),
    move: (areaId) => {
      if (run('move', { areaId })) onBack();
    },
    wake: () => void run('wake'),
    snooze: () => setSheet('snooze'),
    notMine: () => setSheet('notMine'),
    pin: (pinned) => {
      void setPin(store, itemId, pinned, save).then((saved) => saved || operations.showNotice(copy.queue.changeNotSaved));
    },
    hide: () => {
      void hideConversation(store, itemId, save).then((outcome) => {
        operations.showNotice(outcome.notice);
        if (outcome.ok) onBack();
      });
    },
    withdraw: () => {
      if (run('withdraw', {}, copy.queue.done)) onBack();
    },
  };

  const status = <StatusPanel page={page} intents={panelIntents} withPrimary={wide} />;
  const actions = (
    <ActionsList page={page} intents={listIntents} />
  );
  const details = <Details page={page} onOpenSubject={onOpenSubject} />;

  return (
    <section class={`page item-page ${wide ? 'wide' : 'narrow'}`} data-item-id={itemId} data-state={page.state} ref={top}>
      <div class="item-card">
        <div class="item-bar">
          <button type="button" class="link back" onClick={onBack}>{copy.item.back(back)}</button>
          {page.createdAt !== null && <span class="hint">{copy.item.created(monthDayTime(page.createdAt, zone))}</span>}
        </div>
        <h1 class={`item-title size-${page.titleSize}`}>
          <span class={`item-ring ${page.done ? 'done' : ''}`} role="img" aria-label={page.done ? copy.item.ringDone : copy.item.ringOpen} />
          <span>{page.title}</span>
        </h1>
        <div class="item-chips">
          {page.subject && (
            <button type="button" class="chip" onClick={() => onOpenSubject(page.subject!.id)}>{page.subject.name}</button>
          )}
          {!page.subject && page.restrictedSubject && <span class="chip">{copy.item.restrictedSubject}</span>}
          <span class="chip">{page.dueAt === null ? copy.item.noDueDate : copy.item.due(dueWhen(page.dueAt, zone))}</span>
          <span class="chip">{page.private ? copy.item.private : copy.item.public}</span>
          {page.urgent && <span class="chip urgent" data-chip="urgent">{copy.box.urgent}</span>}
        </div>
        {!wide && (
          <div class="item-inline">
            {status}
            {actions}
            {details}
          </div>
        )}
        <div class="item-conversation" aria-label={copy.item.conversation}>
          <RequestMessage page={page} />
          <Timeline page={page} newestRef={newest} />
          <div ref={end} />
        </div>
        <SubjectSlot store={store} persistence={persistence} itemId={itemId} />
        {!wide && <PrimaryBar page={page} intents={panelIntents} />}
        {page.canReply && (
          <div class="item-compose">
            <ReplyField place={{ store, persistence, account: page.account, itemId }} canWrite={page.canReply} short={!wide}
              focusOnOpen={focusReply === true} onSend={(text) => {
                const sent = runIntent(store, itemId, 'reply', { text }, { showNotice: () => {} });
                if (!sent.ok) return sent.reason ?? copy.item.replyNeeds;
                followUntil.current = Date.now() + FOLLOW_AFTER_SEND_MS;
                return true;
              }} />
            <CopyForAi itemId={itemId} />
          </div>
        )}
        {!page.canReply && <CopyForAi itemId={itemId} />}
      </div>
      {wide && (
        <aside class="item-rail">
          {status}
          {actions}
          {details}
        </aside>
      )}
      {sheet === 'snooze' && <SnoozeSheet store={store} itemId={itemId} onClose={() => setSheet('none')} />}
      {sheet === 'notMine' && (
        <NotMineSheet
          store={store}
          itemId={itemId}
          onDismiss={() => setSheet('none')}
          onSentBack={() => {
            setSheet('none');
            onBack();
          }}
        />
      )}
    </section>
  );
}
