// An item's conversation page in Chromium on a local workspace: opening an
// item from My queue, replying, finishing (a decision asks what was decided
// first), reopening what the person sent, claiming shared work and giving it
// to another owner, withdrawing a sent post, and a refusal of the item rules
// shown to the person word for word.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import type { Page } from 'playwright-core';
import { withApp, type AppSession } from './harness.ts';
import { localWorkspace, seedLocalWorkspace, unexpectedErrors } from './frame-workspace.ts';

const day = 86_400_000;

function workspace(): Record<string, unknown> {
  const document = localWorkspace();
  const items = document.items as Record<string, unknown>[];
  const areas = document.areas as Record<string, unknown>[];
  // Fleet and Bookkeeping are shared by both people, so work there can be given on.
  for (const area of areas) if (area.id !== 'a_ops') area.ownerIds = ['p_ada', 'p_bo'];
  const like = (id: string, changes: Record<string, unknown>) => ({ ...items[0]!, id, ...changes });
  const at = (offset: number) => new Date(Date.now() + offset).toISOString();
  items.find((i) => i.id === 'i_van')!.type = 'decision';
  items.find((i) => i.id === 'i_invoice')!.urgent = true;
  items.push(
    like('i_tyres', { body: 'Who takes the winter tyres to the depot?', areaId: 'a_fleet', ownerId: null, eligibleOwnerIds: ['p_ada', 'p_bo'] }),
    like('i_keys', { body: 'Collect the spare keys from the old office.', senderId: 'p_ada', ownerId: 'p_bo', eligibleOwnerIds: ['p_bo'],
      state: 'done', closedAt: at(-day), createdAt: at(-4 * day), deliveredAt: at(-4 * day) }),
  );
  return document;
}

async function openSeeded(app: AppSession): Promise<Page> {
  const { page } = app;
  await page.locator('.frame[data-ready="true"][data-screen="setup"]').waitFor();
  await page.waitForTimeout(1000);
  await seedLocalWorkspace(page, workspace());
  await page.reload();
  await page.locator('.frame[data-ready="true"][data-screen="workspace"]').waitFor();
  return page;
}

async function openFromQueue(page: Page, id: string) {
  await page.locator(`.queue-row[data-item-id="${id}"] .queue-open`).click();
  await page.locator(`.item-page[data-item-id="${id}"]`).waitFor();
  return page.locator(`.item-page[data-item-id="${id}"]`);
}

async function openFromSearch(page: Page, text: string, id: string) {
  await page.getByRole('combobox', { name: 'Search anything' }).fill(text);
  await page.getByRole('option', { name: new RegExp(text) }).first().click();
  await page.locator(`.item-page[data-item-id="${id}"]`).waitFor();
  return page.locator(`.item-page[data-item-id="${id}"]`);
}

