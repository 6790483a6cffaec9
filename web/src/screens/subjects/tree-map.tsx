// The subject tree drawn read-only, as the core lays it out: the company at
// the root, subjects in columns to the right, each joined to its parent by a
// curve. The journey draws its trail, highlights and dot on top of it.
import type { ComponentChildren } from 'preact';
import type { JourneyMap, MapNode } from '../../core/box.ts';

export interface TreeMapProps {
  map: JourneyMap;
  /** Edges (by child id) drawn lit, and whether the lit trail is fading. */
  lit?: ReadonlySet<string>;
  fading?: boolean;
  /** Nodes highlighted while the dot passes, and the subject that pulses. */
  highlighted?: ReadonlySet<string>;
  pulsing?: string | null;
  landed?: string | null;
  stepBack?: boolean;
  /** Drawn in the tree's own coordinates, above the edges (the dot). */
  children?: ComponentChildren;
}

/** The curve from a parent's right edge to a child's left edge. */
export function edgePath(x1: number, y1: number, x2: number, y2: number): string {
  const mid = (x1 + x2) / 2;
  return `M${x1},${y1} C${mid},${y1} ${mid},${y2} ${x2},${y2}`;
}

export function TreeMap({ map, lit, fading = false, highlighted, pulsing = null, landed = null, stepBack = false, children }: TreeMapProps) {
  const placed = new Map<string, MapNode>(map.entries.map((entry) => [entry.id, entry]));
  const { scale, x, y } = map.framing;
  const nodeClass = (node: MapNode) =>
    `tree-node tone-${node.tone}${highlighted?.has(node.id) ? ' passing' : ''}${pulsing === node.id ? ' pulse' : ''}${landed === node.id ? ' landed' : ''}`;
  return (
    <div class={`subjects-tree${stepBack ? ' stepped-back' : ''}`} aria-hidden="true">
      <div class="tree-inner wide" style={{ transform: `translate(${x}px, ${y}px) scale(${scale})`, width: `${map.width}px`, height: `${map.height}px` }}>
        <svg class="tree-edges" width={map.width} height={map.height}>
          {map.entries.map((entry) => {
            const parent = entry.parentId ? placed.get(entry.parentId) : map.root;
            if (!parent) return null;
            const path = edgePath(parent.x + parent.width, parent.y + parent.height / 2, entry.x, entry.y + entry.height / 2);
            const on = lit?.has(entry.id) ?? false;
            return <path key={entry.id} class={`tone-${entry.tone}${on ? ' lit' : ''}${on && fading ? ' fading' : ''}`} d={path} />;
          })}
          {children}
        </svg>
        <div class="tree-node root" style={{ left: `${map.root.x}px`, top: `${map.root.y}px`, width: `${map.root.width}px`, height: `${map.root.height}px` }}>
          <strong>{map.company}</strong>
        </div>
        {map.entries.map((entry) => (
          <div key={entry.id} class={nodeClass(entry)} data-subject={entry.id}
            style={{ left: `${entry.x}px`, top: `${entry.y}px`, width: `${entry.width}px`, height: `${entry.height}px` }}>
            <span class="tree-label">{entry.name}</span>
          </div>
        ))}
      </div>
    </div>
  );
}
