// Checks over the words: every text a view renders comes from the table, the
// tables of all languages have one shape, and each translation keeps the
// writing conventions a machine can see.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join, relative } from 'node:path';
import { describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';
import ts from 'typescript';
import { LANGUAGE_CODES, type Language } from '../../src/copy/languages.ts';
import type { Copy } from '../../src/copy/shape.ts';

const web = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const src = join(web, 'src');
const copyDir = join(src, 'copy');
const hasLetter = /\p{L}/u;

function filesUnder(dir: string, suffix: string): string[] {
  return readdirSync(dir, { recursive: true, encoding: 'utf8' })
    .filter((name) => name.endsWith(suffix))
    .map((name) => join(dir, name));
}

function parse(fileName: string, text: string): ts.SourceFile {
  const kind = fileName.endsWith('.tsx') ? ts.ScriptKind.TSX : ts.ScriptKind.TS;
  return ts.createSourceFile(fileName, text, ts.ScriptTarget.Latest, true, kind);
}

function lineOf(file: ts.SourceFile, node: ts.Node): number {
  return file.getLineAndCharacterOfPosition(node.getStart(file)).line + 1;
}

// ---- Views: no words written into rendered output -------------------------

/** Attributes whose value people read or hear. */
const SHOWN_ATTRIBUTES = new Set([
  'title', 'placeholder', 'alt', 'label', 'aria-label', 'aria-description', 'aria-placeholder',
  'aria-roledescription', 'aria-valuetext',
]);

/** The literal words an expression can evaluate to, looking through conditionals and joins. */
function literalWords(node: ts.Expression): string[] {
  if (ts.isStringLiteral(node) || ts.isNoSubstitutionTemplateLiteral(node)) return [node.text];
  if (ts.isTemplateExpression(node)) return [node.head.text, ...node.templateSpans.map((span) => span.literal.text)];
  if (ts.isParenthesizedExpression(node)) return literalWords(node.expression);
  if (ts.isConditionalExpression(node)) return [...literalWords(node.whenTrue), ...literalWords(node.whenFalse)];
  if (ts.isBinaryExpression(node)) {
    const operator = node.operatorToken.kind;
    if (operator === ts.SyntaxKind.AmpersandAmpersandToken) return literalWords(node.right);
    if (
      operator === ts.SyntaxKind.BarBarToken ||
      operator === ts.SyntaxKind.QuestionQuestionToken ||
      operator === ts.SyntaxKind.PlusToken
    ) {
      return [...literalWords(node.left), ...literalWords(node.right)];
    }
  }
  return [];
}

/** Words written straight into a view's rendered output, with their lines. */
function renderedLiterals(fileName: string, text: string): { line: number; text: string }[] {
  const file = parse(fileName, text);
  const found: { line: number; text: string }[] = [];
  const report = (node: ts.Node, words: string[]) => {
    for (const word of words) if (hasLetter.test(word)) found.push({ line: lineOf(file, node), text: word.trim() });
  };
  const visit = (node: ts.Node): void => {
    if (ts.isJsxText(node)) {
      report(node, [node.text]);
    } else if (ts.isJsxExpression(node) && node.expression) {
      const parent = node.parent;
      const isChild = ts.isJsxElement(parent) || ts.isJsxFragment(parent);
      const isShownAttribute = ts.isJsxAttribute(parent) && SHOWN_ATTRIBUTES.has(parent.name.getText(file));
      if (isChild || isShownAttribute) report(node, literalWords(node.expression));
    } else if (ts.isJsxAttribute(node) && node.initializer && ts.isStringLiteral(node.initializer)) {
      if (SHOWN_ATTRIBUTES.has(node.name.getText(file))) report(node, [node.initializer.text]);
    }
    ts.forEachChild(node, visit);
  };
  visit(file);
  return found;
}

describe('views', () => {
  it('render no words of their own', () => {
    const faults = filesUnder(src, '.tsx').flatMap((path) =>
      renderedLiterals(path, readFileSync(path, 'utf8')).map(
        ({ line, text }) => `${relative(web, path)}:${line}: “${text}” belongs in the words table (web/src/copy/)`,
      ),
    );
    assert.deepEqual(faults, []);
  });

  it('are caught writing words in text, shown attributes and expressions', () => {
    const view = `
      export const View = ({ busy, n }: { busy: boolean; n: number }) => (
        <section class="pane" data-kind="queue" aria-label="Queue">
          <h2>Your queue</h2>
          <input placeholder={'Search…'} type="search" />
          <p>{busy ? 'Saving…' : copy.done}</p>
          <p>{n > 0 && \`\${n} open\`}</p>
          <p>{copy.shell.navQueue} · {n} {'?'}</p>
        </section>
      );`;
    assert.deepEqual(
      renderedLiterals('view.tsx', view).map((found) => found.text),
      ['Queue', 'Your queue', 'Search…', 'Saving…', 'open'],
    );
  });
});

// ---- Tables: one shape, every entry translated ----------------------------

async function loadTables(): Promise<Record<Language, Copy>> {
  const tables = {} as Record<Language, Copy>;
  for (const code of LANGUAGE_CODES) tables[code] = (await import(`../../src/copy/${code}/index.ts`)).table;
  return tables;
}

/** English texts that rightly read the same in another language. */
const SAME_AS_ENGLISH: Record<string, readonly Language[]> = {
  'shell.productName': LANGUAGE_CODES,
  'shell.navBrainstorm': ['nl'],
  'setup.no': ['es', 'it'],
};

describe('tables', () => {
  it('have the English shape in every language, with no empty entry', async () => {
    const tables = await loadTables();
    const shapeOf = (table: Copy) =>
      Object.entries(table).map(([section, entries]) => [
        section,
        Object.entries(entries as Record<string, unknown>).map(([name, entry]) => `${name}:${typeof entry}`),
      ]);
    const english = shapeOf(tables.en);
    for (const code of LANGUAGE_CODES) {
      assert.deepEqual(shapeOf(tables[code]), english, `${code} differs from English`);
      for (const [section, entries] of Object.entries(tables[code])) {
        for (const [name, entry] of Object.entries(entries as Record<string, unknown>)) {
          if (typeof entry === 'string') assert.ok(entry.trim() !== '', `${code} ${section}.${name} is empty`);
        }
      }
    }
  });

  it('leave no text in English in another language', async () => {
    const tables = await loadTables();
    const untranslated: string[] = [];
    for (const code of LANGUAGE_CODES.filter((candidate) => candidate !== 'en')) {
      for (const [section, entries] of Object.entries(tables.en)) {
        for (const [name, entry] of Object.entries(entries as Record<string, unknown>)) {
          const path = `${section}.${name}`;
          const translated = (tables[code] as unknown as Record<string, Record<string, unknown>>)[section]![name];
          if (typeof entry === 'string' && hasLetter.test(entry) && translated === entry) {
            if (!SAME_AS_ENGLISH[path]?.includes(code)) untranslated.push(`${code} ${path}`);
          }
        }
      }
    }
    assert.deepEqual(untranslated, []);
  });
});

// ---- Writing conventions ---------------------------------------------------

/** Stands in for an interpolated value when a template's pieces are checked together. */
const HOLE = '\uFFFC';
const NBSP = '\u00a0';
const EN_DASH_LANGUAGES: readonly Language[] = ['de', 'fr', 'it', 'es', 'sv'];
/** Polish second-person forms, written with a capital when they address the reader. */
const POLISH_LOWER_YOU = /(?<!\p{L})(ty|ciebie|cię|tobie|tobą|twój|twoja|twoje|twojego|twojej|twojemu|twoich|twoim|twoimi|twoją|twoi)(?!\p{L})/u;

/** Polish past and conditional forms addressed to the reader ("zrobiłeś", "jak byś powiedział"): they show gender. */
const POLISH_GENDERED_PAST = /(?<!\p{L})\p{L}+(łeś|łaś)(?!\p{L})|(?<!\p{L})byś(\s+\p{L}+){0,2}?\s+\p{L}+ła?(?!\p{L})/u;

/** What breaks a language's conventions in one text of its table. */
function conventionFaults(language: Language, text: string): string[] {
  const faults: string[] = [];
  if (/[!¡]/.test(text)) faults.push('exclamation mark');
  if (/\p{Emoji_Presentation}/u.test(text)) faults.push('emoji');
  if (EN_DASH_LANGUAGES.includes(language)) {
    if (text.includes('—')) faults.push('em dash instead of an en dash');
    if (/\s-\s/.test(text)) faults.push('hyphen instead of an en dash');
  }
  if (language === 'fr') {
    for (const match of text.matchAll(/[?!:;»]/g)) {
      const index = match.index;
      const mark = match[0];
      if (mark === ':' && (text.startsWith('//', index + 1) || /\d/.test(text[index - 1] ?? '') && /\d/.test(text[index + 1] ?? ''))) {
        continue;
      }
      if (text[index - 1] !== NBSP) faults.push(`no non-breaking space before “${mark}”`);
    }
    for (const match of text.matchAll(/«/g)) {
      if (text[match.index + 1] !== NBSP) faults.push('no non-breaking space after “«”');
    }
  }
  if (language === 'pl') {
    const lower = text.match(POLISH_LOWER_YOU);
    if (lower) faults.push(`“${lower[0]}” addresses the reader in lower case`);
    const gendered = text.match(POLISH_GENDERED_PAST);
    if (gendered) faults.push(`“${gendered[0]}” shows the reader’s gender`);
  }
  return faults;
}

/** Every text written in a table file: literals and templates (holes marked), never module names. */
function tableTexts(path: string): { line: number; text: string }[] {
  const file = parse(path, readFileSync(path, 'utf8'));
  const texts: { line: number; text: string }[] = [];
  const visit = (node: ts.Node): void => {
    if (ts.isImportDeclaration(node) || ts.isExportDeclaration(node) || ts.isLiteralTypeNode(node)) return;
    if (ts.isStringLiteral(node) || ts.isNoSubstitutionTemplateLiteral(node)) {
      texts.push({ line: lineOf(file, node), text: node.text });
    } else if (ts.isTemplateExpression(node)) {
      const pieces = [node.head.text, ...node.templateSpans.map((span) => span.literal.text)];
      texts.push({ line: lineOf(file, node), text: pieces.join(HOLE) });
    }
    ts.forEachChild(node, visit);
  };
  visit(file);
  return texts;
}

describe('writing conventions', () => {
  it('hold in every table', () => {
    const faults: string[] = [];
    for (const code of LANGUAGE_CODES) {
      for (const path of filesUnder(join(copyDir, code), '.ts')) {
        for (const { line, text } of tableTexts(path)) {
          for (const fault of conventionFaults(code, text)) faults.push(`${relative(web, path)}:${line}: ${fault} in “${text}”`);
        }
      }
    }
    assert.deepEqual(faults, []);
  });

  it('catch what a machine can see', () => {
    const cases: [Language, string, string[]][] = [
      ['en', 'Saved!', ['exclamation mark']],
      ['es', '¡Hecho', ['exclamation mark']],
      ['en', 'Done ✅', ['emoji']],
      ['en', 'Your name — how colleagues will see you', []],
      ['de', 'Dein Name — so sehen dich andere', ['em dash instead of an en dash']],
      ['sv', 'Namn - så ser andra dig', ['hyphen instead of an en dash']],
      ['fr', 'De quoi avez-vous besoin ?', ['no non-breaking space before “?”']],
      ['fr', `De quoi avez-vous besoin${NBSP}?`, []],
      ['fr', `Retour${HOLE}: x; «${NBSP}y${NBSP}»`, ['no non-breaking space before “:”', 'no non-breaking space before “;”']],
      ['fr', `Aucun résultat pour «${HOLE}»`, ['no non-breaking space before “»”', 'no non-breaking space after “«”']],
      ['fr', 'À 09:00, voir https://example.com', []],
      ['pl', 'Twoja kolejka czeka na Ciebie', []],
      ['pl', 'Zapisano twoje zmiany', ['“twoje” addresses the reader in lower case']],
      ['pl', 'Napisz ją tak, jak byś ją powiedział.', ['“byś ją powiedział” shows the reader’s gender']],
      ['pl', 'Czy zapisałeś zmiany', ['“zapisałeś” shows the reader’s gender']],
      ['pl', 'Napisz ją tak, jak mówisz na co dzień.', []],
      ['nl', 'Wat heb je nodig - nu', []],
    ];
    for (const [language, text, expected] of cases) assert.deepEqual(conventionFaults(language, text), expected, text);
  });
});

// ---- One name per list -----------------------------------------------------

/** The first letters that make two names the same word in another form. */
const stem = (name: string, letters: number) => name.trim().toLocaleLowerCase().slice(0, letters);
const QUOTED = /[„“"«‘]\s*([^„“”"«»‘’]+?)\s*[“”"»’]/gu;

/** The category tabs of My queue, each with the label its rows carry. */
const CATEGORIES = [['tabReply', 'labelReply'], ['tabDecide', 'labelDecide'], ['tabAnswer', 'labelAnswer'], ['tabDo', 'labelDo'],
  ['tabClaim', 'labelClaim'], ['tabFyi', 'labelFyi']] as const;

/**
 * A list the person goes to is called one thing: a text that quotes a list by
 * another form of its name ("Wartend" and „Wartet“), two tabs that are one word
 * in two forms ("Odpowiedzi", "Odpowiedź"), or rows labelled apart from their
 * tab ("Pytanie" under "Odpowiedź") each name a list two ways.
 */
function listNameFaults(table: { shell: Record<string, unknown>; queue: Record<string, unknown> }, texts: string[]): string[] {
  const faults: string[] = [];
  const lists = ['waitingHeading', 'navQueue', 'navArchive'].map((key) => String(table.shell[key]));
  for (const text of texts) {
    for (const [, quoted] of text.matchAll(QUOTED)) {
      const list = lists.find((name) => stem(name, 4) === stem(quoted!, 4) && name.toLocaleLowerCase() !== quoted!.toLocaleLowerCase());
      if (list) faults.push(`“${quoted}” names the list “${list}” another way`);
    }
  }
  const tabs = CATEGORIES.map(([tab]) => String(table.queue[tab]));
  tabs.forEach((tab, index) => {
    const twin = tabs.slice(index + 1).find((other) => stem(other, 6) === stem(tab, 6));
    if (twin) faults.push(`the tabs “${tab}” and “${twin}” are one word in two forms`);
  });
  for (const [tab, label] of CATEGORIES) {
    const tabName = String(table.queue[tab]);
    const labelName = String(table.queue[label]);
    if (stem(tabName, 4) !== stem(labelName, 4)) faults.push(`rows labelled “${labelName}” sit under the tab “${tabName}”`);
  }
  return faults;
}

describe('names of lists', () => {
  it('are one name in every table', async () => {
    const tables = await loadTables();
    const faults: string[] = [];
    for (const code of LANGUAGE_CODES) {
      const texts = filesUnder(join(copyDir, code), '.ts').flatMap((path) => tableTexts(path).map(({ text }) => text));
      for (const fault of listNameFaults(tables[code] as never, texts)) faults.push(`${code}: ${fault}`);
    }
    assert.deepEqual(faults, []);
  });

  it('catch a list named two ways', () => {
    const table = (waiting: string, tabs: Record<string, string>) => ({
      shell: { waitingHeading: waiting, navQueue: 'Eingang', navArchive: 'Archiv' },
      queue: { tabReply: 'Antworten', labelReply: 'Antwort', tabDecide: 'Entscheiden', labelDecide: 'Entscheiden',
        tabAnswer: 'Beantworten', labelAnswer: 'Beantworten', tabDo: 'Erledigen', labelDo: 'Erledigen', tabClaim: 'Übernehmen',
        labelClaim: 'Übernehmen', tabFyi: 'Zur Info', labelFyi: 'Zur Info', ...tabs },
    });
    assert.deepEqual(listNameFaults(table('Wartend', {}), ['es bleibt unter „Wartend“']), []);
    assert.deepEqual(listNameFaults(table('Wartend', {}), ['es bleibt unter „Wartet“']), ['“Wartet” names the list “Wartend” another way']);
    assert.deepEqual(listNameFaults(table('Czeka', { tabReply: 'Odpowiedzi', labelReply: 'Odpowiedź do Ciebie', tabAnswer: 'Odpowiedź', labelAnswer: 'Pytanie' }), []), [
      'the tabs “Odpowiedzi” and “Odpowiedź” are one word in two forms',
      'rows labelled “Pytanie” sit under the tab “Odpowiedź”',
    ]);
  });
});
