// My queue and Waiting: one list in two modes, drawn from the rows the core
// builds out of the store. The pane keeps only view state: the tab, the
// search, the focused row, the receipt and which row is finishing.
import { useEffect, useMemo, useRef, useState } from 'preact/hooks';
import { copy } from '../../copy/index.ts';
import { queueScreen, type QueueRow, type RowCategory } from '../../core/queue-screen.ts';
import { nextDelivery } from '../../core/time.ts';
import type { PageStore } from '../../state/index.ts';
import { loadSetupChecklist, useSeam, type QueuePaneProps } from '../frame/seams.ts';
import { finishItem, wakeItem } from './actions.ts';
import { clockTime, dateAndTime } from './format.ts';
import { CompletionReceipt, UndoBar, useUndo, type Receipt } from './receipt.tsx';
import { QueueRowView } from './row.tsx';

/** How long a finished row shows its completion motion before the change lands. */
const COMPLETION_MOTION_MS = 200;

type Tab = 'all' | RowCategory;
const QUEUE_TABS: readonly Tab[] = ['all', 'reply', 'decide', 'answer', 'do', 'claim', 'fyi'];
const POSTS_TABS: readonly Tab[] = ['all', 'decide', 'answer', 'do', 'claim', 'fyi'];

function tabName(tab: Tab, mode: 'queue' | 'posts'): string {
  const q = copy.queue;
  const names: Record<Tab, string> = {
    all: q.tabAll, reply: q.tabReply, decide: q.tabDecide, answer: q.tabAnswer, do: q.tabDo,
    claim: mode === 'posts' ? q.tabAwaitingClaim : q.tabClaim, fyi: q.tabFyi,
  };
  return names[tab];
}

function useRevision(store: PageStore): number {
  const [revision, setRevision] = useState(store.revision);
  useEffect(() => store.subscribe(() => setRevision(store.revision)), [store]);
  return revision;
}

function nextDeliveryTime(store: PageStore, now: number): string {
  const { settings, timezone } = store.visible<{ settings?: { timezone?: string; batchWindows?: string[] } | null; timezone: string }>(
    ['settings', 'timezone']);
  const zone = settings?.timezone || timezone;
  try {
    return clockTime(nextDelivery(now, { timezone: zone, batchWindows: settings?.batchWindows ?? null }).at, zone);
  } catch {
    return '';
  }
}

