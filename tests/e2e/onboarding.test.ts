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
import { readSavedWorkspace, unexpectedErrors } from './frame-workspace.ts';

interface SavedArea { id: string; name: string; ownerIds: string[]; parentId?: string | null; fallbackId: string | null; catchAll?: boolean }
interface SavedDocument {
  companyName: string | null;
  meId: string;
  people: { id: string; name: string; email: string; isAdmin: boolean }[];
  areas: SavedArea[];
  items: { body: string; type: string; areaId: string | null }[];
  settings?: { timezone: string; batchWindows: string[] };
}

const savedWorkspace = (page: Page) => readSavedWorkspace<SavedDocument>(page);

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
    await continueButton.click({ force: true });
    await page.getByText('Add the company name, your name and a valid email address first.').waitFor();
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
      'Ad spend', 'Supplier orders', 'Inventory levels', 'Returns and refunds', 'Customer complaints',
      'Website and product pages', 'Everything else',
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
      'North Crew', 'North Crew › Quotes and estimates', 'North Crew › Job scheduling', 'North Crew › Materials and ordering',
      'south crew', 'south crew › Quotes and estimates', 'south crew › Job scheduling', 'south crew › Materials and ordering',
      'Trucks and equipment', 'Subcontractors', 'Job site safety and OSHA', 'Everything else',
    ]);
    const groups = saved.areas.filter((area) => area.name === 'North Crew' || area.name === 'south crew');
    for (const group of groups) assert.deepEqual(group.ownerIds, [], 'a brand is an unowned parent');

    await page.reload();
    await waitForScreen(page, 'workspace');
    assert.deepEqual(unexpectedErrors(app.errors), []);
  });
});

