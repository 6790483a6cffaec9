// One row of the list: a button that opens the conversation, with its label,
// title, preview, meta line and due column; "Close it" beside an answered
// request, the pin control, and while selecting or arranging the check box or
// the arrange controls.
import type { ComponentChildren } from 'preact';
import { copy } from '../../copy/index.ts';
import type { QueueMode, QueueRow } from '../../core/queue-screen.ts';
import { categoryLabel, dueText, fullDateTime, personText, shortDate, statusText, subjectText, writtenText } from './format.ts';

export interface RowProps {
  row: QueueRow;
  mode: QueueMode;
  zone: string;
  focused: boolean;
  finishing: boolean;
  onOpen(): void;
  onFocus(): void;
  onClose(): void;
  /** The pin control beside the row. */
  pin?: { disabled: boolean; onToggle(): void };
  /** While selecting: the row's check box. */
  selection?: { checked: boolean; onToggle(): void };
  /** While arranging: the handle and the move buttons. */
  arrange?: ComponentChildren;
  /** Where a dragged row would land. */
  dropMark?: 'before' | 'after' | null;
  /** Anything else beside the row (the Archive's restore button). */
  aside?: ComponentChildren;
  /** Under the row: a refused change of the row's, with its ways out. */
  alert?: ComponentChildren;
}

export function QueueRowView({ row, mode, zone, focused, finishing, onOpen, onFocus, onClose, pin, selection, arrange, dropMark, aside, alert }: RowProps) {
  const due = row.due;
  const classes = ['queue-row'];
  if (due.kind === 'overdue' || due.kind === 'overdueToday') classes.push('overdue');
  if (due.kind === 'today') classes.push('due-today');
  if (finishing) classes.push('finishing');
  if (dropMark) classes.push(`drop-${dropMark}`);
  const meta = [
    row.urgent ? copy.box.urgent : null,
    personText(row, mode),
    writtenText(row, zone),
    subjectText(row),
    row.status === 'needsSubject' ? null : statusText(row, zone),
    row.private ? copy.queue.private : copy.queue.public,
    row.replies > 0 ? copy.queue.replies(row.replies) : null,
    row.newReplies > 0 ? copy.queue.newReplies(row.newReplies) : null,
    row.pinned ? copy.queue.pinned : null,
  ].filter((part): part is string => part !== null && part !== '');
  return (
    <li class={classes.join(' ')} data-item-id={row.id} data-section={row.section}>
      {selection && (
        <input type="checkbox" class="queue-select" checked={selection.checked} aria-label={copy.queue.selectRow(row.title)}
          onChange={selection.onToggle} />
      )}
      {arrange}
      <button
        type="button"
        class="queue-open"
        data-focused={focused ? 'true' : undefined}
        aria-label={copy.queue.openConversation(row.title)}
        onClick={onOpen}
        onFocus={onFocus}
      >
        <span class="queue-label" data-category={row.awaitingReply ? 'reply' : row.category}>{categoryLabel(row, mode)}</span>
        <span class="queue-text">
          <span class="queue-title">{row.title}</span>
          {row.preview && <span class="queue-preview">{row.preview}</span>}
          <span class="queue-meta" title={fullDateTime(row.written.at, zone)}>{meta.join(' · ')}</span>
        </span>
        <span class="queue-due">
          <span>{dueText(row, zone)}</span>
          {due.kind !== 'none' && due.kind !== 'completed' && <span class="queue-due-date">{shortDate(due.at, zone)}</span>}
        </span>
      </button>
      {row.closeIt && (
        <button type="button" class="queue-close-it" onClick={onClose}>{copy.queue.closeIt}</button>
      )}
      {pin && (
        <button type="button" class="link queue-pin" aria-pressed={row.pinned} disabled={pin.disabled} onClick={pin.onToggle}>
          {row.pinned ? copy.queue.unpin : copy.queue.pin}
        </button>
      )}
      {aside}
      {alert && <div class="queue-row-alert" role="alert">{alert}</div>}
    </li>
  );
}