export function QueuePane({ mode, now, onOpen, store, onOpenMap }: QueuePaneProps) {
  const revision = useRevision(store);
  const [tab, setTab] = useState<Tab>('all');
  const [query, setQuery] = useState('');
  const [focusIndex, setFocusIndex] = useState(0);
  const [receipt, setReceipt] = useState<Receipt | null>(null);
  const [finishing, setFinishing] = useState<string | null>(null);
  const [snoozedOpen, setSnoozedOpen] = useState(false);
  const list = useRef<HTMLUListElement>(null);
  const Checklist = useSeam(loadSetupChecklist);
  const undo = useUndo(store, revision);

  // A switch between My queue and Waiting starts from the whole list.
  useEffect(() => {
    setTab('all');
    setQuery('');
    setFocusIndex(0);
  }, [mode]);

  const screen = useMemo(() => queueScreen({ mode, category: tab, query, now }), [mode, tab, query, now, revision]);
  const filtering = tab !== 'all' || query.trim() !== '';
  const zone = screen.timezone;
  const tabs = mode === 'queue' ? QUEUE_TABS : POSTS_TABS;

  const changeFilter = (apply: () => void) => {
    apply();
    setFocusIndex(0);
  };

  const finish = (row: QueueRow) => {
    if (finishing) return;
    setFinishing(row.id);
    setTimeout(() => {
      setFinishing(null);
      const done = finishItem(store, row.id, copy.queue.done);
      if (done.ok && mode === 'queue') setReceipt({ itemId: row.id, text: row.body });
    }, reducedMotion() ? 0 : COMPLETION_MOTION_MS);
  };

  const focusRow = (index: number) => {
    const clamped = Math.max(0, Math.min(index, screen.rows.length - 1));
    setFocusIndex(clamped);
    list.current?.querySelectorAll<HTMLButtonElement>('.queue-open')[clamped]?.focus();
  };

  const heading = mode === 'queue' ? copy.shell.navQueue : copy.shell.waitingHeading;
  const lead = mode === 'queue' ? copy.shell.queueLead : copy.shell.waitingLead;
  const empty = screen.rows.length === 0;
  const next = empty && !filtering && mode === 'queue' ? nextDeliveryTime(store, now) : '';

  return (
    <section class="page queue" data-mode={mode}>
      {receipt && mode === 'queue' && (
        <CompletionReceipt
          receipt={receipt}
          undo={undo}
          onUndo={() => {
            store.undo();
            setReceipt(null);
          }}
          onView={() => onOpen(receipt.itemId)}
          onDismiss={() => setReceipt(null)}
        />
      )}
      <header class="page-header">
        <h1>
          {heading} <span class="count">{screen.total}</span>
        </h1>
        <p class="lead">{lead}</p>
      </header>
      <div class="queue-tabs" role="group" aria-label={copy.queue.tabsLabel}>
        {tabs.map((name) => (
          <button
            type="button"
            key={name}
            class="queue-tab"
            aria-pressed={tab === name}
            onClick={() => changeFilter(() => setTab(name))}
          >
            {tabName(name, mode)} <span class="count">{screen.counts[name]}</span>
          </button>
        ))}
      </div>
      <div class="queue-toolbar">
        <input
          type="search"
          class="queue-search"
          value={query}
          placeholder={mode === 'queue' ? copy.queue.searchQueue : copy.queue.searchPosts}
          aria-label={mode === 'queue' ? copy.queue.searchQueue : copy.queue.searchPosts}
          onInput={(event) => changeFilter(() => setQuery((event.target as HTMLInputElement).value))}
        />
        {filtering && (
          <>
            <span class="hint">{copy.queue.shownOf(screen.rows.length, screen.total)}</span>
            <button type="button" class="link" onClick={() => changeFilter(() => { setTab('all'); setQuery(''); })}>
              {copy.queue.clearFilters}
            </button>
          </>
        )}
      </div>
      {mode === 'queue' && !filtering && Checklist && <Checklist store={store} onOpenMap={onOpenMap} />}
      {empty && (
        <div class="empty-state">
          {filtering ? (
            <p class="empty-title">{copy.queue.noMatch}</p>
          ) : mode === 'queue' ? (
            <>
              <p class="empty-title">{copy.shell.queueEmpty}</p>
              {next && <p class="hint">{copy.shell.nextDelivery(next)}</p>}
            </>
          ) : (
            <p class="empty-title">{copy.shell.waitingEmpty}</p>
          )}
        </div>
      )}
      {!empty && (
        <ul class="queue-list" ref={list}>
          {screen.rows.map((row, index) => (
            <QueueRowView
              key={row.id}
              row={row}
              mode={mode}
              zone={zone}
              focused={index === focusIndex}
              finishing={finishing === row.id}
              onOpen={() => onOpen(row.id)}
              onFocus={() => setFocusIndex(index)}
              onClose={() => finish(row)}
            />
          ))}
        </ul>
      )}
      {mode === 'queue' && screen.snoozed.length > 0 && (
        <section class="queue-snoozed">
          <button type="button" class="link" aria-expanded={snoozedOpen} onClick={() => setSnoozedOpen(!snoozedOpen)}>
            {copy.queue.snoozedCount(screen.snoozed.length)}
          </button>
          {snoozedOpen && (
            <ul class="queue-snoozed-list">
              {screen.snoozed.map((item) => (
                <li key={item.id}>
                  <span>{item.title}</span>
                  <span class="hint">
                    {item.snoozedUntil ? copy.queue.snoozedUntilLine(dateAndTime(Date.parse(item.snoozedUntil), zone)) : copy.queue.snoozedPlain}
                  </span>
                  <button type="button" class="link" onClick={() => onOpen(item.id)}>{copy.queue.open}</button>
                  {item.mine && (
                    <button type="button" class="link" onClick={() => wakeItem(store, item.id, copy.queue.backInList)}>
                      {copy.queue.wakeNow}
                    </button>
                  )}
                </li>
              ))}
            </ul>
          )}
        </section>
      )}
      {undo && <UndoBar undo={undo} onUndo={() => store.undo()} />}
      <QueueKeys rows={screen.rows} focusIndex={focusIndex} onMove={focusRow} onOpen={onOpen} onFinish={finish} />
    </section>
  );
}

function reducedMotion(): boolean {
  return typeof matchMedia === 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches;
}

/** J/K and the arrows move the focus; Enter opens; D finishes the focused row when it may. */
function QueueKeys({ rows, focusIndex, onMove, onOpen, onFinish }: {
  rows: QueueRow[];
  focusIndex: number;
  onMove(index: number): void;
  onOpen(id: string): void;
  onFinish(row: QueueRow): void;
}) {
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.defaultPrevented || event.metaKey || event.ctrlKey || event.altKey) return;
      if (document.querySelector('[role="dialog"]')) return;
      const active = document.activeElement as HTMLElement | null;
      const inRow = active?.classList.contains('queue-open') ?? false;
      const typing = active !== null && !inRow &&
        (active.matches('input, textarea, select, button, a, summary, [role="listbox"]') || active.isContentEditable);
      if (typing) return;
      // Keys can come faster than renders: a focused row is the truth, the
      // remembered index only a fallback when focus is elsewhere.
      const activeId = inRow ? active?.closest('.queue-row')?.getAttribute('data-item-id') : null;
      const activeIndex = activeId ? rows.findIndex((r) => r.id === activeId) : -1;
      const current = activeIndex >= 0 ? activeIndex : focusIndex;
      const row = rows[current];
      const key = event.key.length === 1 ? event.key.toLowerCase() : event.key;
      if (key === 'j' || key === 'ArrowDown') onMove(current + 1);
      else if (key === 'k' || key === 'ArrowUp') onMove(current - 1);
      else if (key === 'Enter' && row && !inRow) onOpen(row.id);
      else if (key === 'd' && row?.canFinish) onFinish(row);
      else return;
      event.preventDefault();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [rows, focusIndex, onMove, onOpen, onFinish]);
  return null;
}
