// The workspace: the top bar, the left rail of destinations, the main area,
// the one overlay, the notice line and the save confirmation. It holds the
// navigation state and answers the app-wide keys.
import { useCallback, useEffect, useMemo, useReducer, useRef, useState } from 'preact/hooks';
import { copy, clockFields, followPersonLanguage, locale } from '../../copy/index.ts';
import { destination, focusTarget, placeText, railBadge, restorePlace, shortcutAction, type Nav } from '../../core/frame.ts';
import { nextDelivery } from '../../core/time.ts';
import type { PageStore, Persistence } from '../../state/index.ts';
import { Avatar } from './avatar.tsx';
import type { Feedback } from './feedback.ts';
import { useFeedback } from './hooks.ts';
import { isMac } from './keys.ts';
import { navigate, type FrameMemory, type NavState } from './navigation.ts';
import { NoticeLine, SaveToast } from './notices.tsx';
import { createOperations, OperationsContext } from './operations.ts';
import { BoxOverlay, HelpSheet, SettingsOverlay } from './overlays.tsx';
import { journeyOnMap } from '../../core/box.ts';
import { endFirstRequest, firstRequestExamples, takeFirstRequest } from '../box/index.tsx';
import { JourneyView, SubjectsTree } from '../subjects/index.tsx';
import { SearchField, SearchResultsPage, type SearchActions } from './search.tsx';
import { loadArchivePage, loadItemPage, loadOnboardingPreview, loadQueuePane, loadSetupChecklist, useSeam } from './seams.ts';

const PLACE_KEY = 'veltrin.place.v1';
/** The request travelling on the map in this window, so a reload shows its trip again. */
const JOURNEY_KEY = 'veltrin.journey.v1';

interface SavedJourney { person: string; item: string; back: Nav }

function readJourney(personId: string): SavedJourney | null {
  try {
    const saved = JSON.parse(sessionStore()?.getItem(JOURNEY_KEY) ?? 'null') as SavedJourney | null;
    return saved && saved.person === personId && typeof saved.item === 'string' ? saved : null;
  } catch {
    return null;
  }
}
const SUPPORT_ADDRESS = 'support@veltrin.app';

export interface Me {
  id: string;
  name: string;
  companyId: string;
  isAdmin?: boolean;
  membershipKind?: string;
  language?: string;
}

interface WorkspaceProps {
  store: PageStore;
  persistence: Persistence;
  feedback: Feedback;
  revision: number;
  now: number;
  me: Me;
  hasSession: boolean;
  updating: boolean;
  /** Counts the shell's requests to open the Box. */
  boxRequests: number;
  boxText: string;
  onBoxText(text: string): void;
  memory: FrameMemory;
  /** The service address: the first part of the draft account. */
  base: string;
}

function sessionStore(): Storage | null {
  try {
    return typeof sessionStorage === 'undefined' ? null : sessionStorage;
  } catch {
    return null;
  }
}

interface RailRow {
  nav: Nav;
  label: string;
  show: boolean;
  divider?: boolean;
}

