// A day of work in Chromium on a local workspace set up through the detailed
// interview: the founder (Ada) and a colleague (Bo) own subjects of their
// own and one together. Requests written in the Box land where they should
// with the receipt that says so; the founder then works through their own
// queue (finish and undo, snooze and wake, give, Not mine, reply with R, a
// reorder), what was typed or arranged survives a reload, and a change the
// rules refuse is refused in their own words. Screenshots of the key moments
// go to the test artefacts.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import type { Locator, Page } from 'playwright-core';
import { withApp, type AppSession } from './harness.ts';
import { readSavedWorkspace, unexpectedErrors } from './frame-workspace.ts';

interface SavedItem {
  id: string;
  body: string;
  type: string;
  state: string;
  areaId: string | null;
  ownerId: string | null;
  senderId: string;
  eligibleOwnerIds: string[];
  urgent: boolean;
  visibility: string;
  hasSnoozed: boolean;
}
interface SavedDocument {
  companyName: string | null;
  meId: string;
  people: { id: string; name: string }[];
  areas: { id: string; name: string; ownerIds: string[] }[];
  items: SavedItem[];
}

const zone = { timezoneId: 'Europe/Stockholm' };
// Narrow enough that the receipt stays in the Box (wider windows send it travelling on the map).
const narrow = { ...zone, viewport: { width: 740, height: 900 } };

const MINE = 'Front desk rota';
const BOS = 'Appointments and scheduling';
const SHARED = 'Patient billing';

const savedWorkspace = (page: Page) => readSavedWorkspace<SavedDocument>(page);

async function waitForSaved(page: Page, done: (saved: SavedDocument) => boolean, what: string): Promise<SavedDocument> {
  for (let tries = 0; tries < 60; tries += 1) {
    const saved = await savedWorkspace(page);
    if (saved && done(saved)) return saved;
    await page.waitForTimeout(200);
  }
  throw new Error(`The saved workspace never showed ${what}.`);
}

async function waitForWorkspace(page: Page): Promise<void> {
  await page.locator('.frame[data-ready="true"][data-screen="workspace"]').waitFor({ timeout: 15_000 });
}

/**
 * The detailed interview: Ada owns the front desk rota, Bo the appointments,
 * both share patient billing; Everything else is Ada's.
 */
async function setUpHarbourDental(page: Page): Promise<SavedDocument> {
  await page.locator('.frame[data-ready="true"][data-screen="setup"]').waitFor({ timeout: 15_000 });
  await page.getByLabel('Company name').fill('Harbour Dental');
  await page.getByLabel('Your name').fill('Ada Lind');
  await page.getByLabel('Your email address').fill('ada@example.com');
  await page.getByRole('button', { name: 'Set up subjects in detail instead' }).click();

  await page.getByText('Step 2 of 5').waitFor();
  await page.getByLabel('Show suggestions for').selectOption('clinic');
  await page.getByRole('button', { name: `+ ${BOS}` }).click();
  await page.getByText(`Who takes care of ${BOS}?`).waitFor();
  await page.getByLabel('Add another owner by name').fill('Bo Ek');
  await page.getByLabel('Add another owner by name').press('Enter');
  await page.getByRole('checkbox', { name: 'Ada Lind (you)' }).uncheck();

  await page.getByLabel('Find or add a subject').fill(MINE);
  await page.getByRole('button', { name: `Add “${MINE}”` }).click();
  await page.getByText(`Who takes care of ${MINE}?`).waitFor();

  await page.getByLabel('Find or add a subject').fill(SHARED);
  await page.getByRole('button', { name: `Add “${SHARED}”` }).click();
  await page.getByText(`Who takes care of ${SHARED}?`).waitFor();
  await page.getByRole('checkbox', { name: 'Bo Ek' }).check();
  await page.getByRole('button', { name: 'Next' }).click();

  await page.getByRole('heading', { name: 'When should work arrive?' }).waitFor();
  await page.getByRole('button', { name: 'Next' }).click();
  await page.getByRole('heading', { name: "Who's on the team?" }).waitFor();
  await page.getByLabel('Bo Ek — email address').fill('bo@example.com');
  await page.getByRole('button', { name: 'Next' }).click();
  await page.getByRole('heading', { name: 'Create your company' }).waitFor();
  await page.getByRole('button', { name: 'Create company' }).click();

  await waitForWorkspace(page);
  const saved = await waitForSaved(page, (s) => s.companyName === 'Harbour Dental', 'the new company');
  const ada = saved.people.find((p) => p.name === 'Ada Lind')!;
  const bo = saved.people.find((p) => p.name === 'Bo Ek')!;
  assert.ok(ada && bo, 'the founder and the colleague are people of the company');
  const owners = Object.fromEntries(saved.areas.map((area) => [area.name, area.ownerIds]));
  assert.deepEqual(owners[MINE], [ada.id]);
  assert.deepEqual(owners[BOS], [bo.id]);
  assert.deepEqual([...owners[SHARED]!].sort(), [ada.id, bo.id].sort());
  return saved;
}

