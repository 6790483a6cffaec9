// The Swedish table: one lazily loaded piece holding the core deck and every
// screen group.
import type { Copy } from '../shape.ts';
import { deck } from './deck.ts';
import { groups } from './groups.ts';

export const table: Copy = { ...deck, ...groups };
