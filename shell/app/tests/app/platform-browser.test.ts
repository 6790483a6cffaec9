// The page-side module `platform` in a real browser (headless Chromium):
// without the shell every call takes its harmless fallback; with a shell
// bridge object on the window it speaks the bridge's messages.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { after, before, test } from 'node:test';
import type * as Playwright from 'playwright-core';

// Packages come from web/node_modules (the tests run from web/).
const webDir = resolve(process.cwd());
const require = createRequire(join(webDir, 'package.json'));
const { chromium } = require('playwright-core') as typeof Playwright;
const { build } = require('esbuild') as typeof import('esbuild');

let browser: Playwright.Browser;
let bundle: string;

before(async () => {
  const output = await build({
    entryPoints: [join(webDir, 'src', 'platform', 'index.ts')],
    bundle: true,
    format: 'iife',
    globalName: 'veltrinPlatform',
    write: false,
    target: 'es2022',
  });
  bundle = output.outputFiles[0]!.text;
  browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox'] });
});
after(async () => browser?.close());

async function pageWith(setup = ''): Promise<Playwright.Page> {
  const page = await browser.newPage();
  await page.setContent('<!doctype html><title>platform</title>');
  if (setup) await page.addScriptTag({ content: setup });
  await page.addScriptTag({ content: bundle });
  return page;
}

test('in a plain browser onOpenBox resolves with a do-nothing function and signalReady does nothing', async () => {
  const page = await pageWith();
  try {
    const result = await page.evaluate(async () => {
      const p = (window as any).veltrinPlatform;
      let called = 0;
      const stop = await p.onOpenBox(() => (called += 1));
      return {
        stop: typeof stop,
        stopAnswer: stop(),
        ready: p.signalReady(),
        called,
        platform: { ...p.platform },
        links: await p.launchDeepLinks(),
        serviceOrigin: p.shellServiceOrigin(),
        bridge: typeof (window as any).__veltrinShell,
      };
    });
    assert.deepEqual(result, {
      stop: 'function',
      stopAnswer: undefined,
      ready: undefined,
      called: 0,
      platform: { isDesktop: false, isMobileApp: false, name: 'web', boxShortcut: 'Ctrl+Shift+Space' },
      links: [],
      serviceOrigin: null,
      bridge: 'undefined',
    });
  } finally {
    await page.close();
  }
});

// A stand-in for the shell's message handler that answers like the shell.
const fakeShell = `
  window.__posted = [];
  window.webkit = { messageHandlers: { veltrin: { postMessage(text) {
    const message = JSON.parse(text);
    window.__posted.push(message);
    if (message.kind !== 'invoke') return;
    const answers = { 'notification:is_permission_granted': true, 'notification:notify': null,
                      'deep-link:get_current': ['veltrin:one'] };
    setTimeout(() => window.__veltrinShell.resolve(message.id, answers[message.command] ?? null), 0);
  } } } };`;

test('inside the shell: open-box reaches the handler until stopped, ready is one message per call, notify uses latest', async () => {
  const page = await pageWith(fakeShell);
  try {
    const result = await page.evaluate(async () => {
      const w = window as any;
      const p = w.veltrinPlatform;
      let opened = 0;
      const stop = await p.onOpenBox(() => (opened += 1));
      w.__veltrinShell.event('open-box', null);
      w.__veltrinShell.event('open-box', null);
      stop();
      w.__veltrinShell.event('open-box', null);
      p.signalReady();
      p.signalReady();
      await p.notify('ignored', 'ignored', () => null);
      await p.notify('Title', 'Body');
      await p.notify('old', 'old', () => ({ title: 'Latest', body: 'Newest' }), 'tag-1');
      return {
        opened,
        platform: { ...p.platform },
        permission: await p.notificationPermission(),
        links: await p.launchDeepLinks(),
        posted: w.__posted.filter((m: any) => m.command !== 'notification:is_permission_granted')
          .map((m: any) => (m.kind === 'emit' ? `emit ${m.event}` : `${m.command} ${JSON.stringify(m.args)}`)),
      };
    });
    assert.equal(result.opened, 2);
    assert.equal(result.platform.isDesktop, true);
    assert.equal(result.platform.name, 'linux');  // Chromium's Linux user agent
    assert.equal(result.permission, 'granted');
    assert.deepEqual(result.links, ['veltrin:one']);
    assert.deepEqual(result.posted, [
      'emit ready',
      'emit ready',
      'notification:notify {"title":"Title","body":"Body"}',
      'notification:notify {"title":"Latest","body":"Newest"}',
      'deep-link:get_current {}',
    ]);
  } finally {
    await page.close();
  }
});