interface Sending {
  urgent?: boolean;
  private?: boolean;
}

/** Writes `text` in the Box, sends it and waits until the device has saved it; returns the receipt. */
async function send(page: Page, text: string, how: Sending = {}): Promise<Locator> {
  await page.getByRole('button', { name: '+ Write something' }).click();
  const box = page.locator('[data-box="open"]');
  await box.locator('textarea').fill(text);
  if (how.urgent) {
    await box.getByRole('checkbox', { name: 'Urgent' }).check();
    await box.getByText('Right away', { exact: true }).waitFor();
  }
  if (how.private) {
    await box.getByRole('checkbox', { name: 'Private' }).check();
    await box.getByText('Only you and the current subject owners can read this. Before routing, only you can read it. '
      + 'Visibility cannot be changed after sending.', { exact: true }).waitFor();
  }
  await box.locator('textarea').press('Enter');
  const receipt = box.locator('[data-box="receipt"]');
  await receipt.waitFor();
  await receipt.getByRole('button', { name: 'Close' }).and(page.locator(':enabled')).waitFor();
  return receipt;
}

async function closeReceipt(page: Page, receipt: Locator): Promise<void> {
  await receipt.getByRole('button', { name: 'Close' }).click();
  await page.locator('[data-box="open"]').waitFor({ state: 'detached' });
}

async function headline(receipt: Locator): Promise<string> {
  return ((await receipt.locator('[data-box="headline"]').textContent()) ?? '').trim();
}

function queuePane(page: Page): Locator {
  return page.locator('section.page.queue');
}

function row(page: Page, text: string): Locator {
  return queuePane(page).locator('.queue-row', { hasText: text });
}

async function rowIds(page: Page): Promise<string[]> {
  return queuePane(page).locator('.queue-row').evaluateAll((rows) => rows.map((r) => r.getAttribute('data-item-id') ?? ''));
}

async function showWaiting(page: Page): Promise<void> {
  await queuePane(page).getByRole('button', { name: /^Waiting/ }).first().click();
  await queuePane(page).getByRole('heading', { name: /^Waiting/ }).waitFor();
}

async function showMyQueue(page: Page): Promise<void> {
  await page.locator('.rail').getByRole('button', { name: /My queue/ }).click();
  await queuePane(page).getByRole('heading', { name: /^My queue/ }).waitFor();
}

const ownText = {
  print: 'Print the new front desk rota for the reception wall',
  swap: 'Confirm the front desk rota swap with the evening shift',
  easter: 'Plan the front desk rota for the Easter week',
};
const bosText = 'Reschedule the appointments and scheduling for Dr Berg on Thursday';
const heldText = 'Water the office plants every Friday';
const urgentText = 'Patient billing: the card reader refunded a patient twice today';
const privateText = 'Front desk rota: keep Mia off Mondays while she sees a doctor';