test('the detailed path sets up the described subjects, owners, backup and team and lands on an empty queue', async (t) => {
  await withApp(t, async (app) => {
    const { page } = app;
    const step = async (name: string) => {
      await page.waitForTimeout(900);  // the tree has grown
      await app.screenshot(`detailed-${name}`);
    };
    await waitForScreen(page, 'setup');
    await fillCompany(page, { company: 'Harbour Dental', name: 'Ada Lind', email: 'ada@example.com' });
    await step('company');
    await page.getByRole('button', { name: 'Set up subjects in detail instead' }).click();

    // Subjects: the clinic template suggests, the founder owns what is taken, others are named.
    await page.getByText('Step 2 of 5').waitFor();
    await page.getByRole('heading', { name: 'Start with what matters most.' }).waitFor();
    await page.getByLabel('Show suggestions for').selectOption('clinic');
    await page.getByRole('button', { name: '+ Appointments and scheduling' }).click();
    await page.getByText('Who takes care of Appointments and scheduling?').waitFor();
    const founder = page.getByRole('checkbox', { name: 'Ada Lind (you)' });
    assert.equal(await founder.isChecked(), true, 'a new subject starts as the founder’s');
    await page.getByLabel('Add another owner by name').fill('Bo Ek');
    await page.getByLabel('Add another owner by name').press('Enter');
    await founder.uncheck();
    await page.getByText('Invited by email when your company is created.').waitFor();
    await page.getByText('Add a backup owner (optional)').click();
    await page.getByLabel('Backup owner for Appointments and scheduling').fill('Cy Berg');
    await page.getByLabel('Backup owner for Appointments and scheduling').press('Enter');

    await page.getByLabel('Find or add a subject').fill('Front desk rota');
    await page.getByRole('button', { name: 'Add “Front desk rota”' }).click();
    await page.getByRole('button', { name: '+ Patient complaints' }).click();
    const complaints = page.locator('.setup-subject', { hasText: 'Patient complaints' });
    await complaints.getByRole('button', { name: 'Remove' }).click();
    await complaints.waitFor({ state: 'detached' });
    await page.getByRole('button', { name: '+ Clinical supplies' }).click();
    await page.getByRole('checkbox', { name: 'Ada Lind (you)' }).uncheck();
    await page.locator('.setup-subject', { hasText: 'Clinical supplies' }).getByText('Choose an owner, or leave for later').waitFor();
    await page.getByText('2 subjects have owners. Only subjects with owners will be created. The rest can be added later.').waitFor();
    await step('subjects');
    await page.emulateMedia({ colorScheme: 'dark' });
    await app.screenshot('detailed-subjects-dark');
    await page.emulateMedia({ colorScheme: 'light' });
    await page.setViewportSize({ width: 420, height: 820 });
    await step('subjects-narrow');
    await page.setViewportSize({ width: 1200, height: 820 });
    // Back on the company screen the detailed path goes on where it was.
    await page.getByRole('button', { name: 'Back' }).click();
    await page.getByText('Step 1 of 5').waitFor();
    assert.equal(await page.getByRole('button', { name: 'Set up subjects in detail instead' }).count(), 0);
    await page.getByRole('button', { name: 'Continue' }).click();
    await page.locator('.setup-subject', { hasText: 'Front desk rota' }).waitFor();
    await page.getByRole('button', { name: 'Next' }).click();

    // Delivery: equal times are refused until they differ.
    await page.getByRole('heading', { name: 'When should work arrive?' }).waitFor();
    assert.equal(await page.getByLabel('Company delivery time zone').inputValue(), 'Europe/Stockholm');
    const afternoon = page.getByLabel('Afternoon delivery');
    await afternoon.fill('09:00');
    await page.getByText('Choose a valid time zone and different delivery times.').waitFor();
    assert.equal(await page.getByRole('button', { name: 'Next' }).isDisabled(), true);
    await page.locator('.setup-times input').nth(2).fill('15:00');
    assert.equal(await page.getByText('Choose a valid time zone and different delivery times.').count(), 0);
    await step('delivery');
    await page.getByRole('button', { name: 'Next' }).click();

    // Team: an address typed below is claimed for the owner it belongs to.
    await page.getByRole('heading', { name: "Who's on the team?" }).waitFor();
    await page.getByText('Without an address, Bo Ek is created as a pending person', { exact: false }).waitFor();
    await page.getByLabel('Anyone else?').fill('bo@example.com, dee@example.com');
    await step('team');
    await page.getByRole('button', { name: 'bo@example.com is Bo Ek' }).click();
    assert.equal(await page.getByLabel('Bo Ek — email address').inputValue(), 'bo@example.com');
    await page.getByRole('button', { name: 'Next' }).click();

    // Create: the review of what will be made.
    await page.getByRole('heading', { name: 'Create your company' }).waitFor();
    const summary = page.locator('.setup-summary');
    await summary.getByText('Ada Lind · Company owner').waitFor();
    assert.equal(await summary.locator('dt:has-text("Subjects with owners") + dd').textContent(), '2');
    assert.equal(await summary.locator('dt:has-text("Team invitations") + dd').textContent(), '2 planned');
    await step('create');
    await page.emulateMedia({ colorScheme: 'dark' });
    await app.screenshot('detailed-create-dark');
    await page.emulateMedia({ colorScheme: 'light' });
    await page.getByRole('button', { name: 'Create company' }).click();

    await waitForScreen(page, 'workspace');
    const saved = await waitForSaved(page, 'Harbour Dental');
    const person = (name: string) => saved.people.find((p) => p.name === name);
    const ada = person('Ada Lind');
    const bo = person('Bo Ek');
    const cy = person('Cy Berg');
    assert.ok(ada && bo && cy, 'the founder, the owner and the backup are people');
    assert.equal(ada.id, saved.meId);
    assert.equal(ada.isAdmin, true);
    assert.equal(bo.email, 'bo@example.com');
    assert.equal(bo.isAdmin, false);
    assert.deepEqual(saved.areas.map((area) => [area.name, area.ownerIds, area.fallbackId, area.catchAll ?? false]), [
      ['Appointments and scheduling', [bo.id], cy.id, false],
      ['Front desk rota', [ada.id], null, false],
      ['Everything else', [ada.id], null, true],
    ]);
    assert.deepEqual(saved.items, []);
    assert.equal(saved.settings?.timezone, 'Europe/Stockholm');
    assert.deepEqual(saved.settings?.batchWindows, ['09:00', '13:00', '15:00']);
    // The industry chosen for suggestions picks the first requests offered, closest to the subjects first.
    const examples = JSON.parse(await page.evaluate(() => sessionStorage.getItem('veltrin.first-request-examples') ?? '[]')) as string[];
    assert.equal(examples[0], 'A patient wants to move Thursday’s appointment.');
    // The address typed for nobody stays as a planned invitation; a local workspace offers no link it cannot give.
    const dee = person('dee@example.com');
    assert.ok(dee, 'dee@example.com is kept as a pending person');
    assert.equal(dee.email, 'dee@example.com');
    const checklist = page.locator('.setup-checklist');
    await checklist.getByRole('button', { name: 'Plan your team' }).waitFor();
    await checklist.locator('[data-checklist="planned"]').getByText('dee@example.com').waitFor();
    assert.equal(await checklist.getByRole('button', { name: 'Copy link' }).count(), 0);
    // The detailed path has already decided subjects and delivery.
    await page.locator('.setup-checklist').getByText('2 of 4 done').waitFor();
    await app.screenshot('detailed-workspace');

    await page.reload();
    await waitForScreen(page, 'workspace');
    const again = await waitForSaved(page, 'Harbour Dental');
    assert.deepEqual(again.areas.map((area) => area.name), ['Appointments and scheduling', 'Front desk rota', 'Everything else']);
    await page.locator('.setup-checklist').getByText('2 of 4 done').waitFor();
    assert.deepEqual(unexpectedErrors(app.errors), []);
  }, { timezoneId: 'Europe/Stockholm' });
});