export function Workspace(props: WorkspaceProps) {
  const { store, persistence, feedback, revision, now, me, hasSession, updating, boxRequests, boxText, onBoxText, memory, base } = props;
  useFeedback(feedback);
  const [nav, dispatch] = useReducer(navigate, memory.nav);
  memory.nav = nav;
  const main = useRef<HTMLElement>(null);
  // The founder's first request: read from the device once, kept until the Box or its journey ends it.
  if (memory.firstRequest === null) memory.firstRequest = takeFirstRequest(me.id);
  const [firstRequest, setFirstRequest] = useState(memory.firstRequest);
  const endFirst = () => {
    memory.firstRequest = false;
    setFirstRequest(false);
    endFirstRequest();
  };
  // A sent request travels on the map only on wide windows; otherwise the Box keeps its receipt.
  const startJourney = (itemId: string, first: boolean) => {
    if (!journeyOnMap(window.innerWidth)) return false;
    if (main.current) main.current.scrollTop = 0;
    dispatch({ kind: 'startJourney', itemId, token: Date.now(), first });
    return true;
  };
  const searchInput = useRef<HTMLInputElement>(null);
  const account = `${me.companyId}:${me.id}`;
  // Drafts are kept per service address, company ("local" without a session) and person.
  const draftAccount = `${base}:${hasSession ? me.companyId : 'local'}:${me.id}`;
  const collaborator = me.membershipKind === 'collaborator';
  const member = !collaborator;

  const saveQuietly = () => void persistence.save().catch(() => {});
  const setWorkView = (view: 'queue' | 'posts') => {
    const current = store.visible<{ workView?: Record<string, string> }>(['workView']).workView ?? {};
    if (current[account] === view) return;
    store.set({ workView: { ...current, [account]: view } });
    saveQuietly();
  };

  // The person's language from another device is adopted unless this device chose its own; with no
  // server to tell, a device's own choice simply stays.
  useEffect(() => {
    void followPersonLanguage(me.language).catch(() => {});
  }, [me.language]);

  // The saved place of this window: restored once for the same person.
  useEffect(() => {
    if (memory.placeRestored) return;
    memory.placeRestored = true;
    const text = sessionStore()?.getItem(PLACE_KEY);
    const place = text ? restorePlace(text, me.id) : null;
    const items = store.visible<{ items: { id: string }[] }>(['items']).items;
    // A reload during a trip shows the trip again, so the person still sees where the message went.
    const trip = readJourney(me.id);
    if (trip && items.some((i) => i.id === trip.item) && journeyOnMap(window.innerWidth)) {
      dispatch({ kind: 'restore', nav: trip.back, subjectsPane: false, item: null });
      dispatch({ kind: 'startJourney', itemId: trip.item, token: Date.now(), first: false });
      return;
    }
    if (!place) return;
    const item = place.item && items.some((i) => i.id === place.item) ? place.item : null;
    dispatch({ kind: 'restore', nav: place.nav, subjectsPane: place.subjectsPane, item });
  }, []);
  useEffect(() => {
    sessionStore()?.setItem(PLACE_KEY, placeText({ person: me.id, nav: nav.designNav, talk: null, item: nav.openItemId }));
  }, [nav.designNav, nav.openItemId, me.id]);
  useEffect(() => {
    const journey = nav.journey;
    if (journey) sessionStore()?.setItem(JOURNEY_KEY, JSON.stringify({ person: me.id, item: journey.itemId, back: journey.back.nav }));
    else sessionStore()?.removeItem(JOURNEY_KEY);
  }, [nav.journey?.itemId, me.id]);

  const go = (target: Nav | 'review' | 'ai') => {
    const to = destination(target);
    if (to.nav !== nav.designNav && main.current) main.current.scrollTop = 0;
    dispatch({ kind: 'go', nav: to.nav, overlay: to.overlay ?? 'none' });
    if (to.nav === 'queue') setWorkView('queue');
  };
  const goHome = () => {
    dispatch({ kind: 'home' });
    setWorkView('queue');
  };
  const openOverlay = (overlay: NavState['overlay']) => dispatch({ kind: 'overlay', overlay });
  const closeOverlay = () => dispatch({ kind: 'overlay', overlay: 'none' });

  const Preview = useSeam(loadOnboardingPreview);
  const operations = useMemo(
    () =>
      createOperations({
        store,
        persistence,
        feedback,
        account: () => account,
        openOwnership: () => dispatch({ kind: 'ownership' }),
        openOnboardingPreview: () => dispatch({ kind: 'overlay', overlay: 'onboarding-preview' }),
        showMyPosts: () => {
          dispatch({ kind: 'go', nav: 'sent' });
          setWorkView('posts');
        },
      }),
    [store, persistence, feedback, account],
  );

  // The shell's chord (and the tray) reach the frame, which counts the requests.
  useEffect(() => {
    if (boxRequests > 0 && !updating) dispatch({ kind: 'overlay', overlay: 'box' });
  }, [boxRequests]);


  const onKey = useCallback(
    (event: KeyboardEvent) => {
      if (event.defaultPrevented) return;
      const action = shortcutAction({
        key: event.key,
        code: event.code,
        meta: event.metaKey,
        ctrl: event.ctrlKey,
        shift: event.shiftKey,
        alt: event.altKey,
        mac: isMac(),
        focus: focusTarget(document.activeElement),
        updating,
        severalCompanies: false,
      });
      if (!action) return;
      if (action === 'escape') {
        if (nav.overlay === 'none' && nav.openItemId === null) return;
        dispatch({ kind: 'escape' });
      } else if (action === 'box') openOverlay('box');
      else if (action === 'settings') openOverlay('settings');
      else if (action === 'help') openOverlay('shortcuts');
      else if (action === 'ownership') dispatch({ kind: 'ownership' });
      else if (action === 'membersOnly') feedback.showNotice(copy.shell.subjectsMembersOnly);
      else if (action === 'search') {
        searchInput.current?.focus();
        searchInput.current?.select();
      } else return;
      event.preventDefault();
    },
    [nav.overlay, nav.openItemId, updating, feedback],
  );
  useEffect(() => {
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [onKey]);

  const searchActions: SearchActions = {
    openPost: (id, query) => {
      dispatch({ kind: 'search', query });
      dispatch({ kind: 'openItem', id, from: 'search' });
    },
    openSubject: () => go('subjects'),
    showPerson: (id, query) => dispatch({ kind: 'search', query, person: id }),
    showAll: (query) => dispatch({ kind: 'search', query }),
  };

  const restoreHidden = (id: string) => {
    const map = store.visible<{ hiddenItemIds?: Record<string, string[]> }>(['hiddenItemIds']).hiddenItemIds ?? {};
    store.set({ hiddenItemIds: { ...map, [account]: (map[account] ?? []).filter((hidden) => hidden !== id) } });
    saveQuietly();
  };

  const badge = railBadge(now);
  const shown = destination(nav.designNav).displayed;
  const rows: RailRow[] = [
    { nav: 'queue', label: copy.shell.navQueue, show: true },
    { nav: 'talks', label: copy.shell.navTalks, show: member && hasSession },
    { nav: 'brainstorm', label: copy.shell.navBrainstorm, show: member && hasSession },
    { nav: 'subjects', label: copy.shell.navSubjects, show: true },
    // Progress stands in for Talks where Talks are not offered.
    { nav: 'progress', label: copy.shell.navProgress, show: !hasSession },
    { nav: 'people', label: copy.shell.navPeople, show: member },
    { nav: 'archive', label: copy.shell.navArchive, show: true },
    { nav: 'connections', label: copy.shell.navConnections, show: hasSession, divider: true },
  ];
  const lit = shown === 'sent' ? 'queue' : shown;

  return (
    <OperationsContext.Provider value={operations}>
      <div class="workspace" inert={updating || undefined}>
        <header class="top-bar">
          <button type="button" class="mark" aria-label={copy.shell.goToQueue} onClick={goHome}>
            <span class="mark-glyph" aria-hidden="true" />
            <span class="mark-name">{copy.shell.productName}</span>
          </button>
          {hasSession && <CompanyName store={store} />}
          <SearchField actions={searchActions} inputRef={searchInput} revision={revision} />
          <div class="top-actions">
            <button type="button" class="primary" onClick={() => openOverlay('box')}>
              {copy.shell.writeSomething}
            </button>
            <button type="button" class="icon-button" aria-label={copy.shortcuts.title} title={copy.shortcuts.title} onClick={() => openOverlay('shortcuts')}>
              ?
            </button>
            <button type="button" class="ghost" onClick={() => openOverlay('settings')}>
              {copy.shell.settings}
            </button>
            <button type="button" class="avatar-button" aria-label={copy.shell.settings} onClick={() => openOverlay('settings')}>
              <Avatar id={me.id} name={me.name} />
            </button>
          </div>
        </header>
        <div class="body">
          <nav class="rail" aria-label={copy.shell.railHeading}>
            <h2 class="rail-heading">{copy.shell.railHeading}</h2>
            <ul>
              {rows.filter((row) => row.show).map((row) => (
                <li key={row.nav} class={row.divider ? 'divided' : ''}>
                  <button
                    type="button"
                    class={`rail-row ${lit === row.nav ? 'current' : ''}`}
                    aria-current={lit === row.nav ? 'page' : undefined}
                    data-nav={row.nav}
                    onClick={() => go(row.nav)}
                  >
                    <span>{row.label}</span>
                    {row.nav === 'queue' && badge.open > 0 && (
                      <span class="badge" aria-label={copy.shell.queueBadge(badge.open, 0)} title={copy.shell.queueBadge(badge.open, 0)}>
                        {badge.open}
                      </span>
                    )}
                  </button>
                </li>
              ))}
            </ul>
          </nav>
          <main class="main" ref={main} data-destination={shown}>
            {nav.journey ? (
              <JourneyView
                key={nav.journey.itemId}
                store={store}
                persistence={persistence}
                itemId={nav.journey.itemId}
                token={nav.journey.token}
                revision={revision}
                local={!hasSession}
                onBack={() => dispatch({ kind: 'journeyBack' })}
                onClose={() => (nav.journey?.first ? goHome() : dispatch({ kind: 'endJourney' }))}
                onViewInWaiting={() => operations.showMyPosts()}
              />
            ) : (
            <MainArea
              store={store}
              nav={nav}
              shown={shown}
              now={now}
              revision={revision}
              openCount={badge.open}
              searchActions={searchActions}
              onRestoreHidden={restoreHidden}
              onCloseItem={() => dispatch({ kind: 'closeItem' })}
              onOpenItem={(id, focusReply) => dispatch({ kind: 'openItem', id, from: 'destination', focusReply })}
              onOpenMap={() => go('subjects')}
              persistence={persistence}
              local={!hasSession}
              onSwitchMode={(mode) => dispatch({ kind: 'go', nav: mode === 'queue' ? 'queue' : 'sent', overlay: 'none' })}
            />
            )}
          </main>
        </div>
        <NoticeLine feedback={feedback} />
        <SaveToast feedback={feedback} />
      </div>
      {!updating && nav.overlay === 'box' && <BoxOverlay text={boxText} onText={onBoxText} onClose={closeOverlay} workspace={{
        store, persistence, account: draftAccount, local: !hasSession, hasSession, collaborator,
        firstRequest: firstRequest ? { examples: firstRequestExamples() } : null, onFirstRequestEnd: endFirst, onSent: startJourney,
      }} />}
      {!updating && nav.overlay === 'shortcuts' && (
        <HelpSheet collaborator={collaborator} supportAddress={SUPPORT_ADDRESS} onClose={closeOverlay} onWrite={() => openOverlay('box')} />
      )}
      {!updating && nav.overlay === 'settings' && <SettingsOverlay onClose={closeOverlay} />}
      {!updating && nav.overlay === 'onboarding-preview' && Preview && <Preview onClose={closeOverlay} />}
    </OperationsContext.Provider>
  );
}

/** The signed-in company's name beside the product mark. */
function CompanyName({ store }: { store: PageStore }) {
  const name = store.visible<{ companyName?: string | null }>(['companyName']).companyName;
  return name ? <span class="company-name" data-testid="company-name">{name}</span> : null;
}

interface MainAreaProps {
  store: PageStore;
  nav: NavState;
  shown: Nav;
  now: number;
  revision: number;
  openCount: number;
  searchActions: SearchActions;
  onRestoreHidden(id: string): void;
  onCloseItem(): void;
  onOpenItem(id: string, focusReply?: boolean): void;
  onOpenMap(): void;
  persistence: Persistence;
  local: boolean;
  onSwitchMode(mode: 'queue' | 'posts'): void;
}

function destinationName(nav: Nav): string {
  const s = copy.shell;
  const names: Record<Nav, string> = {
    queue: s.navQueue, sent: s.waitingHeading, talks: s.navTalks, brainstorm: s.navBrainstorm, subjects: s.navSubjects,
    people: s.navPeople, archive: s.navArchive, connections: s.navConnections, progress: s.navProgress,
  };
  return names[nav];
}

function MainArea(props: MainAreaProps) {
  const { store, nav, shown, now, revision, openCount, searchActions, onRestoreHidden, onCloseItem, onOpenItem, onOpenMap } = props;
  const Queue = useSeam(loadQueuePane);
  const Item = useSeam(loadItemPage);
  const Archive = useSeam(loadArchivePage);
  if (nav.openItemId !== null) {
    const back = nav.openedFrom === 'search' && nav.designQuery !== null
      ? copy.shell.backToSearch
      : shown === 'queue' ? copy.shell.backToQueue : shown === 'sent' ? copy.shell.backToWaiting : copy.shell.backTo(destinationName(shown));
    return Item ? <Item store={store} persistence={props.persistence} itemId={nav.openItemId} now={now} back={back} onBack={onCloseItem} onOpenSubject={onOpenMap}
      focusReply={nav.focusReply} /> : null;
  }
  if (nav.designQuery !== null) {
    return (
      <SearchResultsPage query={nav.designQuery} person={nav.searchPerson} revision={revision} actions={searchActions} onRestoreHidden={onRestoreHidden} />
    );
  }
  if (Queue && (shown === 'queue' || shown === 'sent')) {
    return (
      <Queue mode={shown === 'queue' ? 'queue' : 'posts'} now={now} onOpen={onOpenItem} store={store} onOpenMap={onOpenMap}
        persistence={props.persistence} local={props.local} onSwitchMode={props.onSwitchMode} />
    );
  }
  if (shown === 'queue') return <QueueArea store={store} now={now} openCount={openCount} onOpenMap={onOpenMap} />;
  if (shown === 'sent') {
    return (
      <section class="page">
        <header class="page-header">
          <h1>{copy.shell.waitingHeading}</h1>
          <p class="lead">{copy.shell.waitingLead}</p>
        </header>
        <p class="empty">{copy.shell.waitingEmpty}</p>
      </section>
    );
  }
  if (shown === 'archive' && Archive) return <Archive store={store} persistence={props.persistence} now={now} onOpen={onOpenItem} />;
  if (shown === 'archive') {
    return (
      <section class="page">
        <header class="page-header">
          <h1>{copy.shell.navArchive}</h1>
          <p class="lead">{copy.shell.archiveLead}</p>
        </header>
      </section>
    );
  }
  if (shown === 'subjects' && !nav.subjectsEditing) return <SubjectsTree revision={revision} />;
  return (
    <section class="page">
      <header class="page-header">
        <h1>{destinationName(shown)}</h1>
      </header>
    </section>
  );
}

function QueueArea({ store, now, openCount, onOpenMap }: { store: PageStore; now: number; openCount: number; onOpenMap(): void }) {
  const Checklist = useSeam(loadSetupChecklist);
  const { settings, timezone } = store.visible<{ settings?: { timezone?: string; batchWindows?: string[] } | null; timezone: string }>([
    'settings',
    'timezone',
  ]);
  const zone = settings?.timezone || timezone;
  let next = '';
  try {
    const at = nextDelivery(now, { timezone: zone, batchWindows: settings?.batchWindows ?? null }).at;
    next = new Intl.DateTimeFormat(locale(), { ...clockFields(), timeZone: zone }).format(new Date(at));
  } catch {
    next = '';
  }
  return (
    <section class="page queue">
      <header class="page-header">
        <h1>
          {copy.shell.navQueue} <span class="count">{openCount}</span>
        </h1>
        <p class="lead">{copy.shell.queueLead}</p>
      </header>
      {Checklist && <Checklist store={store} onOpenMap={onOpenMap} />}
      {openCount === 0 && (
        <div class="empty-state">
          <p class="empty-title">{copy.shell.queueEmpty}</p>
          {next && <p class="hint">{copy.shell.nextDelivery(next)}</p>}
        </div>
      )}
    </section>
  );
}

