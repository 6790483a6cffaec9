// My queue's sheets and keys in Chromium on a local workspace: S snoozes the
// focused row with a reason, the item waits in the folded snoozed list and
// "Wake now" brings it back; N sends a row back with the label that says
// where it went, and Ctrl+Z or "Undo" takes it back.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import type { Page } from 'playwright-core';
import { withApp } from './harness.ts';
import { localWorkspace, seedLocalWorkspace, unexpectedErrors } from './frame-workspace.ts';

async function openQueue(page: Page, workspace: Record<string, unknown>) {
  await page.locator('.frame[data-ready="true"][data-screen="setup"]').waitFor();
  await page.waitForTimeout(1000);
  await seedLocalWorkspace(page, workspace);
  await page.reload();
  await page.locator('.frame[data-ready="true"][data-screen="workspace"]').waitFor();
  const pane = page.locator('section.page.queue');
  await pane.locator('.queue-row').first().waitFor();
  return pane;
}

async function focusRow(page: Page, id: string) {
  await page.locator(`.queue-row[data-item-id="${id}"] .queue-open`).focus();
}

test('S snoozes the focused row with a reason; Wake now brings it back', async (t) => {
  await withApp(t, async (app) => {
    const { page } = app;
    const pane = await openQueue(page, localWorkspace());
    const rows = pane.locator('.queue-row');
    assert.deepEqual(await rows.evaluateAll((list) => list.map((row) => row.getAttribute('data-item-id'))), ['i_invoice', 'i_van']);

    await focusRow(page, 'i_invoice');
    await page.keyboard.press('s');
    const sheet = page.getByRole('dialog', { name: 'Snooze this post' });
    await sheet.waitFor();
    // No deadline: the lead leaves the deadline out; an hour on is always offered.
    assert.match((await sheet.textContent()) ?? '', /You stay responsible, and people who already have access/);
    assert.equal(await sheet.getByText('Time zone: Europe/Stockholm').count(), 1);
    assert.equal(await sheet.getByRole('radio', { name: /^In 1 hour/ }).count(), 1);
    assert.equal(await sheet.getByRole('radio', { checked: true }).count(), 1);
    const confirm = sheet.getByRole('button', { name: /^Snooze until / });
    assert.equal(await confirm.isDisabled(), true);
    await sheet.getByText('Add a reason to confirm snoozing.').waitFor();
    // The sheet names the item it acts on; pressed without a reason it takes the person to the reason field.
    assert.match((await sheet.locator('[data-sheet="item"]').textContent()) ?? '', /^Send the March invoice/);
    await confirm.click({ force: true });
    assert.equal(await page.evaluate(() => document.activeElement?.tagName), 'TEXTAREA');

    // Escape cancels and changes nothing; so does Cancel.
    await page.keyboard.press('Escape');
    await sheet.waitFor({ state: 'detached' });
    assert.equal(await rows.count(), 2);
    await focusRow(page, 'i_invoice');
    await page.keyboard.press('s');
    await sheet.getByRole('button', { name: 'Cancel' }).click();
    await sheet.waitFor({ state: 'detached' });
    assert.equal(await rows.count(), 2);

    await focusRow(page, 'i_invoice');
    await page.keyboard.press('s');
    await sheet.waitFor();
    await sheet.getByRole('radio', { name: /^In 1 hour/ }).click();
    await sheet.getByLabel('Reason for snoozing').fill('Waiting for supplier confirmation');
    await app.screenshot('snooze-sheet');
    await confirm.click();
    await sheet.waitFor({ state: 'detached' });
    await pane.locator('.queue-row[data-item-id="i_invoice"]').waitFor({ state: 'detached' });
    assert.match((await pane.locator('.queue-undo span').textContent()) ?? '', /^Snoozed until .+\.$/);
    assert.equal(await pane.locator('h1 .count').textContent(), '1');

    // The folded snoozed list holds it; its owner may wake it now.
    await pane.getByRole('button', { name: '1 snoozed' }).click();
    const snoozed = pane.locator('.queue-snoozed-list li');
    assert.equal(await snoozed.count(), 1);
    assert.match((await snoozed.textContent()) ?? '', /Send the March invoice.*Snoozed until .+\./);
    await snoozed.getByRole('button', { name: 'Wake now' }).click();
    await pane.locator('.queue-row[data-item-id="i_invoice"]').waitFor();
    assert.equal(await pane.locator('.queue-undo span').textContent(), 'Back in your list.');
    assert.equal(await pane.getByRole('button', { name: /snoozed$/ }).count(), 0);

    // Snoozed once, it cannot be snoozed again: S does nothing.
    await focusRow(page, 'i_invoice');
    await page.keyboard.press('s');
    await page.waitForTimeout(300);
    assert.equal(await page.getByRole('dialog').count(), 0);
    assert.deepEqual(unexpectedErrors(app.errors), []);
  });
});