/** Sends the day's requests and checks each receipt; returns the saved workspace afterwards. */
async function writeTheDaysRequests(app: AppSession, setup: SavedDocument): Promise<SavedDocument> {
  const { page } = app;
  const ada = setup.meId;
  const bo = setup.people.find((p) => p.name === 'Bo Ek')!.id;

  // Work on the person's own subject lands in their queue at once.
  for (const text of Object.values(ownText)) {
    const receipt = await send(page, text);
    assert.equal(await headline(receipt), 'That’s yours. It’s in your queue.', text);
    await closeReceipt(page, receipt);
  }

  // The colleague's subject: sent to Bo, who sees it at the next delivery.
  const forBo = await send(page, bosText);
  // The headline carries the owner's avatar (initials) before the sentence.
  assert.equal(await headline(forBo), `BESent — Bo Ek owns ${BOS}.`);
  assert.match((await forBo.textContent()) ?? '', /They’ll see it at \d{1,2}[:.]\d{2}/);
  await app.screenshot('receipt-sent-to-colleague');
  await closeReceipt(page, forBo);

  // Nothing fits: held in the sender's queue until they give it a subject through the choice on its page.
  const held = await send(page, heldText);
  assert.equal(await headline(held), 'Needs a subject');
  await held.locator('[data-subjects="choice"]').getByRole('button', { name: 'Choose subject' }).waitFor();
  await closeReceipt(page, held);
  await showMyQueue(page);
  assert.match((await row(page, heldText).locator('.queue-meta').textContent()) ?? '', /Needs a subject/);
  await row(page, heldText).getByRole('button', { name: /^Open conversation:/ }).click();
  const conversation = page.locator('section.item-page');
  const choice = conversation.locator('[data-subjects="choice"]');
  await choice.getByRole('button', { name: 'Choose subject' }).click();
  await choice.getByLabel('Where does this belong?').fill('rota');
  await app.screenshot('subject-choice');
  await choice.getByRole('button', { name: new RegExp(MINE) }).click();
  await conversation.locator('.item-chips').getByRole('button', { name: MINE }).waitFor();
  assert.equal(await choice.count(), 0, 'the choice goes once the item has a subject');
  await conversation.getByRole('button', { name: /Back to/ }).first().click();
  await conversation.waitFor({ state: 'detached' });

  // Urgent work for a subject with two owners: delivered now, waiting for one of them to claim it.
  const urgent = await send(page, urgentText, { urgent: true });
  assert.equal(await headline(urgent), `Sent — ${SHARED} has 2 owners. One will claim it.`);
  await urgent.getByText('They’ll see it now.').waitFor();
  await closeReceipt(page, urgent);

  // Private work on the person's own subject.
  const secret = await send(page, privateText, { private: true });
  assert.equal(await headline(secret), 'That’s yours. It’s in your queue.');
  await closeReceipt(page, secret);

  const saved = await waitForSaved(page, (s) => s.items.length === 7 && s.items.every((i) => i.areaId !== null), 'seven routed items');
  const byBody = (body: string) => saved.items.find((item) => item.body === body)!;
  const area = (name: string) => saved.areas.find((a) => a.name === name)!.id;
  for (const text of Object.values(ownText)) {
    assert.deepEqual([byBody(text).state, byBody(text).ownerId, byBody(text).areaId], ['open', ada, area(MINE)], text);
  }
  assert.deepEqual([byBody(bosText).state, byBody(bosText).ownerId, byBody(bosText).areaId], ['scheduled', bo, area(BOS)]);
  assert.deepEqual([byBody(heldText).state, byBody(heldText).ownerId, byBody(heldText).areaId], ['open', ada, area(MINE)]);
  const shared = byBody(urgentText);
  assert.deepEqual([shared.state, shared.ownerId, shared.urgent, [...shared.eligibleOwnerIds].sort()],
    ['open', null, true, [ada, bo].sort()]);
  assert.deepEqual([byBody(privateText).visibility, byBody(privateText).ownerId], ['private', ada]);
  return saved;
}

test('requests written in the Box land where they should, each with the receipt that says so', async (t) => {
  await withApp(t, async (app) => {
    const { page } = app;
    const setup = await setUpHarbourDental(page);
    await writeTheDaysRequests(app, setup);

    // My queue: the person's own work, the held one now given a subject, the private one, and the shared urgent one to claim.
    await showMyQueue(page);
    for (const text of [...Object.values(ownText), heldText, privateText, urgentText]) await row(page, text).waitFor();
    assert.equal(await row(page, bosText).count(), 0, 'Bo’s work is not in Ada’s queue');
    assert.match((await row(page, privateText).locator('.queue-meta').textContent()) ?? '', /Private/);
    assert.match((await row(page, urgentText).locator('.queue-label').textContent()) ?? '', /^Claim$/);
    await app.screenshot('my-queue');

    // Waiting: what went to someone else, with who has it.
    await showWaiting(page);
    const waitingForBo = row(page, bosText);
    await waitingForBo.waitFor();
    assert.match((await waitingForBo.locator('.queue-meta').textContent()) ?? '', /Bo Ek/);
    assert.match((await waitingForBo.locator('.queue-meta').textContent()) ?? '', /Scheduled/);
    await app.screenshot('waiting');
    assert.deepEqual(unexpectedErrors(app.errors), []);
  }, narrow);
});

