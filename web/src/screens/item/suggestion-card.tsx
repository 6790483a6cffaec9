// The suggested new subject card: the core suggests a subject for work that
// has no home; the sender (or the catch-all's owner) picks its owner and
// creates it, and the item goes there. Renders nothing when the person may not
// act on a suggestion.
//
// Usage (inside a local workspace):
//   <SuggestionCard workspace={{ store, persistence }} itemId={item.id}
//     onPickAnother={() => showSubjectChoice()} onAccepted={(areaId) => …} />
// `onPickAnother` answers "Pick another" (the sender) and "Not now" (the
// catch-all's owner): open the usual subject choice. `followRoute` holds the
// card back until the journey's route to the suggested parent is drawn.
import { useEffect, useRef, useState } from 'preact/hooks';
import { copy } from '../../copy/index.ts';
import { suggestionCard, type OwnerChoice } from '../../core/item-subjects.ts';
import { Avatar } from '../frame/avatar.tsx';
import { acceptSuggestedSubject, newSubjectId, type SubjectWorkspace } from './subject-operations.ts';
import { failureWords } from './subject-choice.tsx';

export interface SuggestionCardProps {
  /** The workspace's store and persistence: the change goes through the store and is saved at once. */
  workspace: SubjectWorkspace;
  itemId: string;
  /** "Pick another" / "Not now": show the usual subject choice instead. */
  onPickAnother(): void;
  /** Told once the subject exists and the item is in it. */
  onAccepted?(areaId: string): void;
  /** Appear only after the route to the suggested parent has been drawn. */
  followRoute?: boolean;
}

// One step per subject on the route, then a moment to settle.
const STEP_MS = 380;
const SETTLE_MS = 320;
const PATH_SEPARATOR = ' \u203A ';

type Owner = 'me' | 'nobody' | { personId: string };

export function SuggestionCard({ workspace, itemId, onPickAnother, onAccepted, followRoute = false }: SuggestionCardProps) {
  const [, redraw] = useState(0);
  useEffect(() => workspace.store.subscribe(() => redraw((n) => n + 1)), [workspace.store]);
  const view = suggestionCard(itemId);
  const [owner, setOwner] = useState<Owner | null>(null);
  const [pickingSomeone, setPickingSomeone] = useState(false);
  const [working, setWorking] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const [shown, setShown] = useState(!followRoute);
  const subjectId = useRef<string | null>(null);

  const steps = view?.parentPath ? view.parentPath.split(PATH_SEPARATOR).length : 0;
  useEffect(() => {
    if (shown) return;
    const timer = setTimeout(() => setShown(true), steps * STEP_MS + SETTLE_MS);
    return () => clearTimeout(timer);
  }, [shown, steps]);

  if (!view || !shown) return null;
  const words = copy.itemSubjects;
  const chosen: Owner = owner ?? (view.preselected ? { personId: view.preselected } : 'me');
  const isPerson = (id: string) => typeof chosen === 'object' && chosen.personId === id;
  const ownerChoice = (): OwnerChoice =>
    chosen === 'me' ? { kind: 'me' } : chosen === 'nobody' ? { kind: 'nobody' } : { kind: 'person', personId: chosen.personId };
  const pick = (next: Owner) => {
    setOwner(next);
    setPickingSomeone(false);
  };
  const likelyIds = new Set(view.likely.map((person) => person.id));
  const someoneElse = typeof chosen === 'object' && !likelyIds.has(chosen.personId) ? chosen.personId : '';

  const accept = async () => {
    if (working) return;
    setWorking(true);
    setFailure(null);
    // One id for every attempt from this card, so a retry cannot add a second subject.
    subjectId.current ??= newSubjectId();
    try {
      const areaId = await acceptSuggestedSubject(workspace, itemId, ownerChoice(), subjectId.current);
      onAccepted?.(areaId);
    } catch (error) {
      setFailure(failureWords(error, words.notCreated));
    } finally {
      setWorking(false);
    }
  };

  return (
    <section class="suggestion-card" data-subjects="card" aria-label={words.cardTitle(view.name)}>
      <h3>{words.cardTitle(view.name)}</h3>
      <p class="hint">{view.parentPath ? words.inside(view.parentPath) : words.atTopLevel}</p>
      <p>{view.role === 'sorter' && view.catchAllName ? words.inCatchAll(view.catchAllName) : words.nothingFits}</p>
      <fieldset class="suggestion-owner" disabled={working}>
        <legend>{words.ownerLabel}</legend>
        <div class="suggestion-owner-choices" role="radiogroup" aria-label={words.ownerLabel}>
          <button type="button" role="radio" aria-checked={chosen === 'me'} class="owner-choice" onClick={() => pick('me')}>
            {words.you}
          </button>
          {view.likely.map((person) => (
            <button
              type="button"
              role="radio"
              key={person.id}
              aria-checked={isPerson(person.id)}
              class="owner-choice"
              onClick={() => pick({ personId: person.id })}
            >
              <Avatar id={person.id} name={person.name} size={22} />
              <span>{person.name}</span>
            </button>
          ))}
          {view.others.length > 0 && (
            <button
              type="button"
              role="radio"
              aria-checked={someoneElse !== '' || pickingSomeone}
              class="owner-choice"
              onClick={() => setPickingSomeone(true)}
            >
              {words.someoneElse}
            </button>
          )}
          <button type="button" role="radio" aria-checked={chosen === 'nobody'} class="owner-choice" onClick={() => pick('nobody')}>
            {words.noOwnerYet}
          </button>
        </div>
        {pickingSomeone && (
          <select aria-label={words.someoneElse} value={someoneElse} onChange={(event) => setOwner({ personId: event.currentTarget.value })}>
            <option value="" disabled>
              {words.someoneElse}
            </option>
            {view.others.map((person) => (
              <option key={person.id} value={person.id}>
                {person.name}
              </option>
            ))}
          </select>
        )}
      </fieldset>
      {view.similarWork && (
        <p class="hint">{words.similarWork(view.similarWork.person.name, view.similarWork.count, view.similarWork.basis)}</p>
      )}
      {chosen === 'nobody' && <p class="hint">{words.noOwnerNote}</p>}
      {failure && (
        <p role="alert" class="error">
          {failure}
        </p>
      )}
      <div class="dialog-actions">
        <button type="button" class="secondary" disabled={working} onClick={onPickAnother}>
          {view.role === 'sorter' ? words.notNow : words.pickAnother}
        </button>
        <button type="button" class="primary" disabled={working || (pickingSomeone && typeof chosen !== 'object')} onClick={() => void accept()}>
          {working ? words.creating : words.createAndHandOver}
        </button>
      </div>
    </section>
  );
}
