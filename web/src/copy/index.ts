// The words the page shows, in the person's language. English ships in the
// main script; every other language is one piece fetched the first time it is
// needed (esbuild gives each dynamic import its own chunk) and kept.
import { useEffect, useState } from 'preact/hooks';
import { table as english } from './en/index.ts';
import type { Language } from './languages.ts';
import { createLanguageState, type LanguageDevice } from './state.ts';

export * from './languages.ts';
export { englishLocale } from './locale.ts';
export type { ClockFields } from './locale.ts';
export type { Copy } from './shape.ts';

const browser: LanguageDevice = {
  storage: () => (typeof localStorage === 'undefined' ? null : localStorage),
  preferredTags() {
    if (typeof navigator === 'undefined') return [];
    if (navigator.languages?.length) return navigator.languages;
    return navigator.language ? [navigator.language] : [];
  },
  setDocumentLanguage(language: Language) {
    if (typeof document !== 'undefined') document.documentElement.lang = language;
  },
};

const state = createLanguageState(
  english,
  {
    de: () => import('./de/index.ts').then((piece) => piece.table),
    fr: () => import('./fr/index.ts').then((piece) => piece.table),
    it: () => import('./it/index.ts').then((piece) => piece.table),
    es: () => import('./es/index.ts').then((piece) => piece.table),
    pl: () => import('./pl/index.ts').then((piece) => piece.table),
    nl: () => import('./nl/index.ts').then((piece) => piece.table),
    sv: () => import('./sv/index.ts').then((piece) => piece.table),
  },
  browser,
);

/** The table in the current language; read it when drawing, never keep a section. */
export const copy = state.copy;
/** The talks screens' words in the current language. */
export const talkCopy = () => state.copy.talks;

export const getLanguage = state.getLanguage;
export const hasChosenLanguage = state.hasChosenLanguage;
export const loadLanguage = state.loadLanguage;
export const setLanguage = state.setLanguage;
export const readyLanguage = state.readyLanguage;
/** Resolves to the device's language when the service must be told it, else null. */
export const followPersonLanguage = state.followPersonLanguage;
export const subscribeLanguage = state.subscribe;
/** The BCP 47 tag for dates, times and numbers in the current language. */
export const locale = state.locale;
/** Hour and minute fields for a time in the current locale. */
export const clockFields = state.clockFields;

/** Gives a view the current language and draws it again when it changes. */
export function useLanguage(): Language {
  const [language, setCurrent] = useState(state.getLanguage);
  useEffect(() => {
    setCurrent(state.getLanguage());
    return state.subscribe(setCurrent);
  }, []);
  return language;
}