test('a company set up in German starts with German subjects and first requests, and German type words count', async (t) => {
  await withApp(t, async (app) => {
    const { page } = app;
    await waitForScreen(page, 'setup');
    await page.getByLabel('Name der Firma').fill('Lind Bygg');
    await page.getByLabel('Dein Name').fill('Bo Ek');
    await page.getByLabel('Deine E-Mail-Adresse').fill('bo@example.com');
    await page.getByRole('button', { name: 'Weiter' }).click();
    await page.getByRole('button', { name: 'Handwerk' }).click();
    await waitForScreen(page, 'workspace');
    const saved = await waitForSaved(page, 'Lind Bygg');
    assert.deepEqual(saved.areas.map((area) => area.name), [
      'Angebote und Kostenvoranschläge', 'Auftragsplanung', 'Material und Bestellungen', 'Fahrzeuge und Geräte',
      'Subunternehmer', 'Arbeitsschutz auf der Baustelle', 'Sonstiges',
    ]);

    // The first Box offers German examples, and one sent reaches its German subject.
    const example = 'Schick Familie Müller bis Freitag ein Angebot.';
    await page.getByRole('button', { name: '+ Etwas schreiben' }).click();
    const box = page.locator('[data-box="open"]');
    await box.getByRole('button', { name: example }).click();
    await app.screenshot('first-box-german');
    await box.locator('textarea').press('Enter');
    const sentItem = async (body: string) => {
      for (let tries = 0; tries < 50; tries += 1) {
        const found = (await savedWorkspace(page))?.items.find((item) => item.body === body);
        if (found) return found;
        await page.waitForTimeout(200);
      }
      throw new Error(`${body} was never saved.`);
    };
    const offer = await sentItem(example);
    assert.equal(offer.areaId, saved.areas[0]!.id, 'the example is routed to Angebote und Kostenvoranschläge');

    await page.getByRole('button', { name: '+ Etwas schreiben' }).click();
    await box.locator('textarea').fill('Entscheidung: neuer Transporter oder Leasing');
    await box.locator('textarea').press('Enter');
    assert.equal((await sentItem('Entscheidung: neuer Transporter oder Leasing')).type, 'decision');
    assert.deepEqual(unexpectedErrors(app.errors), []);
  }, { locale: 'de-DE', timezoneId: 'Europe/Berlin' });
});

test('Settings offers the onboarding preview, which runs the interview and leaves the workspace as it was', async (t) => {
  await withApp(t, async (app) => {
    const { page } = app;
    await waitForScreen(page, 'setup');
    await fillCompany(page, { company: 'Lind Bygg', name: 'Bo Ek', email: 'bo@example.com' });
    await page.getByRole('button', { name: 'Continue' }).click();
    await page.getByRole('button', { name: 'Trades' }).click();
    await waitForScreen(page, 'workspace');
    const before = await waitForSaved(page, 'Lind Bygg');

    await page.getByRole('button', { name: 'Settings' }).first().click();
    const settings = page.getByRole('dialog', { name: 'Settings' });
    await settings.getByRole('heading', { name: 'Local preview' }).waitFor();
    await settings.getByText('Try the company setup without changing this workspace or sending invitations.').waitFor();
    await app.screenshot('settings');
    await settings.getByRole('button', { name: 'Try onboarding' }).click();

    const preview = page.getByRole('dialog', { name: 'Onboarding preview' });
    await preview.getByText('Nothing here is saved or sent. Your existing workspace stays unchanged.').waitFor();
    await fillCompany(page, { company: 'Trial Clinic', name: 'Cy Berg', email: 'cy@example.com' });
    await preview.getByRole('button', { name: 'Set up subjects in detail instead' }).click();
    await preview.getByRole('button', { name: '+ sales' }).click();
    await preview.getByLabel('Add another owner by name').fill('Dee');
    await preview.getByRole('button', { name: 'Add owner' }).click();
    for (let next = 0; next < 3; next += 1) await preview.getByRole('button', { name: 'Next' }).click();
    // An owner without an address is warned about and still owns the subject.
    await preview.getByText('No email address yet for Dee. They own subjects but will not receive an invitation.', { exact: false }).waitFor();
    assert.equal(await preview.locator('dt:has-text("Subjects with owners") + dd').textContent(), '1');
    await preview.getByRole('button', { name: 'Create company' }).click();
    await preview.getByRole('heading', { name: 'Setup preview complete' }).waitFor();
    await app.screenshot('preview-complete');
    await preview.getByRole('button', { name: 'Return to workspace' }).click();
    await preview.waitFor({ state: 'detached' });

    await page.waitForTimeout(500);
    const after = await waitForSaved(page, 'Lind Bygg');
    assert.deepEqual(after.areas.map((area) => area.name), before.areas.map((area) => area.name));
    assert.deepEqual(after.people.map((person) => person.name), ['Bo Ek']);
    assert.deepEqual(unexpectedErrors(app.errors), []);
  });
});
