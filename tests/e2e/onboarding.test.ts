// The setup interview in Chromium: a new person takes the quick path (with
// and without brands), lands on an empty queue of the workspace they
// described, and finds it again after a reload, with the "Finish setting up"
// checklist above My queue. Screenshots of the interview, the frame and the
// checklist, light and dark, go to the test artefacts.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import type { Page } from 'playwright-core';
import { join } from 'node:path';
import { artifactsDir, withApp } from './harness.ts';
import { unexpectedErrors } from './frame-workspace.ts';

interface SavedArea { id: string; name: string; ownerIds: string[]; parentId?: string | null; fallbackId: string | null; catchAll?: boolean }
interface SavedDocument {
  companyName: string | null;
  meId: string;
  people: { id: string; name: string; email: string; isAdmin: boolean }[];
  areas: SavedArea[];
  items: unknown[];
  settings?: { timezone: string; batchWindows: string[] };
}

/** The saved local workspace, as the page wrote it to IndexedDB. */
async function savedWorkspace(page: Page): Promise<SavedDocument | null> {
  const text = await page.evaluate(() => new Promise<string | null>((resolve, reject) => {
    const open = indexedDB.open('veltrin', 1);
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      if (!open.result.objectStoreNames.contains('kv')) return resolve(null);
      const read = open.result.transaction('kv', 'readonly').objectStore('kv').get('veltrin.store');
      read.onsuccess = () => resolve(typeof read.result === 'string' ? read.result : null);
      read.onerror = () => reject(read.error);
    };
  }));
  return text ? (JSON.parse(text) as SavedDocument) : null;
}

async function screenOf(page: Page): Promise<string | null> {
  return page.locator('.frame[data-ready="true"]').getAttribute('data-screen');
}

async function waitForScreen(page: Page, screen: string): Promise<void> {
  await page.locator(`.frame[data-ready="true"][data-screen="${screen}"]`).waitFor({ timeout: 15_000 });
}

async function fillCompany(page: Page, answers: { company: string; name: string; email: string; description?: string }) {
  await page.getByLabel('Company name').fill(answers.company);
  await page.getByLabel('Your name').fill(answers.name);
  await page.getByLabel('Your email address').fill(answers.email);
  if (answers.description !== undefined) await page.getByLabel('What does the company do? (optional)').fill(answers.description);
}

async function waitForSaved(page: Page, company: string): Promise<SavedDocument> {
  for (let tries = 0; tries < 50; tries += 1) {
    const saved = await savedWorkspace(page);
    if (saved?.companyName === company) return saved;
    await page.waitForTimeout(200);
  }
  throw new Error(`The workspace of ${company} was never saved.`);
}

