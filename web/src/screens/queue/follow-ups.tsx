// Below My queue's rows: "Veltrin for you" (sent work someone else finished
// within the last day) and the folded "Waiting on others" (the rest of the
// person's open sent work). Which items, how many and in which order the core
// decides; the fold is a per-device choice kept in local storage.
import { useEffect, useRef, useState } from 'preact/hooks';
import { copy } from '../../copy/index.ts';
import type { FinishedForYou, QueueScreen } from '../../core/queue-screen.ts';
import { QueueRowView } from './row.tsx';

const WAITING_OPEN_KEY = 'veltrin.waitingOpen';

function deviceStorage(): Storage | null {
  try {
    return typeof localStorage === 'undefined' ? null : localStorage;
  } catch {
    return null;
  }
}

export function ForYou({ items, onOpen }: { items: FinishedForYou[]; onOpen(id: string): void }) {
  const q = copy.queue;
  if (items.length === 0) return null;
  return (
    <section class="queue-for-you">
      <h2>{q.forYouHeading}</h2>
      <ul>
        {items.map((done) => (
          <li key={done.id}>
            <button type="button" class="link" aria-label={q.openConversation(done.title)} onClick={() => onOpen(done.id)}>
              {done.title}
            </button>
            <span class="hint">{q.markedItDone(done.finisherName ?? q.formerColleague)}</span>
          </li>
        ))}
      </ul>
    </section>
  );
}

export function WaitingOnOthers({ waiting, zone, onOpen, onShowWaiting }: {
  waiting: QueueScreen['waiting'];
  zone: string;
  onOpen(id: string): void;
  onShowWaiting(): void;
}) {
  const q = copy.queue;
  const [open, setOpen] = useState(() => deviceStorage()?.getItem(WAITING_OPEN_KEY) === '1');
  const section = useRef<HTMLElement>(null);
  const opened = useRef(false);

  useEffect(() => {
    if (!open || !opened.current) return;
    opened.current = false;
    const still = typeof matchMedia === 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches;
    section.current?.scrollIntoView({ block: 'start', behavior: still ? 'auto' : 'smooth' });
  }, [open]);

  if (waiting.count === 0) return null;
  const toggle = () => {
    const next = !open;
    opened.current = next;
    deviceStorage()?.setItem(WAITING_OPEN_KEY, next ? '1' : '0');
    setOpen(next);
  };
  return (
    <section class="queue-waiting" ref={section}>
      <div class="queue-waiting-bar">
        <h2>
          {q.waitingOnOthers} <span class="count">{waiting.count}</span>
        </h2>
        {waiting.late > 0 && <span class="queue-late">{q.lateCount(waiting.late)}</span>}
        <button type="button" class="link" aria-expanded={open} onClick={toggle}>
          {open ? q.hide : q.show}
        </button>
      </div>
      {open && (
        <>
          <ul class="queue-list">
            {waiting.rows.map((row) => (
              <QueueRowView key={row.id} row={row} mode="posts" zone={zone} focused={false} finishing={false}
                onOpen={() => onOpen(row.id)} onFocus={() => {}} onClose={() => {}} />
            ))}
          </ul>
          <button type="button" class="link" onClick={onShowWaiting}>{q.seeAllWithFilters(waiting.count)}</button>
        </>
      )}
    </section>
  );
}
