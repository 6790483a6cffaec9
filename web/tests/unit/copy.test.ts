// The language module: list and catch-all names, the first guess, locales,
// lazy pieces, the order of a switch, and Polish plurals.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import {
  CATCH_ALL_NAMES,
  LANGUAGE_CODES,
  catchAllName,
  isCatchAllName,
  isLanguage,
  localeOf,
  type Language,
} from '../../src/copy/languages.ts';
import { clockFields, englishLocale } from '../../src/copy/locale.ts';
import { createLanguageState, type LanguageDevice, type PieceLoader, STORAGE_KEY } from '../../src/copy/state.ts';
import type { Copy } from '../../src/copy/shape.ts';
import { table as english } from '../../src/copy/en/index.ts';
import { table as german } from '../../src/copy/de/index.ts';
import { table as french } from '../../src/copy/fr/index.ts';
import { table as polish } from '../../src/copy/pl/index.ts';
import { polishPlural } from '../../src/copy/pl/plural.ts';

/** A device with a map for local storage (or a broken one) and fixed system tags. */
function fakeDevice(options: { stored?: string; tags?: string[]; brokenStorage?: boolean } = {}) {
  const values = new Map<string, string>();
  if (options.stored !== undefined) values.set(STORAGE_KEY, options.stored);
  const documentLanguages: Language[] = [];
  const device: LanguageDevice = {
    storage() {
      if (options.brokenStorage) throw new Error('SecurityError');
      return {
        getItem: (key) => values.get(key) ?? null,
        setItem: (key, value) => void values.set(key, value),
      };
    },
    preferredTags: () => options.tags ?? [],
    setDocumentLanguage: (language) => void documentLanguages.push(language),
  };
  return { device, values, documentLanguages };
}

/** A piece that arrives when the test says so, counting how often it was asked for. */
function deferredPiece(piece: Partial<Copy>) {
  let release!: () => void;
  let fail!: (error: Error) => void;
  const gate = new Promise<void>((resolve, reject) => {
    release = resolve;
    fail = reject;
  });
  const counted = { calls: 0, release, fail };
  const loader: PieceLoader = () => {
    counted.calls += 1;
    return gate.then(() => piece);
  };
  return Object.assign(counted, { loader });
}

function loadersWith(overrides: Partial<Record<Exclude<Language, 'en'>, PieceLoader>>) {
  const unexpected: PieceLoader = () => Promise.reject(new Error('not expected to load'));
  return {
    de: unexpected, fr: unexpected, it: unexpected, es: unexpected, pl: unexpected, nl: unexpected, sv: unexpected,
    ...overrides,
  };
}

const immediately = (piece: Partial<Copy>): PieceLoader => () => Promise.resolve(piece);

describe('language list', () => {
  it('holds the eight codes in order with their fixed locales', () => {
    assert.deepEqual(LANGUAGE_CODES, ['en', 'de', 'fr', 'it', 'es', 'pl', 'nl', 'sv']);
    assert.equal(localeOf('sv'), 'sv-SE');
    assert.equal(localeOf('pt'), 'en-US');
    assert.equal(isLanguage('pl'), true);
    assert.equal(isLanguage('PL'), false);
    assert.equal(isLanguage(undefined), false);
  });

  it('names the catch-all subject per language and recognises every name', () => {
    assert.equal(catchAllName('sv'), 'Övrigt');
    assert.equal(catchAllName('pt'), 'Everything else');
    const cases: [string, boolean][] = [
      ['  Everything else ', true],
      ['ÖVRIGT', true],
      ['overig', true],
      ['Everything', false],
      ['Everything else too', false],
    ];
    for (const [name, expected] of cases) assert.equal(isCatchAllName(name), expected, name);
    assert.equal(Object.keys(CATCH_ALL_NAMES).length, 8);
  });
});

describe('first guess', () => {
  const cases: { name: string; stored?: string; tags: string[]; brokenStorage?: boolean; expected: Language; chosen: boolean }[] = [
    { name: 'a stored choice wins over the system', stored: 'nl', tags: ['de-DE'], expected: 'nl', chosen: true },
    { name: 'Canadian French then US English starts in French', tags: ['fr-CA', 'en-US'], expected: 'fr', chosen: false },
    { name: 'only Brazilian Portuguese starts in English', tags: ['pt-BR'], expected: 'en', chosen: false },
    { name: 'an unsupported stored code is ignored', stored: 'pt', tags: ['PL-pl'], expected: 'pl', chosen: false },
    { name: 'a later tag is taken when earlier ones are unsupported', tags: ['ja', 'sv-FI'], expected: 'sv', chosen: false },
    { name: 'no tags at all gives English', tags: [], expected: 'en', chosen: false },
    { name: 'unusable storage falls back to the system', tags: ['it-IT'], brokenStorage: true, expected: 'it', chosen: false },
  ];
  for (const { name, expected, chosen, ...options } of cases) {
    it(name, () => {
      const { device, documentLanguages } = fakeDevice(options);
      const state = createLanguageState(english, loadersWith({}), device);
      assert.equal(state.getLanguage(), expected);
      assert.equal(state.hasChosenLanguage(), chosen);
      // The document speaks the guess at once, before any piece arrived.
      assert.deepEqual(documentLanguages, [expected]);
    });
  }
});

