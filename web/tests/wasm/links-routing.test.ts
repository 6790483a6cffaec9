// The routing and link wrappers against the real core.wasm, and the page-side
// link helpers: splitting a text around its links (UTF-16 offsets) and opening
// a link in the shell or in a new browsing context.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { instantiateCore } from '../../src/core/module.ts';
import { useCore } from '../../src/core/index.ts';
import type { Area } from '../../src/core/domain.ts';
import { firstWebsiteHref, findWebsiteLinks, websiteHref } from '../../src/core/links.ts';
import { classify, DELIVER_THRESHOLD, route, semanticRank } from '../../src/core/routing.ts';
import { linkSegments } from '../../src/links/segments.ts';
import { openWebsiteLink, type Opener } from '../../src/links/open.ts';

const root = resolve(import.meta.dirname, '..', '..', '..');
const wasmBuild = process.env.VELTRIN_WASM_BUILD ?? join(root, 'build', 'wasm');
const core = await instantiateCore(readFileSync(join(wasmBuild, 'core', 'core.wasm')));
useCore(core);

const area = (id: string, name: string, aliases: string[] = []): Area => ({
  id, companyId: 'c1', name, aliases, ownerId: 'p1', ownerIds: ['p1'], fallbackId: null, parentId: null, archivedAt: null,
});

test('route and semanticRank answer typed decisions', () => {
  const decision = route('need help with marketing', [area('m', 'Marketing'), area('s', 'Sales')], [{ id: 'p1', name: 'Ana' }]);
  assert.equal(decision.areaId, 'm');
  assert.equal(decision.confidence, 0.85);
  assert.ok(decision.confidence >= DELIVER_THRESHOLD);
  assert.equal(decision.explanation, 'Ana owns Marketing.');
  assert.equal(decision.clarifyingQuestion, null);
  assert.deepEqual(semanticRank('the mailers are late', [area('p', 'Post', ['mailer'])])[0],
    { areaId: 'p', score: 0.85, reason: 'words', conflicting: false, evidenceConflict: false });
  assert.equal(classify('Blue or green?'), 'decision');
});

test('link offsets slice JavaScript strings', () => {
  const body = '😀 see (example.com) and https://user:pw@example.org/x, then bücher.de.';
  const links = findWebsiteLinks(body);
  assert.deepEqual(links.map((l) => body.slice(l.start, l.start + l.text.length)), links.map((l) => l.text));
  assert.deepEqual(linkSegments(body), [
    { kind: 'text', text: '😀 see (' },
    { kind: 'link', text: 'example.com', href: 'https://example.com/' },
    { kind: 'text', text: ') and https://user:pw@example.org/x, then ' },
    { kind: 'link', text: 'bücher.de', href: 'https://xn--bcher-kva.de/' },
    { kind: 'text', text: '.' },
  ]);
  assert.equal(firstWebsiteHref('read https://a.example.com/doc#part-2'), 'https://a.example.com/doc');
  assert.equal(websiteHref('javascript:alert(1)'), null);
});

function recordingOpener(shell: boolean, shellFails = false) {
  const calls: string[] = [];
  const opener: Opener = {
    inShell: () => shell,
    openInShell: async (url) => {
      calls.push(`shell ${url}`);
      if (shellFails) throw new Error('Choose a public http or https website link.');
    },
    openWindow: (url) => void calls.push(`window ${url}`),
  };
  return { calls, opener };
}

test('links open through the shell, or in a new browsing context outside it', async () => {
  const inside = recordingOpener(true);
  assert.equal(await openWebsiteLink('HTTPS://Example.COM/a', inside.opener), 'opened');
  assert.deepEqual(inside.calls, ['shell https://example.com/a']);

  const failing = recordingOpener(true, true);
  assert.equal(await openWebsiteLink('https://example.com/', failing.opener), 'failed');

  const outside = recordingOpener(false);
  assert.equal(await openWebsiteLink('https://example.com/', outside.opener), 'opened');
  assert.deepEqual(outside.calls, ['window https://example.com/']);

  // An invalid address does nothing at all.
  const ignored = recordingOpener(true);
  for (const address of ['javascript:alert(1)', 'https://user:pw@example.com/', 'example.com'])
    assert.equal(await openWebsiteLink(address, ignored.opener), 'ignored');
  assert.deepEqual(ignored.calls, []);
});
