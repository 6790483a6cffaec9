// "Needs a subject": the sender of held work chooses where it belongs, hands
// it to the catch-all's owners, or creates a new subject for it. Everyone else
// reads who can choose. Every rule comes from the core; this view keeps only
// what is typed and which part is open.
//
// Usage (inside a local workspace; renders nothing once the item has a subject):
//   <SubjectChoice workspace={{ store, persistence }} itemId={item.id} onRouted={(areaId) => …} />
// Pass `open` to start with the search shown (as after "Pick another" on the
// suggested-subject card).
import { useEffect, useRef, useState } from 'preact/hooks';
import { copy } from '../../copy/index.ts';
import { checkSubjectDraft, ownerCandidates, subjectChoice, type CreationRecord } from '../../core/item-subjects.ts';
import {
  chooseSubjectForItem,
  createSubjectForItem,
  newSubjectId,
  SubjectFailure,
  type SubjectWorkspace,
} from './subject-operations.ts';

export const SUBJECT_NAME_MAX = 60;
export const SUBJECT_OWNERS_MAX = 100;

export interface SubjectChoiceProps {
  /** The workspace's store and persistence: changes go through the store and are saved at once. */
  workspace: SubjectWorkspace;
  /** The item that may need a subject. */
  itemId: string;
  /** Start with the search open instead of the "Choose subject" button. */
  open?: boolean;
  /** Told once the item was routed into the subject `areaId`. */
  onRouted?(areaId: string): void;
  /** Leave out the "Needs a subject" heading where the surrounding card already says it (the Box's receipt). */
  withoutHeading?: boolean;
}

/** The words of a failure: the rules' or service's own sentence, else `fallback`. */
export function failureWords(failure: unknown, fallback: string): string {
  if (failure instanceof SubjectFailure) return failure.words ?? fallback;
  return failure instanceof Error && failure.message ? failure.message : fallback;
}

function useRedrawOnChange(workspace: SubjectWorkspace): void {
  const [, redraw] = useState(0);
  useEffect(() => workspace.store.subscribe(() => redraw((n) => n + 1)), [workspace.store]);
}

export function SubjectChoice({ workspace, itemId, open = false, onRouted, withoutHeading = false }: SubjectChoiceProps) {
  useRedrawOnChange(workspace);
  const [expanded, setExpanded] = useState(open);
  const [creating, setCreating] = useState(false);
  const [query, setQuery] = useState('');
  const [routingTo, setRoutingTo] = useState<string | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  useEffect(() => {
    if (open) setExpanded(true);
  }, [open]);

  const view = subjectChoice(itemId, query);
  if (!view) return null;
  const words = copy.itemSubjects;

  if (!view.mayChoose) {
    return (
      <section class="subject-choice" data-subjects="choice">
        <p class="hint">{words.senderChooses(view.senderName ?? words.theSender)}</p>
      </section>
    );
  }

  const choose = async (areaId: string) => {
    if (routingTo) return;
    setRoutingTo(areaId);
    setFailure(null);
    try {
      await chooseSubjectForItem(workspace, itemId, areaId);
      onRouted?.(areaId);
    } catch (error) {
      setFailure(failureWords(error, ''));
    } finally {
      setRoutingTo(null);
    }
  };

  const heading = (
    <>
      {!withoutHeading && <h3>{words.needsSubject}</h3>}
      <p class="hint">{words.needsSubjectNote}</p>
    </>
  );

  if (!expanded) {
    return (
      <section class="subject-choice" data-subjects="choice">
        {heading}
        <button type="button" class="primary" disabled={routingTo !== null} onClick={() => setExpanded(true)}>
          {routingTo ? words.routingToSubject : words.chooseSubject}
        </button>
      </section>
    );
  }

  if (creating) {
    return (
      <section class="subject-choice" data-subjects="choice">
        {heading}
        <CreateSubjectForm
          workspace={workspace}
          itemId={itemId}
          initialName={query.trim()}
          record={view.creation}
          onBack={() => setCreating(false)}
          onUse={(areaId) => {
            setCreating(false);
            void choose(areaId);
          }}
          onRouted={(areaId) => onRouted?.(areaId)}
        />
      </section>
    );
  }

  const catchAll = view.catchAll;
  const ownsLine = (names: (string | null)[]) =>
    names.length === 0 ? '' : words.owns(names.map((name) => name ?? words.formerColleague));
  return (
    <section class="subject-choice" data-subjects="choice">
      {heading}
      {catchAll && (
        <button type="button" class="secondary subject-choice-catch-all" disabled={routingTo !== null} onClick={() => void choose(catchAll.areaId)}>
          {catchAll.kind === 'keep' ? words.keepIn(catchAll.name) : words.handTo(catchAll.ownerNames)}
          {routingTo === catchAll.areaId && words.routing}
        </button>
      )}
      <label class="field">
        <span class="field-label">{words.searchLabel}</span>
        <input type="search" value={query} placeholder={words.searchPlaceholder} onInput={(event) => setQuery(event.currentTarget.value)} />
      </label>
      {view.groups.length === 0 ? (
        <p class="hint">{words.noMatch}</p>
      ) : (
        <div class="subject-choice-groups">
          {view.groups.map((group) => (
            <div class="subject-choice-group" key={group.parentPath}>
              {group.parentPath && <h4>{group.parentPath}</h4>}
              <ul>
                {group.subjects.map((subject) => (
                  <li key={subject.id}>
                    <button type="button" class="subject-option" disabled={routingTo !== null} onClick={() => void choose(subject.id)}>
                      <span class="subject-option-name">{subject.name}</span>
                      {routingTo === subject.id && <span class="hint">{words.routing}</span>}
                      <span class="hint subject-option-owners">{ownsLine(subject.ownerNames)}</span>
                    </button>
                  </li>
                ))}
              </ul>
            </div>
          ))}
        </div>
      )}
      {failure !== null && (
        <div role="alert">
          {failure && <p class="error">{failure}</p>}
          <p>{words.stillHere}</p>
        </div>
      )}
      {view.mayCreate && (
        <button type="button" class="secondary" onClick={() => setCreating(true)}>
          {view.creation ? words.resumeCreate : words.createNew}
        </button>
      )}
    </section>
  );
}

