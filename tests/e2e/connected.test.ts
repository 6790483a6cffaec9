// The connected mode in Chromium: a seeded person opens the company from the
// service (its name, subjects and people from /map), the session is still
// there after a restart of the page, and a session ended on the service
// ends on the page with its sentence.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { withApp } from './harness.ts';
import { expiredSentence, revoke, seedCompany, sessionOf } from './connected-fixture.ts';

test('a seeded person opens the company, stays signed in across a reload, and a revoked session ends with its sentence', async (t) => {
  const company = await seedCompany();
  t.after(() => company.remove());
  await withApp(t, async (app) => {
    const { page } = app;
    const token = company.firstToken;
    const session = await sessionOf(app.baseUrl, token);
    // The browser keeps the session in local storage; this page talks to the service that served it.
    await page.evaluate(({ base, session }) => {
      localStorage.setItem('veltrin.api', base);
      localStorage.setItem('veltrin.session', JSON.stringify(session));
    }, { base: app.baseUrl, session });
    await page.reload();

    const name = page.getByTestId('company-name');
    await name.waitFor({ timeout: 20_000 });
    assert.equal(await name.textContent(), company.seed.name);
    await page.locator('.rail [data-nav="subjects"]').click();
    for (const subject of company.seed.subjects.slice(0, 3)) await page.getByText(subject, { exact: true }).first().waitFor();
    await app.screenshot('company-open');

    // Every request to the service named the client and carried the token only in its header.
    assert.ok(app.responses.some((r) => new URL(r.url).pathname === '/map' && r.status === 200));
    assert.ok(app.responses.every((r) => !r.url.includes(token)));

    await page.reload();
    await name.waitFor({ timeout: 20_000 });

    await revoke(app.baseUrl, token);
    await page.reload();
    await page.getByText(expiredSentence).waitFor({ timeout: 20_000 });
    // The ended session reloads the page, which may still be under way: ask again once it has loaded.
    const storedSession = async (): Promise<string | null> => {
      for (;;) {
        try {
          return await page.evaluate(() => localStorage.getItem('veltrin.session'));
        } catch (error) {
          if (!String(error).includes('Execution context was destroyed')) throw error;
          await page.waitForLoadState();
        }
      }
    };
    assert.equal(await storedSession(), null);
    await page.getByText(expiredSentence).waitFor({ timeout: 20_000 });
    await app.screenshot('session-ended');
  }, { db: company.dbPath });
});

test('with the service out of reach a first opening says so, and signing out on this device leaves the company', async (t) => {
  const company = await seedCompany();
  t.after(() => company.remove());
  await withApp(t, async (app) => {
    const { page } = app;
    const session = await sessionOf(app.baseUrl, company.firstToken);
    // A port nothing listens on: the page is served, the service it is pointed at is not there.
    await page.evaluate((session) => {
      localStorage.setItem('veltrin.api', 'http://127.0.0.1:9');
      localStorage.setItem('veltrin.session', JSON.stringify(session));
    }, session);
    await page.reload();
    await page.getByRole('heading', { name: 'Opening your company' }).waitFor({ timeout: 20_000 });
    await page.getByText('Connect to open this company for the first time. Your saved work stays on this device.').waitFor();
    await app.screenshot('opening-offline');
    await page.getByRole('button', { name: 'Sign out on this device' }).click();
    // With no session and no service this build offers its local workspace.
    await page.locator('[data-screen="setup"]').waitFor({ timeout: 20_000 });
    assert.equal(await page.evaluate(() => localStorage.getItem('veltrin.session')), null);
  }, { db: company.dbPath });
});
