// Languages in the built page: the first guess from the browser's languages,
// a switch that changes the words in place (no reload) once the language's
// piece has arrived, each piece fetched once, the choice kept on the device,
// and English dates following the browser's region.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { withApp, type AppSession } from './harness.ts';
import { localWorkspace, seedLocalWorkspace, unexpectedErrors } from './frame-workspace.ts';

const piecesFetched = (app: AppSession, language: string) =>
  app.responses.filter((r) => new URL(r.url).pathname.startsWith(`/assets/chunks/${language}-`));

const languageChoice = (app: AppSession, label: string) => app.page.getByRole('combobox', { name: label });

// The language choice lives in Settings, inside a workspace.
async function openSettings(app: AppSession): Promise<void> {
  const { page } = app;
  await page.locator('.frame[data-ready="true"]').waitFor();
  if ((await page.locator('.frame').getAttribute('data-screen')) !== 'workspace') {
    await page.waitForTimeout(1000);
    await seedLocalWorkspace(page, localWorkspace());
    // Count the pieces of the page that opens the workspace, not of the one before.
    app.responses.splice(0);
    await page.reload();
    await page.locator('.frame[data-screen="workspace"]').waitFor();
  }
  await page.keyboard.press('Control+Comma');
}

test('starts in the browser language, switches words in place, fetches each piece once and keeps the choice', async (t) => {
  await withApp(t, async (app) => {
    const { page } = app;
    await openSettings(app);
    assert.equal(await page.locator('html').getAttribute('lang'), 'fr');
    await languageChoice(app, 'Langue').waitFor();
    assert.equal(piecesFetched(app, 'fr').length, 1);

    // A reload would lose this mark.
    await page.evaluate(() => ((window as unknown as { sameDocument: boolean }).sameDocument = true));

    await languageChoice(app, 'Langue').selectOption('pl');
    await languageChoice(app, 'Język').waitFor();
    assert.equal(await page.locator('html').getAttribute('lang'), 'pl');

    await languageChoice(app, 'Język').selectOption('de');
    await languageChoice(app, 'Sprache').waitFor();
    await languageChoice(app, 'Sprache').selectOption('pl');
    await languageChoice(app, 'Język').waitFor();
    assert.equal(piecesFetched(app, 'pl').length, 1, 'the Polish piece was fetched again');
    assert.equal(piecesFetched(app, 'de').length, 1);
    assert.equal(await page.evaluate(() => (window as unknown as { sameDocument?: boolean }).sameDocument), true);
    assert.equal(await page.evaluate(() => localStorage.getItem('veltrin.language')), 'pl');

    // The device's choice wins over the browser's language on the next start.
    await page.reload();
    await openSettings(app);
    await languageChoice(app, 'Język').waitFor();
    assert.equal(await page.locator('html').getAttribute('lang'), 'pl');

    await app.screenshot('polish');
    assert.deepEqual(unexpectedErrors(app.errors), []);
  }, { locale: 'fr-CA' });
});

test('English needs no piece', async (t) => {
  await withApp(t, async (app) => {
    const { page } = app;
    await openSettings(app);
    await languageChoice(app, 'Language').waitFor();
    assert.equal(await page.locator('html').getAttribute('lang'), 'en');
    assert.deepEqual(app.responses.filter((r) => /\/assets\/chunks\/(de|fr|it|es|pl|nl|sv)-/.test(r.url)), []);
    assert.deepEqual(unexpectedErrors(app.errors), []);
  }, { locale: 'en-GB' });
});
