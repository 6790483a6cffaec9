// The languages the application speaks, in the order they are offered:
// English first, then by number of speakers in Europe. Each is named in
// itself, and each has a fixed locale for dates, times and numbers.

export const LANGUAGES = [
  { code: 'en', name: 'English', locale: 'en-US' },
  { code: 'de', name: 'Deutsch', locale: 'de-DE' },
  { code: 'fr', name: 'Français', locale: 'fr-FR' },
  { code: 'it', name: 'Italiano', locale: 'it-IT' },
  { code: 'es', name: 'Español', locale: 'es-ES' },
  { code: 'pl', name: 'Polski', locale: 'pl-PL' },
  { code: 'nl', name: 'Nederlands', locale: 'nl-NL' },
  { code: 'sv', name: 'Svenska', locale: 'sv-SE' },
] as const;

export type Language = (typeof LANGUAGES)[number]['code'];

export const LANGUAGE_CODES: readonly Language[] = LANGUAGES.map((language) => language.code);

export function isLanguage(value: unknown): value is Language {
  return typeof value === 'string' && (LANGUAGE_CODES as readonly string[]).includes(value);
}

/** The fixed locale of a language; "en-US" for anything that is not one. */
export function localeOf(language: unknown): string {
  return LANGUAGES.find((entry) => entry.code === language)?.locale ?? 'en-US';
}

/**
 * The name of the subject every new company starts with, the home of
 * unsorted requests, in the language of whoever creates the company.
 * Routing finds that subject by its flag, so a renamed one keeps working.
 */
export const CATCH_ALL_NAMES: Readonly<Record<Language, string>> = {
  en: 'Everything else',
  de: 'Sonstiges',
  fr: 'Divers',
  it: 'Altro',
  es: 'Otros',
  pl: 'Inne',
  nl: 'Overig',
  sv: 'Övrigt',
};

export function catchAllName(language: unknown): string {
  return isLanguage(language) ? CATCH_ALL_NAMES[language] : CATCH_ALL_NAMES.en;
}

const catchAllLower = new Set(Object.values(CATCH_ALL_NAMES).map((name) => name.toLowerCase()));

/** True when a subject name is the catch-all name of any language. */
export function isCatchAllName(name: string): boolean {
  return catchAllLower.has(name.trim().toLowerCase());
}