async function openConversation(page: Page, text: string): Promise<Locator> {
  await row(page, text).getByRole('button', { name: /^Open conversation:/ }).click();
  const item = page.locator('section.item-page');
  await item.waitFor();
  return item;
}

async function backToQueue(page: Page, item: Locator): Promise<void> {
  await item.getByRole('button', { name: /Back to/ }).first().click();
  await item.waitFor({ state: 'detached' });
}

test('on their own work the person finishes and undoes, snoozes and wakes, gives, says Not mine and answers with R', async (t) => {
  await withApp(t, async (app) => {
    const { page } = app;
    const setup = await setUpHarbourDental(page);
    await writeTheDaysRequests(app, setup);
    const bo = setup.people.find((p) => p.name === 'Bo Ek')!.id;
    await showMyQueue(page);
    const pane = queuePane(page);
    const count = async () => Number(await pane.locator('h1 .count').textContent());
    const before = await count();

    // D finishes the focused row; Undo on the receipt within five seconds puts it back.
    await row(page, ownText.print).locator('.queue-open').focus();
    await page.keyboard.press('d');
    const receipt = pane.locator('.queue-receipt');
    await receipt.waitFor();
    assert.equal(await pane.locator('.queue-undo span').textContent(), 'Done.');
    await row(page, ownText.print).waitFor({ state: 'detached' });
    assert.equal(await count(), before - 1);
    await app.screenshot('finished-with-undo');
    await receipt.getByRole('button', { name: 'Undo' }).click();
    await row(page, ownText.print).waitFor();
    assert.equal(await count(), before);
    let saved = await waitForSaved(page, (s) => s.items.find((i) => i.body === ownText.print)?.state === 'open', 'the undone item open');

    // S snoozes with a reason; the snoozed fold wakes it again.
    await row(page, ownText.swap).locator('.queue-open').focus();
    await page.keyboard.press('s');
    const sheet = page.getByRole('dialog', { name: 'Snooze this post' });
    await sheet.waitFor();
    await sheet.getByLabel('Reason for snoozing').fill('Waiting for the evening shift to answer');
    await app.screenshot('snooze-sheet');
    await sheet.getByRole('button', { name: /^Snooze until / }).click();
    await row(page, ownText.swap).waitFor({ state: 'detached' });
    await waitForSaved(page, (s) => s.items.find((i) => i.body === ownText.swap)?.state === 'snoozed', 'the snoozed item');
    await pane.getByRole('button', { name: '1 snoozed' }).click();
    await pane.getByRole('button', { name: 'Wake now' }).click();
    await row(page, ownText.swap).waitFor();
    assert.equal(await pane.locator('.queue-undo span').textContent(), 'Back in your list.');
    saved = await waitForSaved(page, (s) => s.items.find((i) => i.body === ownText.swap)?.state === 'open', 'the woken item');
    assert.equal(saved.items.find((i) => i.body === ownText.swap)!.hasSnoozed, true);

    // Shared urgent work: claimed on its page, then given to the colleague who owns the subject with the person.
    let item = await openConversation(page, urgentText);
    await item.getByRole('button', { name: 'Claim this' }).first().click();
    await item.getByRole('button', { name: 'Give to someone' }).click();
    await item.getByLabel('Transfer to subject owner').selectOption({ label: 'Bo Ek' });
    await app.screenshot('give-to-someone');
    await item.getByRole('button', { name: 'Confirm transfer' }).click();
    saved = await waitForSaved(page, (s) => s.items.find((i) => i.body === urgentText)?.ownerId === bo, 'the work given to Bo');
    await backToQueue(page, item);
    await row(page, urgentText).waitFor({ state: 'detached' });

    // Not mine on the page: the sheet sends it to the colleague's subject and closes the conversation.
    item = await openConversation(page, ownText.easter);
    await item.getByRole('button', { name: 'Not mine' }).click();
    const notMine = page.getByRole('dialog').filter({ hasText: 'Which subject is this about?' });
    await notMine.waitFor();
    await app.screenshot('not-mine');
    await notMine.getByRole('button', { name: new RegExp(BOS) }).click();
    await item.waitFor({ state: 'detached' });
    await row(page, ownText.easter).waitFor({ state: 'detached' });
    saved = await waitForSaved(page, (s) => s.items.find((i) => i.body === ownText.easter)?.ownerId === bo, 'the work sent to Bo');
    assert.equal(saved.items.find((i) => i.body === ownText.easter)!.areaId, saved.areas.find((a) => a.name === BOS)!.id);
    assert.equal(await pane.locator('.queue-undo span').textContent(), 'Done.');
    // The undo lasts five seconds, then its bar goes.
    await pane.locator('.queue-undo').waitFor({ state: 'detached', timeout: 7_000 });

    // R opens the focused row with the cursor in its reply field.
    await row(page, privateText).locator('.queue-open').focus();
    await page.keyboard.press('r');
    item = page.locator('section.item-page');
    await item.waitFor();
    await page.waitForFunction(() => document.activeElement?.closest('.item-reply') !== null);
    await page.waitForTimeout(300);
    assert.equal(await page.evaluate(() => {
      const box = document.activeElement!.getBoundingClientRect();
      return box.top >= 0 && box.bottom <= window.innerHeight;
    }), true, 'the focused reply field is in sight');
    await page.keyboard.type('Noted, Mia is off on Mondays.');
    await item.getByRole('button', { name: 'Send' }).click();
    await item.getByText('Noted, Mia is off on Mondays.').waitFor();
    await app.screenshot('answered-with-r');
    await backToQueue(page, item);
    // Enter opens without taking the reply field.
    await row(page, ownText.print).locator('.queue-open').focus();
    await page.keyboard.press('Enter');
    item = page.locator('section.item-page');
    await item.waitFor();
    assert.equal(await page.evaluate(() => document.activeElement?.closest('.item-reply') ?? null), null);
    await backToQueue(page, item);

    // What the person handed on is followed in Waiting, with the colleague who has it now.
    await showWaiting(page);
    for (const text of [urgentText, ownText.easter]) {
      await row(page, text).waitFor();
      assert.match((await row(page, text).locator('.queue-meta').textContent()) ?? '', /Bo Ek/, text);
    }
    await app.screenshot('waiting-after-handing-on');
    assert.deepEqual(unexpectedErrors(app.errors), []);
  }, narrow);
});