describe('locale and clock', () => {
  it('lets English follow the device region and fixes every other language', async () => {
    assert.equal(englishLocale(['de-DE', 'en-gb']), 'en-GB');
    assert.equal(englishLocale(['en']), 'en-US');
    assert.equal(englishLocale(['en-Latn-GB']), 'en-US');

    const { device } = fakeDevice({ tags: ['en-GB', 'de-DE'] });
    const state = createLanguageState(english, loadersWith({ de: immediately(german) }), device);
    assert.equal(state.locale(), 'en-GB');
    await state.setLanguage('de');
    assert.equal(state.locale(), 'de-DE');
  });

  it('pads the hour only on a 24-hour clock', () => {
    const nine = new Date(Date.UTC(2026, 0, 5, 9, 0));
    const format = (locale: string) =>
      new Intl.DateTimeFormat(locale, { ...clockFields(locale), timeZone: 'UTC' }).format(nine);
    assert.deepEqual(clockFields('en-US'), { hour: 'numeric', minute: '2-digit' });
    assert.equal(format('en-US'), '9:00 AM');
    assert.equal(format('de-DE'), '09:00');
    assert.equal(format('en-GB'), '09:00');
  });
});

describe('lazy pieces', () => {
  it('fetches a piece once however often and however concurrently it is asked for', async () => {
    const piece = deferredPiece(german);
    const state = createLanguageState(english, loadersWith({ de: piece.loader }), fakeDevice().device);
    const first = state.loadLanguage('de');
    const second = state.loadLanguage('de');
    piece.release();
    await Promise.all([first, second]);
    await state.loadLanguage('de');
    await state.setLanguage('de');
    await state.loadLanguage('en');
    assert.equal(piece.calls, 1);
    assert.equal(state.copy.lang.label, 'Sprache');
  });

  it('asks again after a failed fetch and keeps the language meanwhile', async () => {
    let calls = 0;
    const flaky: PieceLoader = () => (++calls === 1 ? Promise.reject(new Error('offline')) : Promise.resolve(french));
    const state = createLanguageState(english, loadersWith({ fr: flaky }), fakeDevice().device);
    await assert.rejects(state.setLanguage('fr'), /offline/);
    assert.equal(state.getLanguage(), 'en');
    await state.setLanguage('fr');
    assert.equal(state.getLanguage(), 'fr');
    assert.equal(calls, 2);
  });

  it('reads English for a section, or an entry, that a loaded piece lacks', async () => {
    const { shell: _dropped, ...withoutShell } = german;
    const { note: _note, ...langWithoutNote } = german.lang;
    const stale: Partial<Copy> = { ...withoutShell, lang: langWithoutNote as Copy['lang'] };
    const state = createLanguageState(english, loadersWith({ de: immediately(stale) }), fakeDevice().device);
    await state.setLanguage('de');
    assert.equal(state.copy.shell, english.shell);
    assert.equal(state.copy.shell.navQueue, 'My queue');
    assert.equal(state.copy.lang.label, 'Sprache');
    assert.equal(state.copy.lang.note, english.lang.note);
    assert.equal(state.copy.box.placeholder, 'Was brauchst du?');
  });

  it('starts in English when the guessed language cannot be fetched', async () => {
    const { device, documentLanguages, values } = fakeDevice({ tags: ['de-AT'] });
    const state = createLanguageState(english, loadersWith({ de: () => Promise.reject(new Error('gone')) }), device);
    await state.readyLanguage();
    assert.equal(state.getLanguage(), 'en');
    assert.deepEqual(documentLanguages, ['de', 'en']);
    assert.equal(values.has(STORAGE_KEY), false);
  });
});

