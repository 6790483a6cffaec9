// The growing tree: the owner at the root with the company name, brands as
// branches, subjects inside them. Coordinates come from the core; the view
// draws boxes and elbows and lets new entries grow in. Decorative for
// assistive technology, which reads the one sentence given with it.
import { useEffect, useRef, useState } from 'preact/hooks';
import { growDelay, treeLayout, type PlacedEntry, type TreeEntry } from '../../core/onboarding.ts';

export interface TreeNode extends TreeEntry {
  label: string;
  dashed?: boolean;
  face?: string;  // initials of the owner shown on the entry
  faceDashed?: boolean;  // that owner is still pending
}

export interface GrowingTreeProps {
  company: string;
  owner: string;
  nodes: TreeNode[];
  sentence: string;
  /** The newest entry: a dot hops from the root along the edges to it. */
  focus?: string | null;
}

// The motion's timing, in milliseconds.
const FACE_AFTER_NODE = 260;
const HOP_START = 60;
const HOP_PER_EDGE = 460;
const FACE_AFTER_LANDING = 140;
const LANDING_MARK = 900;
const RETRACT = 280;
const HOP_EASING = 'cubic-bezier(0.65, 0, 0.35, 1)';

function reducedMotion(): boolean {
  return typeof matchMedia === 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches;
}

