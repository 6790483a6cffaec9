// The growing tree: the owner at the root with the company name, brands as
// branches, subjects inside them. Coordinates come from the core; the view
// draws boxes and elbows and lets new entries grow in. Decorative for
// assistive technology, which reads the one sentence given with it.
import { useEffect, useRef, useState } from 'preact/hooks';
import { growDelay, treeLayout, type TreeEntry } from '../../core/onboarding.ts';

export interface TreeNode extends TreeEntry {
  label: string;
  dashed?: boolean;
  face?: string;  // initials of the owner shown on the entry
}

export interface GrowingTreeProps {
  company: string;
  owner: string;
  nodes: TreeNode[];
  sentence: string;
}

function reducedMotion(): boolean {
  return typeof matchMedia === 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches;
}

export function GrowingTree({ company, owner, nodes, sentence }: GrowingTreeProps) {
  const box = useRef<HTMLDivElement>(null);
  const [width, setWidth] = useState(600);
  const seen = useRef<Set<string> | null>(null);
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
  });
  const still = reducedMotion();
  const byId = new Map(nodes.map((node) => [node.id, node]));
  const placed = new Map(layout.entries.map((entry) => [entry.id, entry]));
  const scale = layout.scale;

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
          <div class="tree-node root" style={{ left: `${layout.root.x}px`, top: `${layout.root.y}px`, width: `${layout.root.width}px`, height: `${layout.root.height}px` }}>
            <strong>{company}</strong>
            <span>{owner}</span>
          </div>
          {layout.entries.map((entry) => {
            const node = byId.get(entry.id);
            const index = fresh.indexOf(entry);
            const delay = still || index < 0 ? 0 : growDelay(entry.depth, index, first);
            return (
              <div key={entry.id}
                class={`tree-node tone-${entry.tone}${node?.dashed ? ' dashed' : ''}${index >= 0 && !still ? ' sprout' : ''}`}
                style={{ left: `${entry.x}px`, top: `${entry.y}px`, width: `${entry.width}px`, height: `${entry.height}px`, animationDelay: `${delay}ms` }}>
                <span class="tree-label">{node?.label}</span>
                {node?.face && <span class="tree-face">{node.face}</span>}
              </div>
            );
          })}
        </div>
      </div>
    </figure>
  );
}
