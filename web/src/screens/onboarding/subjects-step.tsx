// The detailed path's subjects step: suggestions (drafted, or an industry's
// template) to take, a search that can also add a new subject, and for each
// subject who takes care of it and who covers. The lists and every edit come
// from the core; this view keeps only what is typed and which row is open.
import { useState } from 'preact/hooks';
import { copy } from '../../copy/index.ts';
import {
  areaKey,
  editSubjects,
  INDUSTRIES,
  subjectsStep,
  type DetailedAnswers,
  type Industry,
  type SetupArea,
  type SubjectEdit,
} from '../../core/onboarding.ts';

export interface SubjectsStepProps {
  answers: DetailedAnswers;
  drafting: boolean;
  onAreas(areas: SetupArea[]): void;
  /** The industry chosen for suggestions is the company's industry (its examples follow it). */
  onIndustry(industry: Industry): void;
  /** A subject was added (its key): the tree shows the way to it. */
  onAdded(key: string): void;
  onBack(): void;
  onNext(): void;
  onLater(): void;
}

/** With more known names than this, the owner choice gets a search. */
const OWNER_SEARCH_FROM = 5;

export function SubjectsStep({ answers, drafting, onAreas, onIndustry, onAdded, onBack, onNext, onLater }: SubjectsStepProps) {
  const [search, setSearch] = useState('');
  const [inside, setInside] = useState<string | null>(null);
  const [more, setMore] = useState(false);
  const [openKey, setOpenKey] = useState<string | null>(null);

  const step = subjectsStep({ ...answers, search, inside, more });
  const founder = answers.ownerName.trim();
  const edit = (change: SubjectEdit) => onAreas(editSubjects(answers.areas, founder, change));
  const add = (name: string, group: string | null) => {
    edit({ op: 'add', name, group });
    const key = areaKey({ name: name.trim(), group });
    setOpenKey(key);
    setSearch('');
    onAdded(key);
  };

  return (
    <section class="setup-card" aria-labelledby="setup-subjects">
      <p class="setup-eyebrow">{copy.setup.subjectsEyebrow}</p>
      <h1 id="setup-subjects">{copy.setup.subjectsHeading}</h1>
      <p class="lead">{copy.setup.subjectsLead}</p>

      {step.fromDraft ? (
        <p class="setup-note">{copy.setup.draftedNote}</p>
      ) : (
        <label class="field">
          <span>{copy.setup.suggestionsFor}</span>
          <select value={step.suggestFor} disabled={drafting} onChange={(event) => { onIndustry(event.currentTarget.value as Industry); setMore(false); }}>
            {INDUSTRIES.map((industry) => <option key={industry} value={industry}>{copy.setup.industry(industry)}</option>)}
          </select>
        </label>
      )}
      <div class="setup-find">
        <label class="field">
          <span>{copy.setup.findSubject}</span>
          <input type="text" maxLength={120} value={search} placeholder={copy.setup.findSubjectExample}
            onInput={(event) => setSearch(event.currentTarget.value)}
            onKeyDown={(event) => {
              if (event.key !== 'Enter' || event.isComposing) return;
              event.preventDefault();
              const only = step.suggestions.length === 1 ? step.suggestions[0] : null;
              const chosen = step.addable ?? only;
              if (chosen) add(chosen.name, chosen.group);
            }} />
        </label>
        {step.places.length > 0 && (
          <label class="field">
            <span>{copy.setup.inside}</span>
            <select value={inside ?? ''} onChange={(event) => setInside(event.currentTarget.value || null)}>
              <option value="">{copy.setup.notInside}</option>
              {step.places.map((place) => <option key={place} value={place}>{place}</option>)}
            </select>
          </label>
        )}
      </div>
      <div class="setup-suggestions">
        {step.suggestions.map((suggestion) => (
          <button key={suggestion.key} type="button" class="suggestion" onClick={() => add(suggestion.name, suggestion.group)}>
            {copy.setup.takeSuggestion(suggestion.key)}
          </button>
        ))}
        {step.addable && (
          <button type="button" class="suggestion new" onClick={() => add(step.addable!.name, step.addable!.group)}>
            {copy.setup.addTyped(step.addable.key)}
          </button>
        )}
        {step.moreAvailable && !more && search.trim() === '' && (
          <button type="button" class="ghost" onClick={() => setMore(true)}>{copy.setup.moreSuggestions}</button>
        )}
      </div>

      {answers.areas.length > 0 && (
        <ul class="setup-subjects">
          {answers.areas.map((area) => {
            const key = areaKey(area);
            const open = openKey === key;
            return (
              <li key={key} class={`setup-subject${open ? ' open' : ''}`}>
                <div class="setup-subject-row">
                  <div class="setup-subject-name">
                    <strong>{key}</strong>
                    <span class={area.ownerNames.length ? 'hint' : 'hint pending'}>
                      {area.ownerNames.length ? area.ownerNames.join(', ') : copy.setup.chooseOwner}
                    </span>
                  </div>
                  <button type="button" class="ghost" aria-expanded={open} onClick={() => setOpenKey(open ? null : key)}>{copy.setup.edit}</button>
                  <button type="button" class="ghost" onClick={() => edit({ op: 'remove', key })}>{copy.setup.remove}</button>
                </div>
                {open && (
                  <OwnerPanel area={area} founder={founder} known={step.knownNames}
                    onOwners={(owners) => edit({ op: 'owners', key, owners })}
                    onBackup={(backup) => edit({ op: 'backup', key, backup })} />
                )}
              </li>
            );
          })}
        </ul>
      )}
      <p class="hint">{copy.setup.ownedCount(step.ownedCount)}</p>
      <div class="setup-actions">
        <button type="button" class="ghost" onClick={onBack}>{copy.setup.back}</button>
        <button type="button" class="primary" onClick={onNext}>{copy.setup.next}</button>
        <button type="button" class="secondary" onClick={onLater}>{copy.setup.subjectsLater}</button>
      </div>
    </section>
  );
}

