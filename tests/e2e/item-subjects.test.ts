// Subjects for held work in Chromium, on a workspace set up through the
// interview: a request nothing fits is held and its sender chooses a subject
// from the receipt; another one gets a new subject made for it; a third takes
// the suggested new subject. After a reload nothing is doubled.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import type { Locator, Page } from 'playwright-core';
import { withApp } from './harness.ts';
import { readSavedWorkspace, unexpectedErrors } from './frame-workspace.ts';

interface SavedArea { id: string; name: string; ownerIds: string[]; parentId?: string | null }
interface SavedItem { id: string; body: string; state: string; areaId: string | null }
interface SavedDocument {
  companyName: string | null;
  meId: string;
  areas: SavedArea[];
  items: SavedItem[];
  subjectCreations?: Record<string, { id: string; name: string; created: boolean }>;
}

const savedWorkspace = (page: Page) => readSavedWorkspace<SavedDocument>(page);

async function waitForSaved(page: Page, done: (saved: SavedDocument) => boolean): Promise<SavedDocument> {
  for (let tries = 0; tries < 50; tries += 1) {
    const saved = await savedWorkspace(page);
    if (saved && done(saved)) return saved;
    await page.waitForTimeout(200);
  }
  throw new Error('The workspace never reached the expected saved state.');
}

async function waitForScreen(page: Page, screen: string): Promise<void> {
  await page.locator(`.frame[data-ready="true"][data-screen="${screen}"]`).waitFor({ timeout: 15_000 });
}

async function setUpThroughInterview(page: Page): Promise<void> {
  await waitForScreen(page, 'setup');
  await page.getByLabel('Company name').fill('Nordic Posters');
  await page.getByLabel('Your name').fill('Ada Lindqvist');
  await page.getByLabel('Your email address').fill('ada@example.com');
  await page.getByLabel('What does the company do? (optional)').fill('We sell posters online and ship them to customers');
  await page.getByRole('button', { name: 'Continue' }).click();
  await page.getByRole('button', { name: 'E-commerce' }).click();
  await waitForScreen(page, 'workspace');
  await waitForSaved(page, (saved) => saved.companyName === 'Nordic Posters');
}

/** Sends `text` from the Box and answers the receipt once the device saved it. */
async function send(page: Page, text: string): Promise<Locator> {
  await page.getByRole('button', { name: '+ Write something' }).click();
  const box = page.locator('[data-box="open"]');
  await box.locator('textarea').fill(text);
  await box.locator('textarea').press('Enter');
  const receipt = box.locator('[data-box="receipt"]');
  await receipt.waitFor();
  await receipt.getByRole('button', { name: 'Close' }).and(page.locator(':enabled')).waitFor();
  return receipt;
}

async function close(page: Page, receipt: Locator): Promise<void> {
  await receipt.getByRole('button', { name: 'Close' }).click();
  await page.locator('[data-box="open"]').waitFor({ state: 'detached' });
}

