// Search in the top bar: the popover while typing (four per group, arrow
// keys, Enter, Escape) and the full results page.
import { useEffect, useMemo, useRef, useState } from 'preact/hooks';
import type { Ref } from 'preact';
import { copy } from '../../copy/index.ts';
import { ownedSubjects, search, type Excerpt, type SearchResults } from '../../core/frame.ts';

const POPOVER_PER_GROUP = 4;
const SETTLE_MS = 150;

type Choice =
  | { kind: 'post'; id: string }
  | { kind: 'subject'; id: string }
  | { kind: 'person'; id: string }
  | { kind: 'all' };

export interface SearchActions {
  openPost(id: string, query: string): void;
  openSubject(id: string): void;
  showPerson(id: string, query: string): void;
  showAll(query: string): void;
}

export function ExcerptText({ excerpt }: { excerpt: Excerpt }) {
  return (
    <>
      {excerpt.cutStart && '…'}
      {excerpt.text}
      {excerpt.cutEnd && '…'}
    </>
  );
}

/** Whether a chosen entry is still there to read (the workspace may have changed meanwhile). */
function stillReadable(choice: Choice, query: string): boolean {
  if (choice.kind === 'all') return true;
  const now = search(query);
  const list = choice.kind === 'post' ? now.posts : choice.kind === 'subject' ? now.subjects : now.people;
  return list.some((entry) => entry.id === choice.id);
}

export function SearchField({ actions, inputRef, revision }: { actions: SearchActions; inputRef: Ref<HTMLInputElement>; revision: number }) {
  const [text, setText] = useState('');
  const [settled, setSettled] = useState('');
  const [composing, setComposing] = useState(false);
  const [open, setOpen] = useState(false);
  const [active, setActive] = useState(0);
  const wrapper = useRef<HTMLDivElement>(null);

  useEffect(() => {
    const timer = setTimeout(() => setSettled(text), SETTLE_MS);
    return () => clearTimeout(timer);
  }, [text]);

  const query = settled.trim();
  const results: SearchResults | null = useMemo(
    () => (query ? search(query, POPOVER_PER_GROUP) : null),
    [query, revision],
  );
  const updating = composing || text.trim() !== query;
  const choices: Choice[] = results
    ? [
        ...results.posts.map((p) => ({ kind: 'post', id: p.id }) as Choice),
        ...results.subjects.map((s) => ({ kind: 'subject', id: s.id }) as Choice),
        ...results.people.map((p) => ({ kind: 'person', id: p.id }) as Choice),
        { kind: 'all' },
      ]
    : [];
  useEffect(() => setActive(0), [query]);

  const choose = (choice: Choice) => {
    if (updating || !stillReadable(choice, query)) return;
    setOpen(false);
    if (choice.kind === 'post') actions.openPost(choice.id, query);
    else if (choice.kind === 'subject') actions.openSubject(choice.id);
    else if (choice.kind === 'person') actions.showPerson(choice.id, query);
    else actions.showAll(query);
  };

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === 'Escape' && open) {
      event.preventDefault();
      event.stopPropagation();
      setOpen(false);
      return;
    }
    if (!results || choices.length === 0) return;
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      event.preventDefault();
      setOpen(true);
      const step = event.key === 'ArrowDown' ? 1 : -1;
      setActive((at) => (at + step + choices.length) % choices.length);
    } else if (event.key === 'Enter' && !event.isComposing) {
      event.preventDefault();
      choose(choices[active] ?? { kind: 'all' });
    }
  };

  const optionId = (index: number) => `search-option-${index}`;
  let index = -1;
  const option = (choice: Choice, body: preact.ComponentChildren, extraClass = '') => {
    index += 1;
    const at = index;
    return (
      <li
        id={optionId(at)}
        role="option"
        aria-selected={at === active}
        aria-disabled={updating}
        class={`search-option ${extraClass} ${at === active ? 'active' : ''}`}
        onMouseDown={(event) => event.preventDefault()}
        onClick={() => choose(choice)}
        onMouseEnter={() => setActive(at)}
      >
        {body}
      </li>
    );
  };

  return (
    <div
      class="search"
      ref={wrapper}
      onFocusOut={(event) => {
        if (!wrapper.current?.contains(event.relatedTarget as Node | null)) setOpen(false);
      }}
    >
      <input
        ref={inputRef}
        type="search"
        role="combobox"
        aria-label={copy.shell.searchLabel}
        aria-expanded={open && query !== ''}
        aria-controls="search-popover"
        aria-activedescendant={open && results ? optionId(active) : undefined}
        placeholder={copy.shell.searchPlaceholder}
        value={text}
        onInput={(event) => {
          setText(event.currentTarget.value);
          setOpen(true);
        }}
        onFocus={() => text.trim() && setOpen(true)}
        onCompositionStart={() => setComposing(true)}
        onCompositionEnd={() => setComposing(false)}
        onKeyDown={onKeyDown}
      />
      {open && text.trim() !== '' && (
        <div class="search-popover" id="search-popover">
          <p class="search-status" role="status">
            {updating ? copy.shell.searchUpdating : copy.shell.searchStatus}
          </p>
          {results && results.total === 0 && !updating && <p class="search-empty">{copy.shell.searchNoResults(query)}</p>}
          {results && (
            <ul role="listbox" aria-label={copy.shell.searchLabel}>
              {results.posts.length > 0 && <li class="search-group" role="presentation">{copy.shell.searchPosts}</li>}
              {results.posts.map((post) =>
                option({ kind: 'post', id: post.id }, (
                  <>
                    <span class="search-title"><ExcerptText excerpt={post.excerpt} /></span>
                    {post.subject && <span class="search-meta">{post.subject}</span>}
                  </>
                )),
              )}
              {results.subjects.length > 0 && <li class="search-group" role="presentation">{copy.shell.searchSubjects}</li>}
              {results.subjects.map((subject) => option({ kind: 'subject', id: subject.id }, <span class="search-title">{subject.path}</span>))}
              {results.people.length > 0 && <li class="search-group" role="presentation">{copy.shell.searchPeople}</li>}
              {results.people.map((person) => option({ kind: 'person', id: person.id }, <span class="search-title">{person.name}</span>))}
              {option({ kind: 'all' }, (
                <>
                  <span class="search-title">{copy.shell.searchShowAll}</span>
                  <span class="search-count">{results.total}</span>
                </>
              ), 'search-all')}
            </ul>
          )}
        </div>
      )}
    </div>
  );
}

