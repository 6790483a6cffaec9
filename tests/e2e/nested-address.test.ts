// The page opened at a nested address (a deep link, or a reload on one) loads
// its script, styles and core from the app's root and renders.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { unexpectedErrors } from './frame-workspace.ts';
import { withApp } from './harness.ts';

test('a nested address loads the assets from the root and renders the first screen', async (t) => {
  await withApp(t, async (app) => {
    const { page } = app;
    await page.locator('.frame[data-ready="true"]').waitFor({ timeout: 15_000 });
    assert.equal(new URL(page.url()).pathname, '/x/y');
    for (const asset of ['/assets/app.js', '/assets/app.css', '/core.wasm']) {
      const answer = app.responses.find((response) => new URL(response.url).pathname === asset);
      assert.equal(answer?.status, 200, `${asset} was served`);
    }
    assert.ok(!app.responses.some((response) => new URL(response.url).pathname.startsWith('/x/')
      && new URL(response.url).pathname !== '/x/y'), 'nothing is asked for below the nested address');
    await page.reload();
    await page.locator('.frame[data-ready="true"]').waitFor({ timeout: 15_000 });
    const background = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
    assert.notEqual(background, 'rgba(0, 0, 0, 0)', 'the stylesheet applies');
    assert.deepEqual(unexpectedErrors(app.errors), []);
  }, { path: '/x/y' });
});
