// The frame's navigation state for the life of the window, and the changes
// the rail, the top bar, search and the keys ask for.
import type { Nav } from '../../core/frame.ts';

export type Overlay = 'none' | 'box' | 'settings' | 'shortcuts' | 'onboarding-preview' | 'ask';

export interface NavState {
  overlay: Overlay;
  designNav: Nav;
  workspaceView: 'queue' | 'subjects';
  openItemId: string | null;
  /** Where the open item was opened from, for its back button. */
  openedFrom: 'destination' | 'search';
  /** The open item was asked for with its reply field ready (R on a queue row). */
  focusReply: boolean;
  designQuery: string | null;
  searchPerson: string | null;
  subjectsEditing: boolean;
  /** A just-sent request travelling on the map, and where the person was. */
  journey: Journey | null;
}

export interface Journey {
  itemId: string;
  /** When the journey started, in ms. */
  token: number;
  back: { nav: Nav; subjectsPane: boolean; item: string | null };
  /** The founder's first request: closing it lands on My queue. */
  first: boolean;
}

export const initialNav: NavState = {
  overlay: 'none',
  designNav: 'queue',
  workspaceView: 'queue',
  openItemId: null,
  openedFrom: 'destination',
  focusReply: false,
  designQuery: null,
  searchPerson: null,
  subjectsEditing: false,
  journey: null,
};

/**
 * What the frame keeps for the life of the window, outside the views: a
 * change of language rebuilds every view, and the person stays where they
 * were (Settings stays open on the language they just chose).
 */
export interface FrameMemory {
  nav: NavState;
  placeRestored: boolean;
  boxText: string;
  /** The founder's first request is pending (read once from the device, then kept here). */
  firstRequest: boolean | null;
}

export function frameMemory(): FrameMemory {
  return { nav: initialNav, placeRestored: false, boxText: '', firstRequest: null };
}

export type NavAction =
  | { kind: 'go'; nav: Nav; overlay?: Overlay }
  | { kind: 'home' }
  | { kind: 'overlay'; overlay: Overlay }
  | { kind: 'escape' }
  | { kind: 'search'; query: string; person?: string | null }
  | { kind: 'openItem'; id: string; from: 'destination' | 'search'; focusReply?: boolean }
  | { kind: 'closeItem' }
  | { kind: 'ownership' }
  | { kind: 'restore'; nav: Nav; subjectsPane: boolean; item: string | null }
  | { kind: 'startJourney'; itemId: string; token: number; first: boolean }
  | { kind: 'journeyBack' }
  | { kind: 'endJourney' };

export function navigate(state: NavState, action: NavAction): NavState {
  // Going anywhere else, opening an overlay or an item ends a journey; the request stays sent.
  if (state.journey && endsJourney(action)) state = { ...state, journey: null };
  switch (action.kind) {
    case 'go':
      return {
        ...state,
        overlay: action.overlay ?? 'none',
        designNav: action.nav,
        workspaceView: action.nav === 'queue' || action.nav === 'sent' ? 'queue' : 'subjects',
        openItemId: null,
        designQuery: null,
        searchPerson: null,
        subjectsEditing: false,
      };
    case 'home':
      return { ...navigate(state, { kind: 'go', nav: 'queue' }) };
    case 'overlay':
      return { ...state, overlay: action.overlay };
    case 'escape':
      if (state.overlay !== 'none') return { ...state, overlay: 'none' };
      if (state.openItemId !== null) return { ...state, openItemId: null };
      return state;
    case 'search':
      return {
        ...state,
        overlay: 'none',
        designQuery: action.query,
        searchPerson: action.person ?? null,
        openItemId: null,
      };
    case 'openItem':
      return { ...state, overlay: 'none', openItemId: action.id, openedFrom: action.from, focusReply: action.focusReply ?? false };
    case 'closeItem':
      return { ...state, openItemId: null, focusReply: false };
    case 'ownership':
      return {
        ...state,
        overlay: 'none',
        designNav: 'subjects',
        workspaceView: 'subjects',
        subjectsEditing: true,
        designQuery: null,
        openItemId: null,
      };
    case 'startJourney':
      return {
        ...state,
        overlay: 'none',
        designNav: 'subjects',
        workspaceView: 'subjects',
        openItemId: null,
        designQuery: null,
        searchPerson: null,
        subjectsEditing: false,
        journey: {
          itemId: action.itemId,
          token: action.token,
          back: { nav: state.designNav, subjectsPane: state.workspaceView === 'subjects', item: state.openItemId },
          first: action.first,
        },
      };
    case 'journeyBack': {
      const back = state.journey?.back;
      if (!back) return state;
      return navigate({ ...state, journey: null }, { kind: 'restore', nav: back.nav, subjectsPane: back.subjectsPane, item: back.item });
    }
    case 'endJourney':
      return { ...state, journey: null };
    case 'restore':
      return {
        ...state,
        designNav: action.nav,
        workspaceView: action.subjectsPane ? 'subjects' : 'queue',
        openItemId: action.item,
        focusReply: false,
      };
  }
}

function endsJourney(action: NavAction): boolean {
  switch (action.kind) {
    case 'go':
    case 'home':
    case 'search':
    case 'openItem':
    case 'ownership':
      return true;
    case 'overlay':
      return action.overlay !== 'none';
    default:
      return false;
  }
}
