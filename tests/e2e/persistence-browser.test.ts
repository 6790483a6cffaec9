// The saved workspace in a plain browser: a change made on the page reaches
// IndexedDB (database "veltrin", object store "kv") only after the quiet
// period, and is there again after the page restarts.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { areas, item as makeItem, pageScript, people } from './persistence-fixture.ts';
import { withApp } from './harness.ts';

const html = '<!doctype html><meta charset="utf-8"><title>persistence</title><script type="module" src="/persistence-page.js"></script>';

const item = makeItem('i_browser', 'Fix the printer');

test('a change on the page is in IndexedDB after the quiet period and survives a restart', async (t) => {
  const script = await pageScript('esm');
  await withApp(t, async (app) => {
    const { page } = app;
    await page.route('**/persistence-page.html', (route) => route.fulfill({ contentType: 'text/html', body: html }));
    await page.route('**/persistence-page.js', (route) => route.fulfill({ contentType: 'text/javascript', body: script }));
    const savedText = () =>
      page.evaluate(
        () =>
          new Promise<string | null>((resolve, reject) => {
            const open = indexedDB.open('veltrin', 1);
            open.onerror = () => reject(open.error);
            open.onsuccess = () => {
              const get = open.result.transaction('kv', 'readonly').objectStore('kv').get('veltrin.store');
              get.onsuccess = () => {
                resolve(typeof get.result === 'string' ? get.result : null);
                open.result.close();
              };
              get.onerror = () => reject(get.error);
            };
          }),
      );

    await page.goto(new URL('/persistence-page.html', app.baseUrl).href);
    await page.evaluate(() => window.persistenceReady);
    assert.equal(await page.evaluate(() => window.persistence!.loaded), false);
    assert.equal(await page.evaluate(() => window.persistence!.backend), 'indexeddb');

    await page.evaluate(
      ({ people, areas, item }) => {
        window.persistence!.change({ meId: 'p_me', companyName: 'Acme', people, areas });
        window.persistence!.addItem(item);
      },
      { people, areas, item },
    );
    assert.equal(await savedText(), null, 'nothing is written before the quiet period');
    await page.waitForFunction(() => window.persistence!.statuses.at(-1) === 'saved', null, { timeout: 5000 });
    const saved = JSON.parse((await savedText())!);
    assert.equal(saved.version, 1);
    assert.equal(saved.apiOrigin, 'http://localhost:8080');
    assert.deepEqual(saved.items.map((i: { id: string }) => i.id), ['i_browser']);
    assert.deepEqual(await page.evaluate(() => window.persistence!.statuses), ['saving', 'saved']);

    // Restart: a new page load in the same browser profile.
    await page.reload();
    await page.evaluate(() => window.persistenceReady);
    assert.equal(await page.evaluate(() => window.persistence!.loaded), true);
    assert.deepEqual(await page.evaluate(() => window.persistence!.itemIds()), ['i_browser']);
    assert.equal(await page.evaluate(() => window.persistence!.companyName()), 'Acme');
    app.assertNoErrors();
  }, { path: null });
});
