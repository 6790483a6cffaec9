// "Finish setting up" above My queue: the rows the core says are visible,
// one open at a time, kept per device and account in local storage.
import { useEffect, useState } from 'preact/hooks';
import { copy } from '../../copy/index.ts';
import {
  checkDelivery,
  checklistView,
  markChecklistDone,
  type ChecklistState,
} from '../../core/onboarding.ts';
import { platform } from '../../platform/index.ts';
import type { PageStore } from '../../state/index.ts';
import { DeliveryFields, deviceZone } from './delivery.tsx';
import { CHECKLIST_PREFIX } from './setup.ts';

export const APP_ADDRESS = 'https://veltrin.app';
export const DESKTOP_DOWNLOAD = 'https://veltrin.app/download';

export interface SetupChecklistProps {
  store: PageStore;
  /** The queue is filtered: the checklist stays out of the way. */
  filtering?: boolean;
  onOpenMap(): void;
}

interface Visible {
  companyName: string | null;
  meId: string;
  settings?: { timezone?: string; batchWindows?: string[] } | null;
  timezone: string;
  areas: { id: string; ownerIds?: string[]; parentId?: string | null; archivedAt?: string | null; catchAll?: boolean }[];
  people: { id: string; companyId: string; name: string; email?: string; joinedAt?: string | null; deactivatedAt?: string | null }[];
}

/** The company id of a workspace that lives on this device only. */
const LOCAL_COMPANY = 'local';

function read(key: string): ChecklistState | null {
  try {
    const text = localStorage.getItem(key);
    return text ? (JSON.parse(text) as ChecklistState) : null;
  } catch {
    return null;
  }
}

function write(key: string, state: ChecklistState): void {
  try {
    localStorage.setItem(key, JSON.stringify(state));
  } catch {
    // The list only shows again next time.
  }
}