describe('switching', () => {
  it('changes nothing until the piece is here, then stores, sets the document language and tells subscribers', async () => {
    const piece = deferredPiece(polish);
    const { device, values, documentLanguages } = fakeDevice({ tags: ['en-US'] });
    const state = createLanguageState(english, loadersWith({ pl: piece.loader }), device);
    const seen: string[] = [];
    state.subscribe((language) => seen.push(`${language}:${state.copy.lang.label}:${values.get(STORAGE_KEY)}`));

    const switching = state.setLanguage('pl');
    await Promise.resolve();
    assert.equal(state.getLanguage(), 'en');
    assert.equal(state.copy.lang.label, 'Language');
    assert.deepEqual(documentLanguages, ['en']);
    assert.deepEqual(seen, []);
    assert.equal(state.hasChosenLanguage(), false);

    piece.release();
    await switching;
    assert.deepEqual(seen, ['pl:Język:pl']);
    assert.deepEqual(documentLanguages, ['en', 'pl']);
    assert.equal(state.hasChosenLanguage(), true);
    assert.equal(state.locale(), 'pl-PL');
  });

  it('lets the last choice win when an earlier piece arrives later', async () => {
    const slowGerman = deferredPiece(german);
    const { device, values } = fakeDevice();
    const state = createLanguageState(
      english,
      loadersWith({ de: slowGerman.loader, fr: immediately(french) }),
      device,
    );
    const seen: Language[] = [];
    state.subscribe((language) => seen.push(language));
    const toGerman = state.setLanguage('de');
    await state.setLanguage('fr');
    slowGerman.release();
    await toGerman;
    assert.equal(state.getLanguage(), 'fr');
    assert.equal(values.get(STORAGE_KEY), 'fr');
    assert.deepEqual(seen, ['fr']);
  });

  it('cancels a pending switch when the current language is chosen again', async () => {
    const slowGerman = deferredPiece(german);
    const state = createLanguageState(english, loadersWith({ de: slowGerman.loader }), fakeDevice().device);
    const toGerman = state.setLanguage('de');
    await state.setLanguage('en');
    slowGerman.release();
    await toGerman;
    assert.equal(state.getLanguage(), 'en');
  });

  it('switches even when the choice cannot be stored, and ignores unsubscribed views', async () => {
    const { device } = fakeDevice({ brokenStorage: true });
    const state = createLanguageState(english, loadersWith({ de: immediately(german) }), device);
    let calls = 0;
    const unsubscribe = state.subscribe(() => calls++);
    unsubscribe();
    await state.setLanguage('de');
    assert.equal(state.getLanguage(), 'de');
    assert.equal(state.hasChosenLanguage(), false);
    assert.equal(calls, 0);
  });

  it('follows the signed-in person unless the device chose its own language', async () => {
    const guessed = fakeDevice({ tags: ['en-US'] });
    const following = createLanguageState(english, loadersWith({ de: immediately(german) }), guessed.device);
    assert.equal(await following.followPersonLanguage('de'), null);
    assert.equal(following.getLanguage(), 'de');
    // Adopted, not chosen: the device keeps following the person.
    assert.equal(following.hasChosenLanguage(), false);
    assert.equal(await following.followPersonLanguage('pt'), null);
    assert.equal(following.getLanguage(), 'de');

    const chosen = fakeDevice({ stored: 'fr' });
    const keeping = createLanguageState(english, loadersWith({}), chosen.device);
    assert.equal(await keeping.followPersonLanguage('de'), 'fr');
    assert.equal(await keeping.followPersonLanguage('fr'), null);
    assert.equal(keeping.getLanguage(), 'fr');
  });

  it('refuses a code that is not a language', async () => {
    const state = createLanguageState(english, loadersWith({}), fakeDevice().device);
    await assert.rejects(state.setLanguage('pt' as Language), /Not a language: pt/);
    await assert.rejects(state.loadLanguage('xx' as Language), /Not a language: xx/);
  });
});

describe('the page module', () => {
  it('loads each real piece on demand and answers in its words', async () => {
    const page = await import('../../src/copy/index.ts');
    assert.equal(page.getLanguage(), 'en');
    assert.equal(page.copy.box.placeholder, 'What do you need?');
    await page.setLanguage('sv');
    assert.equal(page.copy.box.placeholder, 'Vad behöver du?');
    assert.equal(page.talkCopy(), page.copy.talks);
    await page.setLanguage('en');
    assert.equal(page.copy.shell.navQueue, 'My queue');
  });
});

describe('Polish plurals', () => {
  it('uses the three forms', () => {
    const cases: [number, string][] = [
      [1, '1 wynik'],
      [2, '2 wyniki'],
      [5, '5 wyników'],
      [12, '12 wyników'],
      [22, '22 wyniki'],
      [25, '25 wyników'],
      [0, '0 wyników'],
      [104, '104 wyniki'],
      [113, '113 wyników'],
    ];
    for (const [count, expected] of cases) {
      assert.ok(polish.shell.searchSummary(count).endsWith(` · ${expected}`), `${count}: ${polish.shell.searchSummary(count)}`);
    }
    assert.equal(polish.shell.queueBadge(3, 0), '3 otwarte sprawy');
    assert.equal(polish.shell.queueBadge(21, 1), '21 otwartych spraw, 1 z nową odpowiedzią');
    assert.equal(polishPlural(14, 'one', 'few', 'many'), 'many');
  });
});