test('held work gets a chosen, a created and a suggested subject from the receipt, once each', async (t) => {
  await withApp(t, async (app) => {
    const { page } = app;
    await setUpThroughInterview(page);

    // Nothing fits: the receipt asks for a subject; the sender picks one by searching.
    const plants = await send(page, 'Water the office plants every Friday');
    await plants.locator('[data-box="headline"]', { hasText: 'Needs a subject' }).waitFor();
    const choice = plants.locator('[data-subjects="choice"]');
    await choice.getByText('Choose where this belongs before an owner can receive it.', { exact: false }).waitFor();
    await choice.getByRole('button', { name: 'Choose subject' }).click();
    await choice.getByRole('button', { name: 'Not sure? Keep it in Everything else. You sort what has no home.' }).waitFor();
    await choice.getByLabel('Where does this belong?').fill('zebra');
    await choice.getByText('No subjects match your search.').waitFor();
    await choice.getByLabel('Where does this belong?').fill('supplier');
    await app.screenshot('subject-choice');
    await choice.getByRole('button', { name: /Supplier orders/ }).click();
    await plants.locator('[data-box="headline"]', { hasText: /That’s yours/ }).waitFor();
    assert.equal(await plants.locator('[data-subjects="choice"]').count(), 0, 'the choice goes once the item has a subject');
    let saved = await waitForSaved(page, (s) => s.items.some((item) => item.body.startsWith('Water') && item.areaId !== null));
    const supplier = saved.areas.find((area) => area.name === 'Supplier orders')!;
    assert.equal(saved.items.find((item) => item.body.startsWith('Water'))!.areaId, supplier.id);
    await close(page, plants);

    // Another held one: a new subject is made for it and chosen.
    const dinner = await send(page, 'Book a table for the team dinner in March');
    const dinnerChoice = dinner.locator('[data-subjects="choice"]');
    await dinnerChoice.getByRole('button', { name: 'Choose subject' }).click();
    await dinnerChoice.getByLabel('Where does this belong?').fill('Team events');
    await dinnerChoice.getByRole('button', { name: 'Create a new subject' }).click();
    const form = dinner.locator('[data-subjects="create"]');
    assert.equal(await form.getByLabel('Subject name').inputValue(), 'Team events', 'the search fills the name');
    await form.getByText('1 selected · up to 100').waitFor();
    await form.getByLabel('Subject name').fill('Supplier orders');
    await form.getByRole('button', { name: 'Use Supplier orders' }).waitFor();
    await form.getByLabel('Subject name').fill('Team events');
    await app.screenshot('create-subject');
    await form.getByRole('button', { name: 'Create subject and use it' }).click();
    await dinner.locator('[data-box="headline"]', { hasText: /That’s yours/ }).waitFor();
    saved = await waitForSaved(page, (s) => s.items.some((item) => item.body.startsWith('Book') && item.areaId !== null));
    const events = saved.areas.filter((area) => area.name === 'Team events');
    assert.equal(events.length, 1);
    assert.deepEqual(events[0]!.ownerIds, [saved.meId]);
    assert.equal(saved.items.find((item) => item.body.startsWith('Book'))!.areaId, events[0]!.id);
    const record = Object.values(saved.subjectCreations ?? {}).find((entry) => entry.name === 'Team events');
    assert.equal(record?.created, true);
    assert.equal(record?.id, events[0]!.id);
    await close(page, dinner);

    // A request the keyword table knows: the card suggests a new subject and hands it over.
    const lease = await send(page, 'The landlord wants to talk about the lease renewal');
    const card = lease.locator('[data-subjects="card"]');
    await card.getByRole('heading', { name: 'New subject: Premises' }).waitFor();
    await card.getByText('At the top level').waitFor();
    await card.getByText('Nothing fits this yet.').waitFor();
    await card.getByRole('radio', { name: 'No owner yet' }).click();
    await card.getByText('Until someone owns it, its work comes to you.').waitFor();
    await app.screenshot('suggestion-card');
    await card.getByRole('button', { name: 'Create and hand over' }).click();
    await lease.locator('[data-box="headline"]', { hasText: /That’s yours/ }).waitFor();
    await close(page, lease);

    await page.reload();
    await waitForScreen(page, 'workspace');
    saved = await waitForSaved(page, (s) => s.items.length === 3);
    const names = saved.areas.map((area) => area.name);
    assert.equal(names.filter((name) => name === 'Team events').length, 1);
    assert.equal(names.filter((name) => name === 'Premises').length, 1);
    assert.equal(saved.areas.length, 9, 'the seven template subjects and the two new ones');
    assert.equal(saved.items.length, 3);
    assert.ok(saved.items.every((item) => item.areaId !== null && item.state === 'open'));
    assert.deepEqual(unexpectedErrors(app.errors), []);
  }, { timezoneId: 'Europe/Stockholm', viewport: { width: 720, height: 820 } });
});
