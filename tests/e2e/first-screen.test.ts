// The built page opened from the service: it fetches core.wasm, boots the
// core, and the core chooses the first whole-window screen. A fresh browser
// holds no company, so the local workspace opens on its setup screen.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { withApp } from './harness.ts';
import { unexpectedErrors } from './frame-workspace.ts';

test('the page from the service loads core.wasm and the core chooses the first screen without errors', async (t) => {
  await withApp(t, async (app) => {
    await app.page.locator('.frame[data-ready="true"]').waitFor();

    const wasm = app.responses.find((r) => new URL(r.url).pathname === '/core.wasm');
    assert.ok(wasm, 'core.wasm was never requested');
    assert.equal(wasm.status, 200);
    assert.equal(wasm.contentType, 'application/wasm');

    assert.equal(await app.page.locator('.frame').getAttribute('data-screen'), 'setup');
    await app.screenshot('first-screen');
    assert.deepEqual(unexpectedErrors(app.errors), []);
  }, { timezoneId: 'Pacific/Kiritimati' });
});