test('the conversation page: reply, finish, decide, reopen, claim, give and withdraw', async (t) => {
  await withApp(t, async (app) => {
    const page = await openSeeded(app);

    // Opened from My queue: the bar, the title, the chips, the status and an empty conversation.
    let item = await openFromQueue(page, 'i_invoice');
    await item.getByRole('button', { name: '← Back to queue' }).waitFor();
    assert.match((await item.locator('.item-bar').textContent()) ?? '', /Created /);
    assert.equal(await item.locator('h1').textContent(), 'Send the March invoice to the printer and check the totals before Friday.');
    assert.deepEqual(await item.locator('.item-chips .chip').allTextContents(), ['Bookkeeping', 'No due date', 'Public', 'Urgent']);
    await item.locator('.item-recent li[data-label="created"] [data-activity="urgent"]').waitFor();
    assert.equal(await item.locator('.item-status-line').textContent(), 'With you');
    await item.getByText('No replies yet.').waitFor();
    await item.getByText('Be the first to reply or add a file.').waitFor();
    const people = await item.locator('.item-people li').evaluateAll((rows) =>
      rows.map((row) => `${row.getAttribute('data-role')}:${row.querySelector('span:not(.avatar)')?.textContent}`));
    assert.deepEqual(people, ['sender:Bo Ekström', 'responsible:You']);
    await app.screenshot('item');

    // A reply shows as a bubble and in nothing else; the conversation is no longer empty.
    // Enter sends and Shift+Enter starts a new line, as the hint beside the field says.
    const field = item.getByRole('textbox', { name: 'Write a reply, ask a question, or add a note…' });
    assert.equal(await item.locator('[data-reply="keys"]').textContent(), 'Enter to send · Shift+Enter for a new line');
    await field.fill('Printer booked');
    await field.press('Shift+Enter');
    await field.pressSequentially('for Thursday.');
    assert.equal(await field.inputValue(), 'Printer booked\nfor Thursday.');
    await field.fill('Printer booked for Thursday.');
    await field.press('Enter');
    await item.locator('.item-bubble.mine', { hasText: 'Printer booked for Thursday.' }).waitFor();
    assert.equal(await item.getByText('No replies yet.').count(), 0);
    assert.equal(await field.inputValue(), '');

    // Copy for AI puts the post, its subject and its replies on the clipboard as plain text.
    await app.browser.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: app.baseUrl });
    await item.getByRole('button', { name: 'Copy for AI' }).click();
    await item.getByRole('button', { name: 'Copied ✓' }).waitFor();
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()),
      'Post from Bo Ekström · Subject: Bookkeeping\n\nSend the March invoice to the printer and check the totals before Friday.' +
      '\n\nReplies:\n- Ada Lindqvist: Printer booked for Thursday.');

    // An unsent reply is a draft: a reload right after typing keeps it.
    await field.fill('Half a thought about the printer');
    await page.reload();
    item = page.locator('.item-page[data-item-id="i_invoice"]');
    await item.waitFor();
    assert.equal(await field.inputValue(), 'Half a thought about the printer');

    // Nothing is cut: past 4000 characters the count shows and Send refuses in the rules' words, changing nothing.
    await field.fill('x'.repeat(10_000));
    assert.equal(await field.inputValue(), 'x'.repeat(10_000));
    assert.equal(await item.locator('.character-count').textContent(), '10000 of 4000 characters');
    await field.press('Enter');
    await item.locator('[data-reply="refusal"]', { hasText: 'Keep a reply under 4000 characters.' }).waitFor();
    assert.equal(await item.locator('.item-bubble').count(), 1);
    assert.equal((await field.inputValue()).length, 10_000);
    await field.fill('');
    // An empty field's Send says what is missing.
    await item.getByRole('button', { name: 'Send' }).click({ force: true });
    await item.getByText('Write a reply first.').waitFor();

    // Mark as done closes the page and offers the undo.
    await item.getByRole('button', { name: 'Mark as done' }).click();
    await page.locator('.item-page').waitFor({ state: 'detached' });
    assert.equal(await page.locator('.queue-undo span').textContent(), 'Done.');
    assert.equal(await page.locator('.queue-row[data-item-id="i_invoice"]').count(), 0);

    // A decision first asks what was decided.
    item = await openFromQueue(page, 'i_van');
    await item.getByRole('button', { name: 'Mark as done' }).click();
    const record = item.getByRole('button', { name: 'Record the decision' });
    assert.equal(await record.isDisabled(), true);
    await record.click({ force: true });
    await item.getByText('Write what was decided first.').waitFor();
    await app.screenshot('decision-needs-outcome');
    await item.getByRole('textbox', { name: 'What was decided?' }).fill('Service it at the depot on Monday.');
    await record.click();
    await page.locator('.item-page').waitFor({ state: 'detached' });
    assert.equal(await page.locator('.queue-row[data-item-id="i_van"]').count(), 0);

    // Shared work nobody claimed: Claim this, then "With you" under the claim.
    item = await openFromQueue(page, 'i_tyres');
    assert.equal(await item.locator('.item-status-line').textContent(), 'Awaiting an owner');
    await item.getByRole('button', { name: 'Claim this' }).click();
    await item.locator('.item-with-you', { hasText: 'You’re responsible for this.' }).waitFor();
    assert.equal(await item.locator('.item-status-line').textContent(), 'With you');
    assert.match((await item.locator('.item-recent').textContent()) ?? '', /You claimed responsibility/);
    await app.screenshot('claimed');

    // Given to the other owner: scheduled for them at the next delivery window.
    await item.getByRole('button', { name: 'Give to someone' }).click();
    const confirm = item.getByRole('button', { name: 'Confirm transfer' });
    assert.equal(await confirm.isDisabled(), true);
    await item.getByRole('combobox', { name: 'Transfer to subject owner' }).selectOption({ label: 'Bo Ekström' });
    await confirm.click();
    await item.locator('.item-status-line', { hasText: 'Scheduled for Bo Ekström' }).waitFor();
    assert.match((await item.locator('.item-timeline').textContent()) ?? '', /Transferred responsibility to Bo Ekström/);
    assert.equal(await item.getByRole('button', { name: 'Claim this' }).count(), 0);
    await item.getByRole('button', { name: '← Back to queue' }).click();

    // What the person sent and saw finished can be reopened once, with a reason.
    item = await openFromSearch(page, 'spare keys', 'i_keys');
    assert.equal(await item.locator('.item-ring.done').count(), 1);
    await item.getByRole('button', { name: 'Reopen' }).click();
    await item.getByText('You can reopen this post once, within seven days of completion.').waitFor();
    await item.getByRole('textbox', { name: 'Reason for reopening' }).fill('The keys were not there.');
    await item.getByRole('button', { name: 'Reopen post' }).click();
    await item.locator('.item-activity[data-label="reopened"]').waitFor();
    assert.equal(await item.getByRole('button', { name: 'Reopen' }).count(), 0, 'only once');
    assert.equal(await item.locator('.item-ring.done').count(), 0);

    // Withdrawing a sent post asks first, then closes the page.
    await item.getByRole('button', { name: 'Withdraw' }).click();
    await item.getByText('Withdraw this post? It will close and stop waiting for action. Its conversation remains in the archive.').waitFor();
    await item.getByRole('button', { name: 'Confirm withdrawal' }).click();
    await page.locator('.item-page').waitFor({ state: 'detached' });
    await app.screenshot('after-withdraw');
    assert.deepEqual(unexpectedErrors(app.errors), []);
  });
});

