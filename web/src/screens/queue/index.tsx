// My queue and Waiting: one list in two modes, drawn from the rows the core
// builds out of the store. The pane keeps only view state: the tab, the
// filters, the focused row, the Arrange and Select toggles, the receipt and
// which row is finishing. Every rule (which rows, their order, what a
// selection allows, whether a move is allowed) is the core's.
import { useEffect, useMemo, useRef, useState } from 'preact/hooks';
import { copy } from '../../copy/index.ts';
import { queueScreen, type QueueRow, type RowCategory } from '../../core/queue-screen.ts';
import { nextDelivery } from '../../core/time.ts';
import { STORAGE_STATUS_EVENT, type PageStore, type Persistence, type StorageStatus } from '../../state/index.ts';
import { loadSetupChecklist, useSeam, type QueuePaneProps } from '../frame/seams.ts';
import { finishItem, wakeItem } from './actions.ts';
import { ArrangeControls, useRowDrag, type Drop } from './arrange.tsx';
import { BulkBar, type BulkReport } from './bulk.tsx';
import { ForYou, WaitingOnOthers } from './follow-ups.tsx';
import { clockTime, dateAndTime } from './format.ts';
import { discardPreference, moveRow, retryPreference, saverOf, setPin, setWorkView, type Save } from './preferences.ts';
import { useDrawnRows } from './drawn-rows.ts';
import { CompletionReceipt, UndoBar, useUndo, type Receipt } from './receipt.tsx';
import { QueueRowView } from './row.tsx';
import { QueueKeys } from './keys.tsx';
import { sendBackItem } from './send-back.ts';
import { SnoozeSheet } from './snooze-sheet.tsx';
import { FilterPanel, NO_FILTERS, Toolbar, type Filters } from './toolbar.tsx';

export { ArchivePage } from './archive.tsx';
export { SnoozeSheet, type SnoozeSheetProps } from './snooze-sheet.tsx';
export { NotMineSheet, type NotMineSheetProps } from './not-mine-sheet.tsx';
export { hideConversation, restoreConversation, type VisibilityOutcome } from './preferences.ts';

/** How long a finished row shows its completion motion before the change lands. */
const COMPLETION_MOTION_MS = 200;

type Tab = 'all' | RowCategory;
const QUEUE_TABS: readonly Tab[] = ['all', 'reply', 'decide', 'answer', 'do', 'claim', 'fyi'];
const POSTS_TABS: readonly Tab[] = ['all', 'decide', 'answer', 'do', 'claim', 'fyi'];

/** A preference that could not be saved yet, with its way to try again. */
type Unsaved = 'order' | 'pin' | 'view';

function tabName(tab: Tab, mode: 'queue' | 'posts'): string {
  const q = copy.queue;
  const names: Record<Tab, string> = {
    all: q.tabAll, reply: q.tabReply, decide: q.tabDecide, answer: q.tabAnswer, do: q.tabDo,
    claim: mode === 'posts' ? q.tabAwaitingClaim : q.tabClaim, fyi: q.tabFyi,
  };
  return names[tab];
}

function unsavedWords(unsaved: Unsaved): string {
  const q = copy.queue;
  if (unsaved === 'order') return q.orderNotSaved;
  if (unsaved === 'view') return q.viewNotSaved;
  return q.changeNotSaved;
}

function useRevision(store: PageStore): number {
  const [revision, setRevision] = useState(store.revision);
  useEffect(() => store.subscribe(() => setRevision(store.revision)), [store]);
  return revision;
}