export function SetupChecklist({ store, filtering = false, onOpenMap }: SetupChecklistProps) {
  const v = store.visible<Visible>(['companyName', 'meId', 'settings', 'timezone', 'areas', 'people']);
  const me = v.people.find((person) => person.id === v.meId);
  const key = me ? `${CHECKLIST_PREFIX}${me.companyId}:${v.meId}` : null;
  const [state, setState] = useState<ChecklistState | null>(() => (key ? read(key) : null));
  const [open, setOpen] = useState<string | null>(null);
  const [copied, setCopied] = useState(false);

  const save = (next: ChecklistState) => {
    if (!key) return;
    write(key, next);
    setState(next);
  };
  const mark = (row: string) => {
    if (!state) return;
    save(markChecklistDone(state, row).state);
    setOpen(null);
  };

  // On the desktop the "finish on your computer" row is done already.
  useEffect(() => {
    if (platform.isDesktop && state && !state.done.includes('computer')) save(markChecklistDone(state, 'computer').state);
  }, [state]);

  const view = checklistView(state, { mayManage: true, filtering });
  if (!view.shown || !state || !v.companyName) return null;
  const openRow = open ?? view.openRow;
  const owned = v.areas.filter((area) => !area.archivedAt && !area.catchAll && (area.ownerIds ?? []).includes(v.meId)
    && !v.areas.some((child) => child.parentId === area.id)).length;
  const company = v.companyName;

  // A local workspace cannot invite anyone: it keeps the planned people for People to invite later.
  const local = me?.companyId === LOCAL_COMPANY;
  const planned = v.people.filter((person) => person.id !== v.meId && person.email && !person.joinedAt && !person.deactivatedAt);
  const titles: Record<string, string> = {
    invite: local ? copy.setup.planTeamTitle : copy.setup.inviteTitle, talk: copy.setup.talkTitle, subjects: copy.setup.subjectsTitle,
    delivery: copy.setup.deliveryTitle, connect: copy.setup.connectTitle, computer: copy.setup.computerTitle,
  };

  const body = (row: string) => {
    switch (row) {
      case 'invite': {
        if (local) {
          return (
            <>
              <p>{copy.setup.planTeamLead}</p>
              {planned.length === 0 ? <p class="hint">{copy.setup.plannedNone}</p> : (
                <ul class="setup-planned" data-checklist="planned">
                  {planned.map((person) => (
                    <li key={person.id}>
                      <span>{person.name === person.email ? person.email : `${person.name} · ${person.email}`}</span>
                      <span class="hint">{copy.setup.plannedPerson}</span>
                    </li>
                  ))}
                </ul>
              )}
              <div class="setup-actions">
                <button type="button" class="ghost" onClick={() => mark('invite')}>{copy.setup.markDone}</button>
              </div>
            </>
          );
        }
        const message = copy.setup.shareMessage(company, APP_ADDRESS);
        return (
          <>
            <p>{copy.setup.inviteLead}</p>
            <p class="hint">{copy.setup.orShare}</p>
            <div class="setup-actions">
              <button type="button" class="secondary" onClick={() => {
                void navigator.clipboard?.writeText(message).then(() => {
                  setCopied(true);
                  setTimeout(() => setCopied(false), 2000);
                }, () => {});
              }}>{copied ? copy.setup.linkCopied : copy.setup.copyLink}</button>
              <a class="button secondary" href={`mailto:?subject=${encodeURIComponent(copy.setup.shareSubject(company))}&body=${encodeURIComponent(message)}`}>
                {copy.setup.emailShare}
              </a>
              <button type="button" class="ghost" onClick={() => mark('invite')}>{copy.setup.markDone}</button>
            </div>
          </>
        );
      }
      case 'subjects':
        return (
          <>
            <p>{copy.setup.subjectsOwned(owned)}</p>
            <div class="setup-actions">
              <button type="button" class="primary" onClick={() => { mark('subjects'); onOpenMap(); }}>{copy.setup.openMap}</button>
            </div>
          </>
        );
      case 'delivery':
        return <DeliveryRow store={store} zone={v.settings?.timezone || v.timezone} windows={v.settings?.batchWindows ?? ['09:00', '13:00', '16:30']} onDone={() => mark('delivery')} />;
      case 'computer':
        return (
          <>
            <p>{copy.setup.computerLead}</p>
            <div class="setup-actions">
              <a class="button secondary" onClick={() => mark('computer')}
                href={`mailto:?subject=${encodeURIComponent(copy.setup.computerSubject)}&body=${encodeURIComponent(copy.setup.computerBody(APP_ADDRESS))}`}>
                {copy.setup.emailMeLink}
              </a>
              <a class="button secondary" href={DESKTOP_DOWNLOAD} target="_blank" rel="noopener noreferrer" onClick={() => mark('computer')}>
                {copy.setup.getDesktopApp}
              </a>
            </div>
          </>
        );
      default:
        return null;
    }
  };

  return (
    <section class="setup-checklist card" aria-labelledby="setup-checklist-title">
      <header class="setup-checklist-head">
        <h2 id="setup-checklist-title">{copy.setup.checklistHeading}</h2>
        <span class="hint">{view.allSet ? copy.setup.allSet : copy.setup.doneCount(view.doneRows.length, view.rows.length)}</span>
        <button type="button" class="ghost" onClick={() => save({ ...state, dismissed: true })}>{copy.setup.hideList}</button>
      </header>
      <div class="setup-bar" aria-hidden="true"><div style={{ width: `${(100 * view.doneRows.length) / Math.max(1, view.rows.length)}%` }} /></div>
      <ol class="setup-rows">
        {view.rows.map((row) => {
          const done = view.doneRows.includes(row);
          const expanded = row === openRow;
          return (
            <li key={row} class={`setup-row${done ? ' done' : ''}`} data-row={row}>
              <button type="button" class="setup-row-title ghost" aria-expanded={expanded} onClick={() => setOpen(expanded ? '' : row)}>
                <span class="setup-tick" aria-hidden="true">{done ? '✓' : ''}</span>
                {titles[row]}
              </button>
              {expanded && <div class="setup-row-body">{body(row)}</div>}
            </li>
          );
        })}
      </ol>
    </section>
  );
}

function DeliveryRow({ store, zone, windows, onDone }: { store: PageStore; zone: string; windows: string[]; onDone(): void }) {
  const [typedZone, setZone] = useState(zone);
  const [times, setTimes] = useState(windows);
  const check = checkDelivery(typedZone, times);
  const changed = typedZone !== zone || times.join() !== windows.join();
  const save = () => {
    if (!check.valid) return;
    const { settings } = store.get<{ settings?: Record<string, unknown> | null }>(['settings']);
    store.set({ settings: { ...(settings ?? {}), timezone: typedZone, batchWindows: check.sorted } });
    onDone();
  };
  return (
    <>
      <p>{copy.setup.deliveryRowLead}</p>
      <DeliveryFields zone={typedZone} windows={times} deviceZone={deviceZone()} zoneCaption={copy.setup.timeZone}
        onZone={setZone} onWindows={setTimes} />
      <div class="setup-actions">
        {changed
          ? <button type="button" class="primary" disabled={!check.valid} onClick={save}>{copy.setup.saveTimes}</button>
          : <button type="button" class="secondary" onClick={onDone}>{copy.setup.keepTimes}</button>}
      </div>
    </>
  );
}