test('N sends the focused row back with the label that says where it went; undo restores it', async (t) => {
  await withApp(t, async (app) => {
    const { page } = app;
    const workspace = localWorkspace();
    // Bookkeeping has a second owner; the fleet is Ada's alone.
    const books = (workspace.areas as Record<string, unknown>[]).find((area) => area.id === 'a_books')!;
    books.ownerIds = ['p_ada', 'p_bo'];
    const pane = await openQueue(page, workspace);

    await focusRow(page, 'i_invoice');
    await page.keyboard.press('n');
    await pane.locator('.queue-row[data-item-id="i_invoice"]').waitFor({ state: 'detached' });
    assert.equal(await pane.locator('.queue-undo span').textContent(), 'Sent back.');
    await page.keyboard.press('Control+z');
    await pane.locator('.queue-row[data-item-id="i_invoice"]').waitFor();
    assert.equal(await pane.locator('.queue-undo').count(), 0);

    // Nobody else owns the fleet and the router finds no one but Ada: back to whoever asked.
    await focusRow(page, 'i_van');
    await page.keyboard.press('n');
    await pane.locator('.queue-row[data-item-id="i_van"]').waitFor({ state: 'detached' });
    assert.equal(await pane.locator('.queue-undo span').textContent(),
      "Sent back. We couldn't work out who else owns this, so it's with whoever asked.");
    await app.screenshot('sent-back');
    await pane.locator('.queue-undo').getByRole('button', { name: 'Undo' }).click();
    await pane.locator('.queue-row[data-item-id="i_van"]').waitFor();
    assert.equal(await pane.locator('h1 .count').textContent(), '2');
    assert.deepEqual(unexpectedErrors(app.errors), []);
  });
});

test('From the conversation: Escape leaves the page open, a named subject sends the item there and closes it', async (t) => {
  await withApp(t, async (app) => {
    const { page } = app;
    const workspace = localWorkspace();
    // Printing is Bo's: the one other place the invoice could be about.
    const areas = workspace.areas as Record<string, unknown>[];
    areas.push({ ...areas[2]!, id: 'a_print', name: 'Printing', ownerId: 'p_bo', ownerIds: ['p_bo'] });
    const pane = await openQueue(page, workspace);
    await pane.getByRole('button', { name: /^Open conversation: Send the March invoice/ }).click();
    const itemPage = page.locator('.item-page[data-item-id="i_invoice"]');
    await itemPage.waitFor();

    // The snooze sheet over the page: Escape closes the sheet only.
    await itemPage.getByRole('button', { name: 'Snooze', exact: true }).click();
    const snooze = page.getByRole('dialog', { name: 'Snooze this post' });
    await snooze.waitFor();
    await page.keyboard.press('Escape');
    await snooze.waitFor({ state: 'detached' });
    assert.equal(await itemPage.count(), 1);

    await itemPage.getByRole('button', { name: 'Not mine', exact: true }).click();
    const sheet = page.getByRole('dialog', { name: 'Which subject is this about?' });
    await sheet.waitFor();
    assert.equal(await page.evaluate(() => document.activeElement?.textContent), 'Skip — just send it back');
    assert.deepEqual(await sheet.locator('.not-mine-subject').allTextContents(), ['Printing']);
    // Dismissing is never a decision.
    await page.keyboard.press('Escape');
    await sheet.waitFor({ state: 'detached' });
    assert.equal(await itemPage.count(), 1);

    await itemPage.getByRole('button', { name: 'Not mine', exact: true }).click();
    await sheet.getByRole('button', { name: 'Printing' }).click();
    await itemPage.waitFor({ state: 'detached' });
    await pane.locator('.queue-row[data-item-id="i_invoice"]').waitFor({ state: 'detached' });
    assert.equal(await pane.locator('.queue-undo span').textContent(), 'Done.');
    assert.deepEqual(unexpectedErrors(app.errors), []);
  });
});

test('On the clock tick of a local workspace a snooze that has run out comes back to My queue', async (t) => {
  await withApp(t, async (app) => {
    const { page } = app;
    const workspace = localWorkspace();
    const invoice = (workspace.items as Record<string, unknown>[]).find((item) => item.id === 'i_invoice')!;
    Object.assign(invoice, { state: 'snoozed', hasSnoozed: true, snoozedUntil: new Date(Date.now() + 5_000).toISOString() });
    await page.clock.install();
    const pane = await openQueue(page, workspace);
    await pane.getByRole('button', { name: '1 snoozed' }).waitFor();
    assert.equal(await pane.locator('.queue-row[data-item-id="i_invoice"]').count(), 0);

    // The frame's clock ticks every 30 seconds; by the next tick the snooze has run out.
    await page.clock.fastForward(31_000);
    await pane.locator('.queue-row[data-item-id="i_invoice"]').waitFor();
    assert.equal(await pane.getByRole('button', { name: /snoozed$/ }).count(), 0);
    // Saved: it stays awake after a reload.
    await page.waitForTimeout(1500);
    await page.reload();
    // Well before the next tick: what shows is what was saved.
    await page.locator('.queue-row[data-item-id="i_invoice"]').waitFor({ timeout: 5_000 });
    assert.deepEqual(unexpectedErrors(app.errors), []);
  });
});