interface CreateSubjectFormProps {
  workspace: SubjectWorkspace;
  itemId: string;
  initialName: string;
  /** An earlier attempt: its name and owners are kept as they were. */
  record: CreationRecord | null;
  onBack(): void;
  onUse(areaId: string): void;
  onRouted(areaId: string): void;
}

function CreateSubjectForm({ workspace, itemId, initialName, record, onBack, onUse, onRouted }: CreateSubjectFormProps) {
  const words = copy.itemSubjects;
  const me = workspace.store.visible<{ meId: string }>(['meId']).meId;
  const subjectId = useRef(record?.id ?? newSubjectId());
  const [name, setName] = useState(record?.name ?? initialName.slice(0, SUBJECT_NAME_MAX));
  const [owners, setOwners] = useState<string[]>(record?.ownerIds ?? [me]);
  const [ownerQuery, setOwnerQuery] = useState('');
  const [working, setWorking] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const frozen = record !== null;
  const shownName = frozen ? record.name : name;
  const shownOwners = frozen ? record.ownerIds : owners;

  const check = checkSubjectDraft({ id: subjectId.current, name: shownName, ownerIds: shownOwners });
  const candidates = ownerCandidates(ownerQuery, shownOwners);
  const full = shownOwners.length >= SUBJECT_OWNERS_MAX;

  const toggle = (personId: string, checked: boolean) =>
    setOwners((current) => (checked ? [...current, personId] : current.filter((id) => id !== personId)));

  const submit = async (event: Event) => {
    event.preventDefault();
    if (working) return;
    setWorking(true);
    setFailure(null);
    try {
      const areaId = await createSubjectForItem(workspace, itemId, { id: subjectId.current, name: shownName, ownerIds: shownOwners });
      onRouted(areaId);
    } catch (error) {
      setFailure(failureWords(error, words.notCreated));
    } finally {
      setWorking(false);
    }
  };

  return (
    <form class="subject-create" data-subjects="create" onSubmit={(event) => void submit(event)}>
      <h4>{words.createTitle}</h4>
      <label class="field">
        <span class="field-label">{words.nameLabel}</span>
        <input
          type="text"
          value={shownName}
          maxLength={SUBJECT_NAME_MAX}
          placeholder={words.nameExample}
          disabled={frozen || working}
          onInput={(event) => setName(event.currentTarget.value)}
        />
      </label>
      {check.existing && (
        <p class="hint">
          {words.nameExists}{' '}
          <button type="button" class="link" disabled={working} onClick={() => onUse(check.existing!.id)}>
            {words.useExisting(check.existing.name)}
          </button>
        </p>
      )}
      <fieldset class="subject-create-owners" disabled={frozen || working}>
        <legend>{words.ownersLabel}</legend>
        <p class="hint">{words.ownersNote}</p>
        <label class="field">
          <span class="field-label">{words.findOwners}</span>
          <input type="search" value={ownerQuery} placeholder={words.findOwnersPlaceholder} onInput={(event) => setOwnerQuery(event.currentTarget.value)} />
        </label>
        <ul class="subject-create-people">
          {candidates.map((person) => {
            const checked = shownOwners.includes(person.id);
            return (
              <li key={person.id}>
                <label>
                  <input type="checkbox" checked={checked} disabled={!checked && full} onChange={(event) => toggle(person.id, event.currentTarget.checked)} />
                  <span>{person.name}</span>
                  {!person.active && <span class="hint">{words.noLongerActive}</span>}
                  {person.pending && <span class="hint">{words.invitationPending}</span>}
                </label>
              </li>
            );
          })}
        </ul>
        <p class="hint" data-subjects="owner-count">{words.selectedCount(shownOwners.length)}</p>
      </fieldset>
      {frozen && <p class="hint">{words.frozenRetry}</p>}
      {(failure || (!frozen && check.problem && !check.existing && shownName.trim() !== '')) && (
        <p role="alert" class="error">
          {failure ?? check.problem}
        </p>
      )}
      <div class="dialog-actions">
        <button type="button" class="secondary" disabled={working} onClick={onBack}>
          {words.backToSubjects}
        </button>
        <button type="submit" class="primary" disabled={working || (!frozen && check.problem !== null)}>
          {working ? words.creatingAndChoosing : record?.created ? words.retryRouting : words.createAndUse}
        </button>
      </div>
    </form>
  );
}