test('on narrow windows the status and details sit inline and the next action above the reply field; snooze and wake, pin, hide and move', async (t) => {
  await withApp(t, async (app) => {
    const page = await openSeeded(app);
    const item = await openFromQueue(page, 'i_invoice');
    await item.locator('.item-inline .item-status').waitFor();
    assert.equal(await item.locator('.item-rail').count(), 0);
    assert.equal(await item.locator('.item-inline .item-details').count(), 1);
    const bar = item.locator('.item-primary-bar');
    await bar.getByRole('button', { name: 'Mark as done' }).waitFor();
    assert.equal(await item.locator('.item-status').getByRole('button', { name: 'Mark as done' }).count(), 0);
    await item.getByRole('textbox', { name: 'Write a reply…' }).waitFor();
    await app.screenshot('narrow');

    // Snoozing through the queue's sheet keeps the page open; Wake now brings the work back.
    await item.getByRole('button', { name: 'Snooze', exact: true }).click();
    await page.getByRole('textbox', { name: 'Reason for snoozing' }).fill('Waiting for the printer’s quote');
    await page.getByRole('button', { name: /^Snooze until / }).click();
    await item.locator('.item-status-line', { hasText: 'With you · Snoozed until' }).waitFor();
    await item.locator('.item-activity[data-label="snoozed"]', { hasText: 'Waiting for the printer’s quote' }).waitFor();
    await item.getByRole('button', { name: 'Wake now' }).click();
    await item.locator('.item-status-line', { hasText: /^With you$/ }).waitFor();
    assert.equal(await item.getByRole('button', { name: 'Snooze', exact: true }).count(), 0, 'snoozed once');

    // Pinning toggles in place; hiding closes the page, says where the conversation went and takes it off the list.
    await item.getByRole('button', { name: 'Pin', exact: true }).click();
    await item.getByRole('button', { name: 'Unpin' }).waitFor();
    await item.getByRole('button', { name: 'Hide conversation' }).click();
    await page.locator('.notice', { hasText: 'Hidden on this device. Restore it from Archive → Hidden.' }).waitFor();
    await page.locator('.item-page').waitFor({ state: 'detached' });
    assert.equal(await page.locator('.queue-row[data-item-id="i_invoice"]').count(), 0);

    // Moving to another subject: a search by path, the sentence to confirm, then the page closes.
    const van = await openFromQueue(page, 'i_van');
    await van.getByRole('button', { name: 'Move to another subject' }).click();
    await van.getByRole('searchbox', { name: 'Find destination subject' }).fill('book');
    await van.getByRole('button', { name: 'Bookkeeping' }).click();
    await van.getByText('Move to Bookkeeping? Its owners will receive this work at the next delivery window.').waitFor();
    await van.getByRole('button', { name: 'Confirm subject move' }).click();
    await page.locator('.item-page').waitFor({ state: 'detached' });
    assert.equal(await page.locator('.queue-row[data-item-id="i_van"]').count(), 0, 'scheduled for the new subject\'s owners');
    assert.deepEqual(unexpectedErrors(app.errors), []);
  }, { viewport: { width: 1000, height: 800 } });
});
