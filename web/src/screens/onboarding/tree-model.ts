// What the growing tree draws while the interview runs: the brands (and other
// groups) as branches, the one being typed drawn dashed where it will go, and
// the subjects inside them with the face of who takes care of each.
import type { TreeNode } from './tree.tsx';

export interface MapSubject {
  name: string;
  group: string | null;
  key: string;
  /** Whoever owns it; nobody yet draws it dashed (it will not be created as it stands). */
  owner: string | null;
  /** The owner has no address yet: created as a pending person. */
  ownerPending?: boolean;
}

export function initials(name: string): string {
  return name.trim().split(/\s+/).slice(0, 2).map((word) => word.charAt(0).toUpperCase()).join('');
}

export function treeNodes(brands: string[], pendingBrand: string, subjects: MapSubject[]): TreeNode[] {
  const nodes: TreeNode[] = [];
  const groupIds = new Map<string, string>();
  const branch = (name: string, dashed = false) => {
    const id = `brand:${name.toLowerCase()}`;
    if (!groupIds.has(name.toLowerCase())) {
      groupIds.set(name.toLowerCase(), id);
      nodes.push({ id, label: name, dashed });
    }
    return id;
  };
  for (const brand of brands) branch(brand);
  if (pendingBrand && !groupIds.has(pendingBrand.toLowerCase())) nodes.push({ id: 'brand:pending', label: pendingBrand, dashed: true });
  for (const subject of subjects) {
    const parentId = subject.group ? branch(subject.group) : null;
    nodes.push({
      id: `subject:${subject.key.toLowerCase()}`,
      parentId,
      label: subject.name,
      face: subject.owner ? initials(subject.owner) : undefined,
      dashed: subject.owner === null,
      faceDashed: subject.ownerPending ?? false,
    });
  }
  return nodes;
}