export function SearchResultsPage({
  query,
  person,
  revision,
  actions,
  onRestoreHidden,
}: {
  query: string;
  person: string | null;
  revision: number;
  actions: SearchActions;
  onRestoreHidden(id: string): void;
}) {
  const results = useMemo(() => search(query), [query, revision]);
  const owned = useMemo(() => (person ? ownedSubjects(person) : []), [person, revision]);
  const chosen = person ? results.people.find((p) => p.id === person) : undefined;
  return (
    <section class="page results" aria-labelledby="results-heading">
      <header class="page-header">
        <h1 id="results-heading">{copy.shell.searchResultsHeading(query)}</h1>
        <p class="lead">{copy.shell.searchSummary(results.total)}</p>
      </header>
      {person && (
        <section class="result-group">
          <h2>{chosen?.name ?? ''}</h2>
          <p class="hint">{copy.shell.searchOnlyAccessible}</p>
          <ul class="result-list">
            {owned.map((subject) => (
              <li key={subject.id}>
                <button type="button" class="result-row" onClick={() => actions.openSubject(subject.id)}>{subject.path}</button>
              </li>
            ))}
          </ul>
        </section>
      )}
      <section class="result-group">
        <h2>{copy.shell.searchPosts} <span class="count">{results.counts.posts}</span></h2>
        <ul class="result-list">
          {results.posts.map((post) => (
            <li key={post.id} class="result-post">
              <button type="button" class="result-row" onClick={() => actions.openPost(post.id, query)}>
                <span class="search-title"><ExcerptText excerpt={post.excerpt} /></span>
                {post.subject && <span class="search-meta">{post.subject}</span>}
              </button>
              {post.hidden && (
                <button type="button" class="link" onClick={() => onRestoreHidden(post.id)}>{copy.shell.restoreHidden}</button>
              )}
            </li>
          ))}
        </ul>
      </section>
      <section class="result-group">
        <h2>{copy.shell.searchSubjects} <span class="count">{results.counts.subjects}</span></h2>
        <ul class="result-list">
          {results.subjects.map((subject) => (
            <li key={subject.id}>
              <button type="button" class="result-row" onClick={() => actions.openSubject(subject.id)}>{subject.path}</button>
            </li>
          ))}
        </ul>
      </section>
      <section class="result-group">
        <h2>{copy.shell.searchPeople} <span class="count">{results.counts.people}</span></h2>
        <ul class="result-list">
          {results.people.map((p) => (
            <li key={p.id}>
              <button type="button" class="result-row" onClick={() => actions.showPerson(p.id, query)}>{p.name}</button>
            </li>
          ))}
        </ul>
      </section>
    </section>
  );
}