const decisionText = 'Decide whether the front desk rota starts at 7:30 or at 8:00';
const draftText = 'Order more gloves for the front desk';

test('a reorder and an unsent Box text survive a reload; a decision needs its outcome; a refusal reaches the person word for word', async (t) => {
  await withApp(t, async (app) => {
    const { page } = app;
    // The page's clock is Playwright's, so a long sleep of the computer can be played out below.
    await page.clock.install();
    await page.goto(app.baseUrl);
    await setUpHarbourDental(page);
    for (const text of [ownText.print, ownText.swap, decisionText]) await closeReceipt(page, await send(page, text));
    let saved = await waitForSaved(page, (s) => s.items.length === 3, 'three items');
    assert.equal(saved.items.find((i) => i.body === decisionText)!.type, 'decision');
    await showMyQueue(page);
    const pane = queuePane(page);
    const ids = (...texts: string[]) => texts.map((text) => saved.items.find((i) => i.body === text)!.id);

    // Text typed in the Box and not sent is still there after a reload.
    await page.getByRole('button', { name: '+ Write something' }).click();
    const box = page.locator('[data-box="open"]');
    await box.locator('textarea').fill(draftText);
    await box.locator('[data-box="draft-status"]', { hasText: 'Draft saved on this device' }).waitFor();
    await page.reload();
    await waitForWorkspace(page);
    await page.getByRole('button', { name: '+ Write something' }).click();
    assert.equal(await box.locator('textarea').inputValue(), draftText);
    await page.keyboard.press('Escape');
    await box.waitFor({ state: 'detached' });

    // Arrange → Move up puts the second row first, and the order is kept across a reload.
    await showMyQueue(page);
    assert.deepEqual(await rowIds(page), ids(ownText.print, ownText.swap, decisionText));
    await pane.getByRole('button', { name: 'Arrange' }).click();
    await row(page, ownText.swap).getByRole('button', { name: 'Move up' }).click();
    await page.waitForFunction((first) => document.querySelector('section.page.queue .queue-row')?.getAttribute('data-item-id') === first,
      ids(ownText.swap)[0]);
    assert.deepEqual(await rowIds(page), ids(ownText.swap, ownText.print, decisionText));
    await waitForSaved(page, (s) => JSON.stringify(s).includes(JSON.stringify(ids(ownText.swap, ownText.print, decisionText))),
      'the manual order');
    await app.screenshot('arranged');
    await page.reload();
    await waitForWorkspace(page);
    await pane.locator('.queue-row').first().waitFor();
    assert.deepEqual(await rowIds(page), ids(ownText.swap, ownText.print, decisionText));

    // A decision cannot be finished without saying what was decided.
    let item = await openConversation(page, decisionText);
    await item.getByRole('button', { name: 'Mark as done' }).first().click();
    const record = item.getByRole('button', { name: 'Record the decision' });
    assert.equal(await record.isDisabled(), true);
    await item.getByLabel('What was decided?').fill('   ');
    assert.equal(await record.isDisabled(), true, 'blank words are no outcome');
    await item.getByLabel('What was decided?').fill('The rota starts at 7:30 from Monday.');
    await app.screenshot('decision-outcome');
    await record.click();
    await item.waitFor({ state: 'detached' });
    saved = await waitForSaved(page, (s) => s.items.find((i) => i.body === decisionText)?.state === 'done', 'the recorded decision');

    // The sender starts reopening it, the computer sleeps for eight days, and the rules refuse in their own words.
    await page.locator('.rail').getByRole('button', { name: 'Archive' }).click();
    await page.locator('.queue-row', { hasText: decisionText }).getByRole('button', { name: /^Open conversation:/ }).click();
    item = page.locator('section.item-page');
    await item.getByRole('button', { name: 'Reopen' }).click();
    await item.getByLabel('Reason for reopening').fill('The dentists want to talk about it again');
    const awake = await page.evaluate(() => Date.now());
    await page.clock.setSystemTime(awake + 8 * 86_400_000);
    await item.getByRole('button', { name: 'Reopen post' }).click();
    await page.getByText('This closed more than seven days ago. Send a new one.', { exact: true }).waitFor();
    await app.screenshot('refusal');
    saved = await waitForSaved(page, () => true, 'the workspace');
    assert.equal(saved.items.find((i) => i.body === decisionText)!.state, 'done', 'the refusal changed nothing');
    assert.deepEqual(unexpectedErrors(app.errors), []);
  }, { ...narrow, path: null });
});

