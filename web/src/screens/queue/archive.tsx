// The Archive: finished work the person can read from the last 30 days, and
// the toggle to the conversations hidden on this device, each of which can be
// restored. The rows are Waiting's; the core picks and orders them.
import { useMemo, useState } from 'preact/hooks';
import { copy } from '../../copy/index.ts';
import { archiveScreen } from '../../core/queue-screen.ts';
import { useRevision } from '../frame/hooks.ts';
import { useFrameOperations } from '../frame/operations.ts';
import type { ArchivePageProps } from '../frame/seams.ts';
import { restoreConversation, saverOf } from './preferences.ts';
import { QueueRowView } from './row.tsx';

export function ArchivePage({ store, persistence, now, onOpen }: ArchivePageProps) {
  const revision = useRevision(store);
  const operations = useFrameOperations();
  const [hidden, setHidden] = useState(false);
  const [query, setQuery] = useState('');
  const [restoring, setRestoring] = useState<string | null>(null);
  const screen = useMemo(() => archiveScreen({ hidden, query, now }), [hidden, query, now, revision]);
  const q = copy.queue;
  const searching = query.trim() !== '';

  const restore = async (id: string) => {
    if (restoring) return;
    setRestoring(id);
    const outcome = await restoreConversation(store, id, saverOf(persistence));
    setRestoring(null);
    operations.showNotice(outcome.notice);
  };

  return (
    <section class="page queue archive" data-view={hidden ? 'hidden' : 'completed'}>
      <header class="page-header">
        <h1>
          {copy.shell.navArchive} <span class="count">{screen.total}</span>
        </h1>
        <p class="lead">{hidden ? q.hiddenLead : copy.shell.archiveLead}</p>
      </header>
      <div class="queue-toolbar">
        <input
          type="search"
          class="queue-search"
          value={query}
          placeholder={q.searchArchive}
          aria-label={q.searchArchive}
          onInput={(event) => setQuery((event.target as HTMLInputElement).value)}
        />
        <button type="button" class="ghost" aria-pressed={hidden} onClick={() => setHidden(!hidden)}>
          {hidden ? q.showCompleted : q.showHidden}
        </button>
        {searching && (
          <>
            <span class="hint">{q.shownOf(screen.rows.length, screen.total)}</span>
            <button type="button" class="link" onClick={() => setQuery('')}>{q.clearSearch}</button>
          </>
        )}
      </div>
      {screen.rows.length === 0 ? (
        <div class="empty-state">
          <p class="empty-title">{q.archiveEmpty}</p>
        </div>
      ) : (
        <ul class="queue-list">
          {screen.rows.map((row) => (
            <QueueRowView
              key={row.id}
              row={row}
              mode="posts"
              zone={screen.timezone}
              focused={false}
              finishing={false}
              onOpen={() => onOpen(row.id)}
              onFocus={() => {}}
              onClose={() => {}}
              aside={hidden && (
                <button type="button" class="link" disabled={restoring !== null} onClick={() => void restore(row.id)}>
                  {q.restoreHidden}
                </button>
              )}
            />
          ))}
        </ul>
      )}
    </section>
  );
}
