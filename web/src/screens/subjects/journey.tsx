// A just-sent request travelling on the subjects map, with its receipt docked
// beside the tree. The core plans the route and every moment of the trip; this
// view measures the space, follows the clock and moves the dot.
import { useEffect, useLayoutEffect, useMemo, useRef, useState } from 'preact/hooks';
import { copy } from '../../copy/index.ts';
import { journeyMap, type JourneyLeg, type JourneyMap, type JourneyPlan } from '../../core/box.ts';
import type { PageStore, Persistence } from '../../state/index.ts';
import { ReceiptCard } from '../box/index.tsx';
import { TreeMap } from './tree-map.tsx';

/** The card's width and its margin: the map is framed in the space left of it. */
const CARD_SPACE = 360 + 2 * 24;

export interface JourneyViewProps {
  store: PageStore;
  persistence: Persistence;
  itemId: string;
  /** When the journey started (ms). */
  token: number;
  revision: number;
  local: boolean;
  onBack(): void;
  onClose(): void;
  onViewInWaiting(itemId: string): void;
}

function reducedMotion(): boolean {
  return typeof matchMedia === 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches;
}

function easeInOutCubic(t: number): number {
  return t < 0.5 ? 4 * t * t * t : 1 - (-2 * t + 2) ** 3 / 2;
}

/** The point at `t` on the curve the map draws for a leg. */
function pointOn(leg: JourneyLeg, t: number): { x: number; y: number } {
  const mid = (leg.x1 + leg.x2) / 2;
  const u = 1 - t;
  const x = u * u * u * leg.x1 + 3 * u * u * t * mid + 3 * u * t * t * mid + t * t * t * leg.x2;
  const y = u * u * u * leg.y1 + 3 * u * u * t * leg.y1 + 3 * u * t * t * leg.y2 + t * t * t * leg.y2;
  return { x, y };
}

/** Where the dot is at `now`, and which node it is on when it rests. */
function dotAt(plan: JourneyPlan, now: number): { x: number; y: number; at: string | null } {
  if (!plan.travels || plan.legs.length === 0) return { x: plan.restX, y: plan.restY, at: '' };
  const first = plan.legs[0]!;
  if (now < first.startAt) return { x: first.x1, y: first.y1, at: '' };
  for (const leg of plan.legs) {
    if (now < leg.startAt) break;
    if (now < leg.endAt) return { ...pointOn(leg, easeInOutCubic((now - leg.startAt) / (leg.endAt - leg.startAt))), at: null };
  }
  // Resting on the last node reached (a pause, or the landing).
  const reached = [...plan.legs].reverse().find((leg) => now >= leg.endAt) ?? first;
  return { x: reached.x2, y: reached.y2, at: reached.to };
}

export function JourneyView(props: JourneyViewProps) {
  const { store, itemId, token, revision } = props;
  const stage = useRef<HTMLElement>(null);
  const [space, setSpace] = useState({ width: 0, height: 0 });
  const [now, setNow] = useState(() => Date.now());
  // When the dot sets off: at once for a request routed on sending, else when its subject arrives.
  const depart = useRef<number | null>(null);
  const sawUnrouted = useRef(false);
  const still = reducedMotion();

  useLayoutEffect(() => {
    const element = stage.current;
    if (!element) return;
    const measure = () => setSpace({ width: Math.max(0, element.clientWidth - CARD_SPACE), height: element.clientHeight });
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    return () => observer.disconnect();
  }, []);

  // Laid out again only when the records or the space change, never per animation frame.
  const map = useMemo((): JourneyMap | null => {
    if (space.width <= 0) return null;
    const plan = (start: number) => journeyMap({ itemId, start, spaceWidth: space.width, spaceHeight: space.height, reducedMotion: still });
    let laid = plan(depart.current ?? token);
    if (!laid.journey.travels) sawUnrouted.current = true;
    else if (depart.current === null) {
      depart.current = sawUnrouted.current ? Date.now() : token;
      laid = plan(depart.current);
    }
    return laid;
  }, [itemId, token, space.width, space.height, revision, still]);
  const journey = map?.journey ?? null;
  const endAt = journey ? Math.max(journey.trailFadeAt, journey.glideUntil) + 50 : 0;

  // Follow the clock while something still moves; the plan decides until when.
  useEffect(() => {
    if (!journey?.travels || now > endAt) return;
    const frame = requestAnimationFrame(() => setNow(Date.now()));
    return () => cancelAnimationFrame(frame);
  }, [journey?.travels, now, endAt, revision]);

  let dot = { x: 0, y: 0, at: '' as string | null };
  const lit = new Set<string>();
  const highlighted = new Set<string>();
  let pulsing: string | null = null;
  let landed: string | null = null;
  if (journey) {
    dot = dotAt(journey, now);
    for (const leg of journey.legs) if (now >= leg.startAt) lit.add(leg.to);
    for (const h of journey.highlights) if (now >= h.from && now < h.to) highlighted.add(h.id);
    if (journey.travels && journey.subjectId && now >= journey.landAt) {
      landed = journey.subjectId;
      if (!still && now < journey.pulseUntil) pulsing = journey.subjectId;
    }
  }

  return (
    <section class="journey" ref={stage} data-journey="map" aria-label={copy.shell.navSubjects}>
      {map && (
        <TreeMap map={map} lit={lit} fading={journey !== null && now >= journey.trailFadeAt} highlighted={highlighted}
          pulsing={pulsing} landed={landed} stepBack={journey !== null && journey.travels && now >= journey.stepBackAt}>
          <circle class="journey-dot" r="7" cx={dot.x} cy={dot.y} data-dot-at={dot.at ?? ''} data-landed={landed ? 'true' : 'false'} />
        </TreeMap>
      )}
      <ReceiptCard
        store={store}
        persistence={props.persistence}
        itemId={itemId}
        save="saved"
        onRetrySave={() => void props.persistence.save().catch(() => {})}
        local={props.local}
        docked
        onBack={props.onBack}
        onClose={props.onClose}
        onViewInWaiting={props.onViewInWaiting}
      />
    </section>
  );
}

/** The Subjects destination until the full map is built: the whole tree, read-only. */
export function SubjectsTree({ revision }: { revision: number }) {
  const stage = useRef<HTMLElement>(null);
  const [space, setSpace] = useState({ width: 0, height: 0 });
  useLayoutEffect(() => {
    const element = stage.current;
    if (!element) return;
    const measure = () => setSpace({ width: element.clientWidth, height: element.clientHeight });
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    return () => observer.disconnect();
  }, []);
  const map = useMemo(
    () => (space.width > 0 ? journeyMap({ itemId: '', start: 0, spaceWidth: space.width, spaceHeight: space.height, reducedMotion: true }) : null),
    [space.width, space.height, revision],
  );
  return (
    <section class="journey subjects-only" ref={stage} data-subjects="tree" data-revision={revision}>
      <h1 class="subjects-heading">{copy.shell.navSubjects}</h1>
      {map && <TreeMap map={map} />}
    </section>
  );
}