test('on a wide window requests travel on the map, View in Waiting finds the colleague’s, and R still lands in the reply field', async (t) => {
  await withApp(t, async (app) => {
    const { page } = app;
    await setUpHarbourDental(page);
    const card = page.getByRole('complementary', { name: 'Your message on its way' });
    const map = page.locator('[data-journey="map"]');
    const sendOnMap = async (text: string) => {
      await page.getByRole('button', { name: '+ Write something' }).click();
      await page.locator('[data-box="open"] textarea').fill(text);
      await page.locator('[data-box="open"] textarea').press('Enter');
      await card.waitFor();
      await map.locator('.journey-dot[data-landed="true"]').waitFor({ timeout: 8_000 });
    };

    // The founder's first request: its journey ends on My queue.
    await sendOnMap(ownText.print);
    assert.equal(await card.locator('[data-box="headline"]').textContent(), 'That’s yours. It’s in your queue.');
    await card.getByRole('button', { name: 'Close' }).and(page.locator(':enabled')).click();
    await map.waitFor({ state: 'detached' });
    await row(page, ownText.print).waitFor();

    await sendOnMap(bosText);
    assert.match((await card.locator('[data-box="headline"]').textContent()) ?? '', new RegExp(`Sent — Bo Ek owns ${BOS}\\.$`));
    await app.screenshot('journey-to-colleague');
    await card.getByRole('button', { name: 'View in Waiting' }).and(page.locator(':enabled')).click();
    await map.waitFor({ state: 'detached' });
    await queuePane(page).getByRole('heading', { name: /^Waiting/ }).waitFor();
    await row(page, bosText).waitFor();

    await showMyQueue(page);
    await row(page, ownText.print).locator('.queue-open').focus();
    await page.keyboard.press('r');
    await page.locator('section.item-page.wide').waitFor();
    await page.waitForFunction(() => document.activeElement?.closest('.item-reply') !== null);
    await app.screenshot('reply-focused-wide');
    assert.deepEqual(unexpectedErrors(app.errors), []);
  }, { ...zone, viewport: { width: 1280, height: 820 } });
});