test('the quick path with a description asks the industry and sets up its subjects with a catch-all', async (t) => {
  await withApp(t, async (app) => {
    const { page } = app;
    await waitForScreen(page, 'setup');
    await page.getByText('Your map grows here as you answer.').first().waitFor();
    const continueButton = page.getByRole('button', { name: 'Continue' });
    assert.equal(await continueButton.isDisabled(), true);

    await fillCompany(page, { company: 'Nordic Posters', name: 'Ada Lindqvist', email: 'not an address' });
    assert.equal(await continueButton.isDisabled(), true, 'Continue needs a well-formed address');
    await page.getByLabel('Your email address').fill('ada@example.com');
    await page.getByLabel('What does the company do? (optional)').fill('We sell posters online and ship them to customers');
    await page.getByText('Your map so far: 6 subjects, all yours to start with.').waitFor();
    await page.waitForTimeout(1500);  // the tree has grown
    await app.screenshot('interview');
    await page.emulateMedia({ colorScheme: 'dark' });
    await app.screenshot('interview-dark');
    await page.emulateMedia({ colorScheme: 'light' });

    // The answers survive a reload before finishing.
    await page.waitForTimeout(1500);
    await page.reload();
    await waitForScreen(page, 'setup');
    assert.equal(await page.getByLabel('Company name').inputValue(), 'Nordic Posters');

    // No service drafts here: the templates take over without a word, so the industry is asked.
    await page.getByRole('button', { name: 'Continue' }).click();
    await page.getByRole('heading', { name: 'Which is closest to your business?' }).waitFor();
    await app.screenshot('industry');
    await page.getByRole('button', { name: 'E-commerce' }).click();

    await waitForScreen(page, 'workspace');
    const saved = await waitForSaved(page, 'Nordic Posters');
    const me = saved.people.find((person) => person.id === saved.meId);
    assert.ok(me);
    assert.equal(me.name, 'Ada Lindqvist');
    assert.equal(me.email, 'ada@example.com');
    assert.equal(me.isAdmin, true);
    assert.deepEqual(saved.areas.map((area) => area.name), [
      'ad spend', 'supplier orders', 'inventory levels', 'returns and refunds', 'customer complaints',
      'website and product pages', 'Everything else',
    ]);
    for (const area of saved.areas) assert.deepEqual(area.ownerIds, [me.id], area.name);
    assert.equal(saved.areas.at(-1)?.catchAll, true);
    assert.deepEqual(saved.items, []);
    assert.deepEqual(saved.settings?.batchWindows, ['09:00', '13:00', '16:30']);

    const checklist = page.locator('.setup-checklist');
    await checklist.getByRole('heading', { name: 'Finish setting up' }).waitFor();
    assert.equal(await checklist.getByText('0 of 4 done').count(), 1);
    await app.screenshot('frame');
    await page.emulateMedia({ colorScheme: 'dark' });
    await app.screenshot('frame-dark');
    await page.emulateMedia({ colorScheme: 'light' });

    // Keeping the delivery times marks that row done.
    await checklist.getByRole('button', { name: 'Delivery times' }).click();
    await checklist.getByRole('button', { name: 'Keep these times' }).click();
    await checklist.getByText('1 of 4 done').waitFor();
    await checklist.screenshot({ path: join(artifactsDir(t.name), 'checklist.png') });

    await page.reload();
    await waitForScreen(page, 'workspace');
    assert.equal(await screenOf(page), 'workspace');
    await page.locator('.setup-checklist').getByText('1 of 4 done').waitFor();
    assert.deepEqual(unexpectedErrors(app.errors), []);
  }, { timezoneId: 'Europe/Stockholm' });
});

test('the quick path with two brands and no description puts the template subjects inside each brand', async (t) => {
  await withApp(t, async (app) => {
    const { page } = app;
    await waitForScreen(page, 'setup');
    await fillCompany(page, { company: 'Lind Bygg', name: 'Bo Ek', email: 'bo@example.com' });
    await page.getByRole('radio', { name: 'Yes' }).check();
    const brandField = page.getByLabel('Their names');
    await brandField.fill('North Crew');
    await brandField.press('Enter');
    await brandField.fill('south crew, North crew');
    await page.getByRole('button', { name: 'Remove North Crew' }).waitFor();
    assert.equal(await page.locator('.chip').count(), 2);

    await page.getByRole('button', { name: 'Continue' }).click();
    await page.getByRole('button', { name: 'Trades' }).click();
    await waitForScreen(page, 'workspace');
    const saved = await waitForSaved(page, 'Lind Bygg');
    const byId = new Map(saved.areas.map((area) => [area.id, area]));
    const key = (area: SavedArea) => (area.parentId ? `${byId.get(area.parentId)?.name} › ${area.name}` : area.name);
    assert.deepEqual(saved.areas.map(key), [
      'North Crew', 'North Crew › quotes and estimates', 'North Crew › job scheduling', 'North Crew › materials and ordering',
      'south crew', 'south crew › quotes and estimates', 'south crew › job scheduling', 'south crew › materials and ordering',
      'trucks and equipment', 'subcontractors', 'job site safety and OSHA', 'Everything else',
    ]);
    const groups = saved.areas.filter((area) => area.name === 'North Crew' || area.name === 'south crew');
    for (const group of groups) assert.deepEqual(group.ownerIds, [], 'a brand is an unowned parent');

    await page.reload();
    await waitForScreen(page, 'workspace');
    assert.deepEqual(unexpectedErrors(app.errors), []);
  });
});
