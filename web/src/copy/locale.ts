// Locales for formatting dates, times and numbers.
import { type Language, localeOf } from './languages.ts';

const englishTag = /^en-[a-z]{2}$/i;

/**
 * English follows the device's region: the first preferred tag that is
 * exactly "en-" and two letters, in canonical form ("en-gb" → "en-GB");
 * otherwise "en-US".
 */
export function englishLocale(preferredTags: readonly string[]): string {
  const tag = preferredTags.find((candidate) => englishTag.test(candidate));
  return tag ? (Intl.getCanonicalLocales(tag)[0] ?? 'en-US') : 'en-US';
}

/** The formatting locale of a language on a device with these preferred tags. */
export function localeFor(language: Language, preferredTags: readonly string[]): string {
  return language === 'en' ? englishLocale(preferredTags) : localeOf(language);
}

export interface ClockFields {
  hour: 'numeric' | '2-digit';
  minute: '2-digit';
}

const clockCache = new Map<string, ClockFields>();

/**
 * The hour and minute fields of a time format. A 12-hour clock gets an
 * unpadded hour ("9:00 AM"), a 24-hour clock a padded one ("09:00"), so a
 * 12-hour time is never shown as "09:00 AM".
 */
export function clockFields(locale: string): ClockFields {
  let fields = clockCache.get(locale);
  if (!fields) {
    const { hourCycle } = new Intl.DateTimeFormat(locale, { hour: 'numeric' }).resolvedOptions();
    fields = { hour: hourCycle === 'h11' || hourCycle === 'h12' ? 'numeric' : '2-digit', minute: '2-digit' };
    clockCache.set(locale, fields);
  }
  return fields;
}
