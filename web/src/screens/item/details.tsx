// The details: the subject, the people on the item and the newest activity.
// Beside the conversation on wide windows, inline below the chips otherwise.
import { copy } from '../../copy/index.ts';
import type { ConversationPage, PersonLine } from '../../core/item.ts';
import { Avatar } from '../frame/avatar.tsx';
import { activityText, monthDayTime } from './labels.ts';

function roleName(line: PersonLine): string {
  if (line.role === 'sender') return copy.item.roleSender;
  if (line.role === 'responsible') return copy.item.roleResponsible;
  return copy.item.roleOwner;
}

function personName(line: PersonLine): string {
  if (line.me) return copy.item.you;
  return line.name ?? copy.item.unknownOwner;
}

export function Details({ page, onOpenSubject }: { page: ConversationPage; onOpenSubject(areaId: string): void }) {
  const zone = page.timezone;
  return (
    <section class="item-panel item-details" aria-label={copy.item.detailsHeading}>
      <div class="item-details-group">
        {page.subject ? (
          <h3><button type="button" class="link" onClick={() => onOpenSubject(page.subject!.id)}>{copy.item.detailsSubject}</button></h3>
        ) : (
          <h3>{copy.item.detailsSubject}</h3>
        )}
        {page.subject && <p class="item-subject-name">{page.subject.name}</p>}
        {page.subject?.parentPath && <p class="hint">{page.subject.parentPath}</p>}
        {!page.subject && page.restrictedSubject && <p class="hint">{copy.item.restrictedSubject}</p>}
        <p class="hint">{page.private ? copy.item.private : copy.item.public}</p>
      </div>
      <div class="item-details-group">
        <h3>{copy.item.detailsPeople}</h3>
        <ul class="item-people">
          {page.people.map((line) => (
            <li key={`${line.role}:${line.id}`} data-role={line.role}>
              <Avatar id={line.id} name={line.name ?? personName(line)} size={24} />
              <span>{personName(line)}</span>
              <span class="hint">{roleName(line)}</span>
            </li>
          ))}
        </ul>
      </div>
      <div class="item-details-group">
        <h3>{copy.item.detailsActivity}</h3>
        <ol class="item-recent">
          {page.activity.map((entry) => (
            <li key={entry.id} data-label={entry.label.key}>
              <span>{activityText(entry)}</span>
              {/* Urgent work says so where it began. */}
              {entry.label.key === 'created' && page.urgent && <span class="chip urgent" data-activity="urgent">{copy.box.urgent}</span>}
              <time class="hint">{monthDayTime(entry.at, zone)}</time>
            </li>
          ))}
        </ol>
      </div>
    </section>
  );
}