interface OwnerPanelProps {
  area: SetupArea;
  founder: string;
  known: string[];
  onOwners(owners: string[]): void;
  onBackup(backup: string): void;
}

function OwnerPanel({ area, founder, known, onOwners, onBackup }: OwnerPanelProps) {
  const [ownerSearch, setOwnerSearch] = useState('');
  const [typedOwner, setTypedOwner] = useState('');
  // What is being typed as the backup; once committed the core's answer shows (an owner is never the backup).
  const [typingBackup, setTypingBackup] = useState<string | null>(null);
  const same = (a: string, b: string) => a.toLocaleLowerCase() === b.toLocaleLowerCase();
  const owns = (name: string) => area.ownerNames.some((owner) => same(owner, name));
  const needle = ownerSearch.trim().toLocaleLowerCase();
  const shown = known.filter((name) => needle === '' || name.toLocaleLowerCase().includes(needle));
  const someoneElse = area.ownerNames.some((owner) => !same(owner, founder));
  const listId = `setup-known-${area.name.replace(/\W+/g, '-')}`;
  const addTyped = () => {
    if (typedOwner.trim() === '') return;
    onOwners([...area.ownerNames, typedOwner]);
    setTypedOwner('');
  };

  return (
    <div class="setup-owners">
      <p class="setup-owners-title">{copy.setup.whoTakesCare(area.name)}</p>
      <p class="hint">{copy.setup.severalOwners}</p>
      {known.length > OWNER_SEARCH_FROM && (
        <label class="field">
          <span>{copy.setup.findOwner}</span>
          <input type="text" value={ownerSearch} onInput={(event) => setOwnerSearch(event.currentTarget.value)} />
        </label>
      )}
      <div class="setup-checks">
        {shown.map((name) => (
          <label key={name} class="setup-check">
            <input type="checkbox" checked={owns(name)} onChange={(event) => onOwners(event.currentTarget.checked
              ? [...area.ownerNames, name]
              : area.ownerNames.filter((owner) => !same(owner, name)))} />
            {same(name, founder) ? copy.setup.you(name) : name}
          </label>
        ))}
      </div>
      <label class="field">
        <span>{copy.setup.addOwnerByName}</span>
        <div class="setup-inline">
          <input type="text" maxLength={120} value={typedOwner} onInput={(event) => setTypedOwner(event.currentTarget.value)}
            onKeyDown={(event) => {
              if (event.key === 'Enter' && !event.isComposing) {
                event.preventDefault();
                addTyped();
              }
            }} />
          <button type="button" class="secondary" onClick={addTyped}>{copy.setup.addOwner}</button>
        </div>
      </label>
      {someoneElse && <p class="hint">{copy.setup.invitedWhenCreated}</p>}
      <details class="setup-backup" open={Boolean(area.fallbackName)}>
        <summary>{copy.setup.addBackup}</summary>
        <p class="hint">{copy.setup.backupLead}</p>
        <label class="field">
          <span>{copy.setup.backupFor(area.name)}</span>
          <input type="text" maxLength={120} list={listId} value={typingBackup ?? area.fallbackName ?? ''}
            placeholder={copy.setup.backupHint}
            onInput={(event) => setTypingBackup(event.currentTarget.value)}
            onChange={(event) => {
              onBackup(event.currentTarget.value);
              setTypingBackup(null);
            }} />
          <datalist id={listId}>
            {known.filter((name) => !owns(name)).map((name) => <option key={name} value={name} />)}
          </datalist>
        </label>
      </details>
    </div>
  );
}