export function GrowingTree({ company, owner, nodes, sentence, focus = null }: GrowingTreeProps) {
  const box = useRef<HTMLDivElement>(null);
  const dot = useRef<HTMLDivElement>(null);
  const hopped = useRef<string | null>(null);
  const [width, setWidth] = useState(600);
  const seen = useRef<Set<string> | null>(null);
  // Entries just removed stay drawn while they retract.
  const drawn = useRef(new Map<string, { entry: PlacedEntry; node: TreeNode | undefined }>());
  const [leaving, setLeaving] = useState<{ entry: PlacedEntry; node: TreeNode | undefined }[]>([]);
  useEffect(() => {
    const element = box.current;
    if (!element) return;
    const measure = () => setWidth(Math.max(1, element.clientWidth));
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    return () => observer.disconnect();
  }, []);

  const layout = treeLayout(nodes, width, typeof window === 'undefined' ? width : window.innerWidth);
  const first = seen.current === null;
  const before = seen.current ?? new Set<string>();
  const fresh = layout.entries.filter((entry) => !before.has(entry.id));
  useEffect(() => {
    seen.current = new Set(layout.entries.map((entry) => entry.id));
    const now = new Map(layout.entries.map((entry) => [entry.id, { entry, node: nodes.find((node) => node.id === entry.id) }]));
    const gone = [...drawn.current.values()].filter(({ entry }) => !now.has(entry.id));
    drawn.current = now;
    if (gone.length === 0 || reducedMotion()) return;
    setLeaving((current) => [...current, ...gone]);
    setTimeout(() => setLeaving((current) => current.filter((left) => !gone.includes(left))), RETRACT);
  });
  const still = reducedMotion();
  const byId = new Map(nodes.map((node) => [node.id, node]));
  const placed = new Map(layout.entries.map((entry) => [entry.id, entry]));
  const scale = layout.scale;

  // The edges from the root to the focus, as points: each edge runs from its parent's right side to the entry's left.
  const hop: { x: number; y: number }[] = [];
  const focused = focus ? placed.get(focus) : undefined;
  if (focused && !layout.narrow) {
    const chain: PlacedEntry[] = [];
    for (let entry: PlacedEntry | undefined = focused; entry; entry = entry.parentId ? placed.get(entry.parentId) : undefined) {
      chain.unshift(entry);
    }
    let from: PlacedEntry = layout.root;
    for (const entry of chain) {
      hop.push({ x: from.x + from.width, y: from.y + from.height / 2 }, { x: entry.x, y: entry.y + entry.height / 2 });
      from = entry;
    }
  }
  const hopEdges = hop.length / 2;
  const willHop = Boolean(focus && focus !== hopped.current && hopEdges > 0 && !still);
  const landsAt = HOP_START + hopEdges * HOP_PER_EDGE;

  useEffect(() => {
    if (!focus || focus === hopped.current) return;
    hopped.current = focus;
    if (!willHop || !dot.current || typeof dot.current.animate !== 'function') return;
    // Edge k takes the k-th share of the time; crossing an entry to its next edge takes none.
    const frames: Keyframe[] = hop.map((point, index) => ({
      transform: `translate(${point.x}px, ${point.y}px)`,
      opacity: 1,
      offset: Math.floor((index + 1) / 2) / hopEdges,
      easing: HOP_EASING,
    }));
    dot.current.animate(frames, { duration: hopEdges * HOP_PER_EDGE, delay: HOP_START, fill: 'none' });
    const landing = setTimeout(() => {
      const node = box.current?.querySelector(`[data-entry="${CSS.escape(focus)}"]`);
      node?.classList.add('landed');
      setTimeout(() => node?.classList.remove('landed'), LANDING_MARK);
    }, landsAt);
    return () => clearTimeout(landing);
  }, [focus]);

  // On narrow screens the nearest scrolling container brings what just grew into view.
  useEffect(() => {
    const firstNew = fresh[0];
    if (!layout.narrow || !firstNew || first || still) return;
    const target = box.current?.querySelector(`[data-entry="${CSS.escape(firstNew.id)}"]`);
    target?.scrollIntoView({ block: fresh.length === 1 ? 'center' : 'nearest', behavior: 'smooth' });
  });

  return (
    <figure class="growing-tree" ref={box} aria-label={sentence}>
      <div aria-hidden="true" class="tree-canvas" style={{ height: `${layout.height * scale}px` }}>
        <div class={`tree-inner ${layout.narrow ? 'narrow' : 'wide'}`} style={{ transform: `scale(${scale})`, width: `${layout.width}px`, height: `${layout.height}px` }}>
          {!layout.narrow && (
            <svg class="tree-edges" width={layout.width} height={layout.height}>
              {layout.entries.map((entry) => {
                const parent = entry.parentId ? placed.get(entry.parentId) : layout.root;
                if (!parent) return null;
                const x1 = parent.x + parent.width;
                const y1 = parent.y + parent.height / 2;
                const x2 = entry.x;
                const y2 = entry.y + entry.height / 2;
                const mid = (x1 + x2) / 2;
                return (
                  <path key={entry.id} class={`tone-${entry.tone}${byId.get(entry.id)?.dashed ? ' dashed' : ''}`}
                    d={`M${x1},${y1} C${mid},${y1} ${mid},${y2} ${x2},${y2}`} />
                );
              })}
            </svg>
          )}
          {!layout.narrow && <div class="tree-dot" ref={dot} />}
          <div class="tree-node root" style={{ left: `${layout.root.x}px`, top: `${layout.root.y}px`, width: `${layout.root.width}px`, height: `${layout.root.height}px` }}>
            <strong>{company}</strong>
            <span>{owner}</span>
          </div>
          {leaving.filter(({ entry }) => !placed.has(entry.id)).map(({ entry, node }) => (
            <div key={`leaving:${entry.id}`} class={`tree-node tone-${entry.tone} leaving${node?.dashed ? ' dashed' : ''}`}
              style={{ left: `${entry.x}px`, top: `${entry.y}px`, width: `${entry.width}px`, height: `${entry.height}px` }}>
              <span class="tree-label">{node?.label}</span>
            </div>
          ))}
          {layout.entries.map((entry) => {
            const node = byId.get(entry.id);
            const index = fresh.indexOf(entry);
            const delay = still || index < 0 ? 0 : growDelay(entry.depth, index, first);
            // The newest subject grows while the dot rides its edge; its face follows the landing.
            const faceDelay = willHop && entry.id === focus ? landsAt + FACE_AFTER_LANDING : delay + FACE_AFTER_NODE;
            const grows = index >= 0 && !still;
            return (
              <div key={entry.id} data-entry={entry.id}
                class={`tree-node tone-${entry.tone}${node?.dashed ? ' dashed' : ''}${grows ? ' sprout' : ''}`}
                style={{ left: `${entry.x}px`, top: `${entry.y}px`, width: `${entry.width}px`, height: `${entry.height}px`, animationDelay: `${delay}ms` }}>
                <span class="tree-label">{node?.label}</span>
                {node?.face && (
                  <span class={`tree-face${grows ? ' arrives' : ''}${node.faceDashed ? ' dashed' : ''}`} style={{ animationDelay: `${faceDelay}ms` }}>{node.face}</span>
                )}
              </div>
            );
          })}
        </div>
      </div>
    </figure>
  );
}
