// The built page opened from the service: it fetches core.wasm, boots the
// core, and renders the first screen with the local date the core computed
// through the page's own time-zone facilities.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { withApp } from './harness.ts';

// Fourteen hours ahead of UTC for much of the day, so a core that ignored
// the page's zone would show another date.
const zone = 'Pacific/Kiritimati';

function dateIn(timeZone: string, at: Date): string {
  return new Intl.DateTimeFormat('en-CA', { timeZone, year: 'numeric', month: '2-digit', day: '2-digit' }).format(at);
}

test('the page from the service loads core.wasm and shows the local date without errors', async (t) => {
  await withApp(t, async (app) => {
    const before = dateIn(zone, new Date());
    await app.page.locator('main[data-ready="true"]').waitFor();
    const after = dateIn(zone, new Date());

    const wasm = app.responses.find((r) => new URL(r.url).pathname === '/core.wasm');
    assert.ok(wasm, 'core.wasm was never requested');
    assert.equal(wasm.status, 200);
    assert.equal(wasm.contentType, 'application/wasm');

    assert.equal(await app.page.getByRole('heading', { level: 1 }).textContent(), 'Veltrin');
    const shown = await app.page.getByTestId('local-date').textContent();
    assert.ok(shown === before || shown === after, `shows ${shown}, expected ${before} in ${zone}`);

    await app.screenshot('first-screen');
    app.assertNoErrors();
  }, { timezoneId: zone });
});
