// The shape every language's table must have: exactly the English one, with
// texts widened to any text. A translation that misses or adds an entry, or
// changes what a function takes, fails the type check.
import type { deck } from './en/deck.ts';
import type { groups } from './en/groups.ts';

/**
 * Texts become `string`; a function keeps its arguments and returns any text
 * (so a translation may return other words than the English fixed ones); a
 * section without entries yet accepts none.
 */
type Entry<T> = T extends (...args: infer A) => string ? (...args: A) => string : string;
type Section<T> = keyof T extends never ? Record<string, never> : { [K in keyof T]: Entry<T[K]> };
type Sections<T> = { [K in keyof T]: Section<T[K]> };

/** The core deck: the sections the work screens share. */
export type Deck = Sections<typeof deck>;
/** The screen groups: one section per group of screens. */
export type Groups = Sections<typeof groups>;
/** One language's whole table. */
export type Copy = Deck & Groups;
export type SectionName = keyof Copy;

// A screen group never repeats a section name of the core deck.
type Overlap = Extract<keyof Deck, keyof Groups>;
const noOverlap: [Overlap] extends [never] ? true : ['repeated section', Overlap] = true;
void noOverlap;
