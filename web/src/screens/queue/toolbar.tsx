// The toolbar above the rows (search, "Filters", "Arrange", "Select", the
// shown-of-total count and "Clear filters") and the folded filter panel.
// It holds no state of its own: the pane owns the filters.
import { copy } from '../../copy/index.ts';
import type { QueueMode, QueueStatus, SubjectOption } from '../../core/queue-screen.ts';

export interface Filters {
  query: string;
  status: QueueStatus;
  subject: string | null;
  owner: string;
}

export const NO_FILTERS: Filters = { query: '', status: 'all', subject: null, owner: '' };

export interface ToolbarProps {
  mode: QueueMode;
  filters: Filters;
  activeFilters: number;
  filtering: boolean;
  shown: number;
  total: number;
  panelOpen: boolean;
  arranging: boolean;
  selecting: boolean;
  /** "Select" shows only with more than one item. */
  canSelect: boolean;
  onFilters(change: Partial<Filters>): void;
  onTogglePanel(): void;
  onToggleArrange(): void;
  onToggleSelect(): void;
  onClear(): void;
}

export function Toolbar(props: ToolbarProps) {
  const { mode, filters, activeFilters, filtering, shown, total, panelOpen, arranging, selecting, canSelect } = props;
  const q = copy.queue;
  const search = mode === 'queue' ? q.searchQueue : q.searchPosts;
  return (
    <div class="queue-toolbar">
      <input
        type="search"
        class="queue-search"
        value={filters.query}
        placeholder={search}
        aria-label={search}
        onInput={(event) => props.onFilters({ query: (event.target as HTMLInputElement).value })}
      />
      <button type="button" class="ghost queue-filters-toggle" aria-expanded={panelOpen} onClick={props.onTogglePanel}>
        {activeFilters > 0 ? q.filtersCount(activeFilters) : q.filters}
      </button>
      {mode === 'queue' && (
        <button type="button" class="ghost" aria-pressed={arranging} onClick={props.onToggleArrange}>
          {q.arrange}
        </button>
      )}
      {mode === 'queue' && canSelect && (
        <button type="button" class="ghost" aria-pressed={selecting} onClick={props.onToggleSelect}>
          {q.select}
        </button>
      )}
      {filtering && (
        <>
          <span class="hint">{q.shownOf(shown, total)}</span>
          <button type="button" class="link" onClick={props.onClear}>
            {q.clearFilters}
          </button>
        </>
      )}
    </div>
  );
}

function Choice<T extends string>({ name, value, current, label, onChoose }: {
  name: string;
  value: T;
  current: T;
  label: string;
  onChoose(value: T): void;
}) {
  return (
    <label class="queue-choice">
      <input type="radio" name={name} checked={value === current} onChange={() => onChoose(value)} />
      <span>{label}</span>
    </label>
  );
}

export function FilterPanel({ mode, filters, subjects, onFilters }: {
  mode: QueueMode;
  filters: Filters;
  subjects: SubjectOption[];
  onFilters(change: Partial<Filters>): void;
}) {
  const q = copy.queue;
  const statuses: [QueueStatus, string][] = mode === 'queue'
    ? [['all', q.showAllActive], ['claim', q.tabAwaitingClaim], ['soon', q.showDueSoon], ['overdue', q.showOverdue]]
    : [['all', q.showAllActive], ['needs_subject', q.needsSubject], ['scheduled', q.statusScheduled],
      ['claim', q.lifecycleAwaitingOwner], ['owned', q.lifecycleOwned]];
  const group = `queue-status-${mode}`;
  return (
    <div class="queue-filter-panel">
      <fieldset>
        <legend>{mode === 'queue' ? q.show : q.filterLifecycle}</legend>
        {statuses.map(([value, label]) => (
          <Choice key={value} name={group} value={value} current={filters.status} label={label}
            onChoose={(status) => onFilters({ status })} />
        ))}
      </fieldset>
      {mode === 'posts' && (
        <label class="queue-filter-field">
          <span>{q.filterPerson}</span>
          <input
            type="search"
            value={filters.owner}
            placeholder={q.findPerson}
            aria-label={q.filterPerson}
            onInput={(event) => onFilters({ owner: (event.target as HTMLInputElement).value })}
          />
        </label>
      )}
      <label class="queue-filter-field">
        <span>{q.filterSubject}</span>
        <select
          value={filters.subject ?? ''}
          onChange={(event) => {
            const value = (event.target as HTMLSelectElement).value;
            onFilters({ subject: value === '' ? null : value });
          }}
        >
          <option value="">{q.allSubjects}</option>
          {subjects.map((subject) => (
            <option key={subject.id} value={subject.id}>{subject.path}</option>
          ))}
        </select>
      </label>
    </div>
  );
}
