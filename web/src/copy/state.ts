// The current language and the tables read so far. One instance serves the
// page (./index.ts); tests make their own with a fake device.
import { type Language, isLanguage } from './languages.ts';
import { clockFields, localeFor, type ClockFields } from './locale.ts';
import type { Copy, SectionName } from './shape.ts';

export const STORAGE_KEY = 'veltrin.language';

/** What the language state needs from the device. */
export interface LanguageDevice {
  /** Local storage, or null where there is none; reading it may throw. */
  storage(): Pick<Storage, 'getItem' | 'setItem'> | null;
  /** The system's preferred language tags, most preferred first. */
  preferredTags(): readonly string[];
  /** Sets the document's language attribute. */
  setDocumentLanguage(language: Language): void;
}

/** Fetches one language's piece. A stale piece may lack whole sections. */
export type PieceLoader = () => Promise<Partial<Copy>>;

export interface LanguageState {
  /** The table in the current language, section by section. */
  readonly copy: Readonly<Copy>;
  getLanguage(): Language;
  hasChosenLanguage(): boolean;
  loadLanguage(language: Language): Promise<void>;
  setLanguage(language: Language): Promise<void>;
  readyLanguage(): Promise<void>;
  followPersonLanguage(personLanguage: unknown): Promise<Language | null>;
  locale(): string;
  clockFields(): ClockFields;
  subscribe(listener: (language: Language) => void): () => void;
}

function storedChoice(device: LanguageDevice): Language | null {
  try {
    const value = device.storage()?.getItem(STORAGE_KEY);
    return isLanguage(value) ? value : null;
  } catch {
    return null;
  }
}

/** The saved choice, else the first preferred system tag we speak, else English. */
export function guessLanguage(device: LanguageDevice): Language {
  const stored = storedChoice(device);
  if (stored) return stored;
  for (const tag of device.preferredTags()) {
    const base = tag.split('-')[0]!.toLowerCase();
    if (isLanguage(base)) return base;
  }
  return 'en';
}

/**
 * A loaded piece read against English: a section it lacks reads English, and
 * so does an entry missing inside a section, so a reader never meets a hole.
 */
function completeTable(english: Copy, piece: Partial<Copy>): Copy {
  const table: Record<string, unknown> = {};
  for (const name of Object.keys(english) as SectionName[]) {
    const section = piece[name];
    table[name] = section ? { ...english[name], ...section } : english[name];
  }
  return table as Copy;
}

export function createLanguageState(
  english: Copy,
  loaders: Readonly<Record<Exclude<Language, 'en'>, PieceLoader>>,
  device: LanguageDevice,
): LanguageState {
  const tables = new Map<Language, Copy>([['en', english]]);
  const loading = new Map<Language, Promise<void>>();
  const listeners = new Set<(language: Language) => void>();
  let current = guessLanguage(device);
  // The language most recently asked for: a slower earlier switch that
  // finishes after a later one must not undo it.
  let wanted = current;
  device.setDocumentLanguage(current);

  const copy = {} as Copy;
  for (const name of Object.keys(english) as SectionName[]) {
    Object.defineProperty(copy, name, {
      enumerable: true,
      get: () => (tables.get(current) ?? english)[name],
    });
  }
  Object.freeze(copy);

  function loadLanguage(language: Language): Promise<void> {
    if (!isLanguage(language)) return Promise.reject(new Error(`Not a language: ${String(language)}`));
    if (tables.has(language)) return Promise.resolve();
    let pending = loading.get(language);
    if (!pending) {
      pending = loaders[language as Exclude<Language, 'en'>]()
        .then((piece) => {
          tables.set(language, completeTable(english, piece));
        })
        .finally(() => loading.delete(language));
      loading.set(language, pending);
    }
    return pending;
  }

  function makeCurrent(language: Language): void {
    current = language;
    device.setDocumentLanguage(language);
    for (const listener of [...listeners]) listener(language);
  }

  async function switchTo(language: Language, remember: boolean): Promise<void> {
    if (!isLanguage(language)) throw new Error(`Not a language: ${String(language)}`);
    wanted = language;
    if (language === current) return;
    await loadLanguage(language);
    if (wanted !== language) return;
    if (remember) {
      try {
        device.storage()?.setItem(STORAGE_KEY, language);
      } catch {
        // The choice still holds for this window; it is only not remembered.
      }
    }
    makeCurrent(language);
  }

  const setLanguage = (language: Language) => switchTo(language, true);

  /**
   * The signed-in person's record names a language. A device with its own
   * choice keeps it and returns it, for the service to be told; any other
   * device takes the person's language without making it a choice of its
   * own, so it keeps following the person.
   */
  async function followPersonLanguage(personLanguage: unknown): Promise<Language | null> {
    if (!isLanguage(personLanguage) || personLanguage === current) return null;
    if (storedChoice(device) !== null) return current;
    await switchTo(personLanguage, false);
    return null;
  }

  async function readyLanguage(): Promise<void> {
    try {
      await loadLanguage(current);
    } catch {
      // Without its piece the page speaks English rather than not starting.
      if (wanted === current && current !== 'en') {
        wanted = 'en';
        makeCurrent('en');
      }
    }
  }

  // Asked for by every formatted time: keep the answer until the language or the device's tags change.
  let lastLocale: { language: Language; tags: readonly string[]; locale: string } | null = null;
  const locale = () => {
    const tags = device.preferredTags();
    if (lastLocale?.language !== current || lastLocale.tags.join() !== tags.join())
      lastLocale = { language: current, tags: [...tags], locale: localeFor(current, tags) };
    return lastLocale.locale;
  };

  return {
    copy,
    getLanguage: () => current,
    hasChosenLanguage: () => storedChoice(device) !== null,
    loadLanguage,
    setLanguage,
    readyLanguage,
    followPersonLanguage,
    locale,
    clockFields: () => clockFields(locale()),
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}