/** The device's save state, as the storage layer announces it. */
function useStorageStatus(persistence: Persistence | undefined): StorageStatus {
  const [status, setStatus] = useState<StorageStatus>(() => persistence?.getStorageStatus() ?? 'saved');
  useEffect(() => {
    const heard = (event: Event) => setStatus((event as CustomEvent<StorageStatus>).detail);
    window.addEventListener(STORAGE_STATUS_EVENT, heard);
    return () => window.removeEventListener(STORAGE_STATUS_EVENT, heard);
  }, []);
  return status;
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

export function QueuePane({ mode, now, onOpen, store, onOpenMap, persistence, onSwitchMode, local }: QueuePaneProps) {
  const revision = useRevision(store);
  const [tab, setTab] = useState<Tab>('all');
  const [filters, setFilters] = useState<Filters>(NO_FILTERS);
  const [panelOpen, setPanelOpen] = useState(false);
  const [arranging, setArranging] = useState(false);
  const [selecting, setSelecting] = useState(false);
  const [selected, setSelected] = useState<string[]>([]);
  const [bulkReport, setBulkReport] = useState<BulkReport | null>(null);
  const [focusIndex, setFocusIndex] = useState(0);
  const [receipt, setReceipt] = useState<Receipt | null>(null);
  const [finishing, setFinishing] = useState<string | null>(null);
  const [snoozing, setSnoozing] = useState<string | null>(null);
  const [snoozedOpen, setSnoozedOpen] = useState(false);
  const [saving, setSaving] = useState(false);
  const [unsaved, setUnsaved] = useState<Unsaved | null>(null);
  const [refusal, setRefusal] = useState<string | null>(null);
  const [focusHandleOf, setFocusHandleOf] = useState<string | null>(null);
  const list = useRef<HTMLUListElement>(null);
  const pendingFocus = useRef<number | null>(null);
  const Checklist = useSeam(loadSetupChecklist);
  const undo = useUndo(store, revision);
  const save = saverOf(persistence);
  const storage = useStorageStatus(persistence);

  // A switch between My queue and Waiting starts from the whole list.
  useEffect(() => {
    setTab('all');
    setFilters(NO_FILTERS);
    setFocusIndex(0);
    setArranging(false);
    setSelecting(false);
    setSelected([]);
    setBulkReport(null);
  }, [mode]);

  const [more, setMore] = useState(false);
  const drawn = useDrawnRows(focusIndex, more);
  const screen = useMemo(
    () => queueScreen({
      mode, category: tab, query: filters.query, status: filters.status, subject: filters.subject, owner: filters.owner, now,
      limit: drawn.limit,
    }),
    [mode, tab, filters, now, revision, drawn.limit],
  );
  const rowCount = screen.ids.length;
  useEffect(() => setMore(screen.rows.length < rowCount), [screen.rows.length, rowCount]);
  const filtering = screen.filtering;
  const zone = screen.timezone;
  const tabs = mode === 'queue' ? QUEUE_TABS : POSTS_TABS;
  const q = copy.queue;

  // Arrange moves rows only within the whole list, one move at a time, and
  // not while a refused order change waits for the person.
  const arrangeAllowed = mode === 'queue' && !filtering && !saving && !screen.orderBlocked;
  const sections = useMemo(() => ({
    pinned: screen.sections.pinned,
    unpinned: screen.sections.unpinned,
  }), [screen]);

  // A changed filter puts the keyboard back on the first row; typing in a
  // text field only moves the focus index, so the typing goes on.
  const [focusFirst, setFocusFirst] = useState(0);
  useEffect(() => {
    if (focusFirst > 0) list.current?.querySelector<HTMLButtonElement>('.queue-open')?.focus();
  }, [focusFirst]);
  const changeFilter = (apply: () => void, moveFocus = true) => {
    apply();
    setFocusIndex(0);
    if (moveFocus) setFocusFirst((n) => n + 1);
  };
  const updateFilters = (change: Partial<Filters>) =>
    changeFilter(() => setFilters((current) => ({ ...current, ...change })), !('query' in change || 'owner' in change));
  const clearFilters = () => changeFilter(() => {
    setTab('all');
    setFilters(NO_FILTERS);
  });

  const retrySave = async () => {
    setSaving(true);
    try {
      await save();
      setUnsaved(null);
    } catch {
      // Still not saved: the line stays.
    } finally {
      setSaving(false);
    }
  };

  const move = async (movingId: string, drop: Drop) => {
    if (!arrangeAllowed) return;
    setSaving(true);
    setRefusal(null);
    const outcome = await moveRow(store, movingId, drop.targetId, drop.after, save);
    setSaving(false);
    setRefusal(outcome.refused);
    if (outcome.moved) setUnsaved(outcome.saved ? null : 'order');
    setFocusHandleOf(movingId);
  };
  const drag = useRowDrag((movingId, drop) => void move(movingId, drop));

  // The moved row's handle takes the focus once the list shows the new order.
  useEffect(() => {
    if (!focusHandleOf || saving) return;
    const row = [...(list.current?.querySelectorAll<HTMLElement>('.queue-row') ?? [])]
      .find((element) => element.dataset.itemId === focusHandleOf);
    row?.querySelector<HTMLButtonElement>('.queue-handle')?.focus();
    setFocusHandleOf(null);
  }, [focusHandleOf, saving, revision]);

  const togglePin = async (row: QueueRow) => {
    if (saving) return;
    setSaving(true);
    const ok = await setPin(store, row.id, !row.pinned, save);
    setSaving(false);
    setUnsaved(ok ? null : 'pin');
  };

  // A refused pin or order change: sent again, or dropped.
  const resolveRefused = async (act: (store: PageStore, opId: string, save: Save) => Promise<boolean>, opId: string,
    kind: Unsaved) => {
    setSaving(true);
    const ok = await act(store, opId, save);
    setSaving(false);
    setUnsaved(ok ? null : kind);
  };
  const pinAlert = (row: QueueRow) => {
    const refused = screen.pinErrors.find((failed) => failed.itemId === row.id);
    if (!refused) return undefined;
    return (
      <>
        <span>{refused.message}</span>
        <button type="button" class="link" disabled={saving} onClick={() => void resolveRefused(retryPreference, refused.opId, 'pin')}>
          {copy.shell.tryAgain}
        </button>
        <button type="button" class="link" disabled={saving} onClick={() => void resolveRefused(discardPreference, refused.opId, 'pin')}>
          {q.discardChange}
        </button>
      </>
    );
  };

  const switchMode = async (next: 'queue' | 'posts') => {
    if (next === mode) return;
    onSwitchMode?.(next);
    const ok = await setWorkView(store, next, save);
    setUnsaved(ok ? null : 'view');
  };

  // After a row leaves the list by an action, the focus moves on to the row
  // that followed it (or the one before it at the end) instead of the page.
  const focusAfter = useRef<string | null>(null);
  const moveFocusPast = (row: QueueRow) => {
    const at = screen.rows.findIndex((other) => other.id === row.id);
    focusAfter.current = screen.rows[at + 1]?.id ?? screen.rows[at - 1]?.id ?? null;
  };
  useEffect(() => {
    const id = focusAfter.current;
    if (!id) return;
    if (screen.rows.some((other) => other.id === id)) {
      const button = Array.from(list.current?.querySelectorAll<HTMLButtonElement>('.queue-open') ?? [])
        .find((element) => element.closest('.queue-row')?.getAttribute('data-item-id') === id);
      const left = !document.activeElement || document.activeElement === document.body || !document.activeElement.isConnected
        || document.activeElement.closest('.queue-row') !== null;
      if (button && left && !document.querySelector('[role="dialog"]')) {
        button.focus();
        focusAfter.current = null;
      }
    } else focusAfter.current = null;
  });

  const finish = (row: QueueRow) => {
    if (finishing) return;
    moveFocusPast(row);
    setFinishing(row.id);
    setTimeout(() => {
      setFinishing(null);
      const done = finishItem(store, row.id, copy.queue.done);
      if (done.ok && mode === 'queue') setReceipt({ itemId: row.id, text: row.body });
    }, reducedMotion() ? 0 : COMPLETION_MOTION_MS);
  };

  // Sending back and snoozing play the same motion before the change lands.
  // One row moves at a time: a second key on that row does nothing, while a
  // change of another row (a confirmed snooze) lands at once, never lost.
  const afterMotion = (id: string, apply: () => void) => {
    if (finishing === id) return;
    if (finishing) {
      apply();
      return;
    }
    setFinishing(id);
    setTimeout(() => {
      setFinishing(null);
      apply();
    }, reducedMotion() ? 0 : COMPLETION_MOTION_MS);
  };
  const sendBackRow = (row: QueueRow) => {
    moveFocusPast(row);
    sendBackAfterMotion(row);
  };
  const sendBackAfterMotion = (row: QueueRow) => afterMotion(row.id, () => {
    const sent = sendBackItem(store, row.id);
    setRefusal(sent.ok ? null : sent.reason);
  });

  const focusRow = (index: number) => {
    const clamped = Math.max(0, Math.min(index, rowCount - 1));
    setFocusIndex(clamped);
    const button = list.current?.querySelectorAll<HTMLButtonElement>('.queue-open')[clamped];
    // A row past the drawn ones is focused once the next render has drawn it.
    if (button) button.focus();
    else pendingFocus.current = clamped;
  };
  useEffect(() => {
    if (pendingFocus.current === null) return;
    // An effect of a render that came before the row was drawn keeps waiting for it.
    const button = list.current?.querySelectorAll<HTMLButtonElement>('.queue-open')[pendingFocus.current];
    if (!button) return;
    button.focus();
    pendingFocus.current = null;
  });

  const toggleSelecting = () => {
    setSelecting(!selecting);
    setSelected([]);
    setBulkReport(null);
  };
  const toggleSelected = (id: string) =>
    setSelected((current) => (current.includes(id) ? current.filter((other) => other !== id) : [...current, id]));

  const heading = mode === 'queue' ? copy.shell.navQueue : copy.shell.waitingHeading;
  const lead = mode === 'queue' ? copy.shell.queueLead : copy.shell.waitingLead;
  const empty = rowCount === 0;
  const next = empty && !filtering && mode === 'queue' ? nextDeliveryTime(store, now) : '';
  const rowIds = screen.ids;
  // An undo from anywhere (the bar, ⌘Z) takes the finished item back, and its receipt with it.
  const receiptStands = receipt !== null && store.item<{ state: string }, unknown>(receipt.itemId)?.item.state === 'done';

  return (
    <section class="page queue" data-mode={mode}>
      {receipt && receiptStands && mode === 'queue' && (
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
      {refusal && <p class="queue-status" role="alert">{refusal}</p>}
      {screen.orderError && (
        <p class="queue-status" role="alert">
          {screen.orderError.message}{' '}
          <button type="button" class="link" disabled={saving}
            onClick={() => screen.orderError && void resolveRefused(retryPreference, screen.orderError.opId, 'order')}>
            {q.retryOrder}
          </button>{' '}
          <button type="button" class="link" disabled={saving}
            onClick={() => screen.orderError && void resolveRefused(discardPreference, screen.orderError.opId, 'order')}>
            {q.discardOrder}
          </button>
        </p>
      )}
      {unsaved && (
        <p class="queue-status" role="alert">
          {unsavedWords(unsaved)}{' '}
          <button type="button" class="link" disabled={saving} onClick={() => void retrySave()}>{q.trySavingAgain}</button>
        </p>
      )}
      {local && <p class="queue-notice">{q.localNotice}</p>}
      {store.visible<{ connectionStatus?: string }>(['connectionStatus']).connectionStatus === 'offline' && (
        <p class="queue-notice">{q.offline}</p>
      )}
      {storage === 'error' && <p class="queue-status" role="alert">{q.notSavedKeepOpen}</p>}
      <header class="page-header">
        <div class="queue-views" role="group" aria-label={q.workLists}>
          <button type="button" class="queue-view" aria-pressed={mode === 'queue'} onClick={() => void switchMode('queue')}>
            {copy.shell.navQueue}
          </button>
          <button type="button" class="queue-view" aria-pressed={mode === 'posts'} onClick={() => void switchMode('posts')}>
            {copy.shell.waitingHeading}
          </button>
        </div>
        <h1>
          {heading} <span class="count">{screen.total}</span>
        </h1>
        <p class="lead">{lead}</p>
      </header>
      <div class="queue-tabs" role="group" aria-label={q.tabsLabel}>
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
      <Toolbar
        mode={mode}
        filters={filters}
        activeFilters={screen.activeFilters}
        filtering={filtering}
        shown={rowCount}
        total={screen.total}
        panelOpen={panelOpen}
        arranging={arranging}
        selecting={selecting}
        canSelect={screen.total > 1}
        onFilters={updateFilters}
        onTogglePanel={() => setPanelOpen(!panelOpen)}
        onToggleArrange={() => setArranging(!arranging)}
        onToggleSelect={toggleSelecting}
        onClear={clearFilters}
      />
      {panelOpen && <FilterPanel mode={mode} filters={filters} subjects={screen.subjects} onFilters={updateFilters} />}
      {mode === 'queue' && arranging && filtering && <p class="hint">{q.clearToReorder}</p>}
      {/* The setup checklist stays out of the way of work: above an empty queue, below the rows otherwise. */}
      {mode === 'queue' && !filtering && empty && Checklist && <Checklist store={store} onOpenMap={onOpenMap} />}
      {empty && (
        <div class="empty-state">
          {filtering ? (
            <p class="empty-title">{q.noMatch}</p>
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
        <ul class="queue-list" ref={list} data-arranging={mode === 'queue' && arranging ? 'true' : undefined}>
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
              pin={{ disabled: saving || row.pinWaiting, onToggle: () => void togglePin(row) }}
              alert={pinAlert(row)}
              selection={mode === 'queue' && selecting ? { checked: selected.includes(row.id), onToggle: () => toggleSelected(row.id) } : undefined}
              arrange={mode === 'queue' && arranging && row.section !== 'none' && (
                <ArrangeControls
                  row={row}
                  section={row.section === 'pinned' ? sections.pinned : sections.unpinned}
                  disabled={!arrangeAllowed}
                  handle={drag.handleProps(row)}
                  onMove={(drop) => void move(row.id, drop)}
                />
              )}
              dropMark={drag.dropMark(row.id)}
            />
          ))}
          {screen.rows.length < rowCount && <li class="queue-more" ref={drawn.sentinel} aria-hidden="true" />}
        </ul>
      )}
      {mode === 'queue' && !filtering && !empty && Checklist && <Checklist store={store} onOpenMap={onOpenMap} />}
      {mode === 'queue' && !selecting && <ForYou items={screen.forYou} onOpen={onOpen} />}
      {mode === 'queue' && !selecting && (
        <WaitingOnOthers waiting={screen.waiting} zone={zone} onOpen={onOpen} onShowWaiting={() => void switchMode('posts')} />
      )}
      {mode === 'queue' && selecting && (
        <BulkBar
          store={store}
          selected={selected}
          allIds={rowIds}
          revision={revision}
          report={bulkReport}
          onSelectAll={() => setSelected(rowIds)}
          onDone={toggleSelecting}
          onReport={(report) => {
            setBulkReport(report);
            setSelected([]);
          }}
        />
      )}
      {mode === 'queue' && screen.snoozed.length > 0 && (
        <section class="queue-snoozed">
          <button type="button" class="link" aria-expanded={snoozedOpen} onClick={() => setSnoozedOpen(!snoozedOpen)}>
            {q.snoozedCount(screen.snoozed.length)}
          </button>
          {snoozedOpen && (
            <ul class="queue-snoozed-list">
              {screen.snoozed.map((item) => (
                <li key={item.id}>
                  <span>{item.title}</span>
                  <span class="hint">
                    {item.snoozedUntil ? q.snoozedUntilLine(dateAndTime(Date.parse(item.snoozedUntil), zone)) : q.snoozedPlain}
                  </span>
                  <button type="button" class="link" onClick={() => onOpen(item.id)}>{q.open}</button>
                  {item.mine && (
                    <button type="button" class="link" onClick={() => wakeItem(store, item.id, q.backInList)}>
                      {q.wakeNow}
                    </button>
                  )}
                </li>
              ))}
            </ul>
          )}
        </section>
      )}
      {undo && <UndoBar undo={undo} onUndo={() => store.undo()} />}
      {snoozing && (
        <SnoozeSheet
          store={store}
          itemId={snoozing}
          onClose={() => setSnoozing(null)}
          applySnooze={(apply) => {
            const row = screen.rows.find((other) => other.id === snoozing);
            if (row) moveFocusPast(row);
            afterMotion(snoozing, apply);
          }}
        />
      )}
      <QueueKeys
        rows={screen.rows}
        focusIndex={focusIndex}
        canUndo={undo !== null}
        onMove={focusRow}
        onOpen={onOpen}
        onFinish={finish}
        onSendBack={sendBackRow}
        onSnooze={(row) => setSnoozing(row.id)}
        onUndo={() => store.undo()}
      />
    </section>
  );
}

function reducedMotion(): boolean {
  return typeof matchMedia === 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches;
}
