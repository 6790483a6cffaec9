// The conversation itself: the request as the first message, then replies
// as bubbles and everything else as activity lines, "With you" under the
// person's claim, and the empty state when nobody replied yet.
import type { Ref } from 'preact';
import { copy } from '../../copy/index.ts';
import type { ConversationPage, TimelineEntry } from '../../core/item.ts';
import { LinkedText } from '../../links/linked-text.tsx';
import { Avatar } from '../frame/avatar.tsx';
import { actorName, clock, labelText, monthDayTime } from './labels.ts';

export function RequestMessage({ page }: { page: ConversationPage }) {
  const zone = page.timezone;
  return (
    <article class="item-message item-request">
      <header class="item-message-head">
        <Avatar id={page.item.senderId} name={page.sender.name || actorName(page.sender)} />
        <strong>{actorName(page.sender)}</strong>
        {page.createdAt !== null && <time title={monthDayTime(page.createdAt, zone)}>{clock(page.createdAt, zone)}</time>}
        <span class="hint">{copy.item.labelCreated}</span>
      </header>
      <p class="item-message-body item-body"><LinkedText text={page.body} /></p>
    </article>
  );
}

function Bubble({ entry, zone, newestRef }: { entry: TimelineEntry; zone: string; newestRef?: Ref<HTMLElement> }) {
  const name = actorName(entry.actor);
  const mine = entry.actor.kind === 'me';
  return (
    <article
      class={`item-bubble ${mine ? 'mine' : ''} ${entry.grouped ? 'grouped' : ''}`}
      data-event-id={entry.id}
      title={entry.grouped ? `${name} · ${monthDayTime(entry.at, zone)}` : undefined}
      ref={newestRef}
    >
      {!entry.grouped && (
        <header class="item-message-head">
          <strong>{name}</strong>
          <time title={monthDayTime(entry.at, zone)}>{clock(entry.at, zone)}</time>
          {entry.pending && <span class="hint">{copy.item.pendingReply}</span>}
        </header>
      )}
      <p class="item-message-body"><LinkedText text={entry.body ?? ''} /></p>
    </article>
  );
}

function ActivityLine({ entry, zone }: { entry: TimelineEntry; zone: string }) {
  const system = entry.actor.kind === 'system';
  return (
    <div class={`item-activity ${system ? 'system' : ''}`} data-event-id={entry.id} data-label={entry.label.key}>
      {system && <span class="item-clock-mark" aria-hidden="true">◷</span>}
      <span class="item-activity-author">{actorName(entry.actor)}</span>
      <span class="item-activity-label">{labelText(entry.label)}</span>
      <time title={monthDayTime(entry.at, zone)}>{clock(entry.at, zone)}</time>
      {entry.body && entry.kind !== 'reassigned' && <p class="item-activity-text">{entry.body}</p>}
    </div>
  );
}

export function Timeline({ page, newestRef }: { page: ConversationPage; newestRef: Ref<HTMLElement> }) {
  const zone = page.timezone;
  return (
    <div class="item-timeline">
      {page.timeline.map((entry) => (
        <div key={entry.id} class="item-entry">
          {entry.kind === 'reply' ? (
            <Bubble entry={entry} zone={zone} newestRef={page.newestReply?.id === entry.id ? newestRef : undefined} />
          ) : (
            <ActivityLine entry={entry} zone={zone} />
          )}
          {page.withYouAfter === entry.id && (
            <p class="item-with-you" role="note">
              <strong>{copy.item.withYou}</strong> <span>{copy.item.responsibleForThis}</span>
            </p>
          )}
        </div>
      ))}
      {page.replies === 0 && (
        <div class="item-no-replies">
          <p class="empty-title">{copy.item.noReplies}</p>
          <p class="hint">{page.state === 'open' ? copy.item.firstToReply : copy.item.activityRecords}</p>
        </div>
      )}
    </div>
  );
}
