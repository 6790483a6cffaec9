// The English table. It ships in the main script: every other language
// falls back to it section by section.
import type { Copy } from '../shape.ts';
import { deck } from './deck.ts';
import { groups } from './groups.ts';

export const table: Copy = { ...deck, ...groups };
