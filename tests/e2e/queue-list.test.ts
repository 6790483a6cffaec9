// The list around My queue's rows in Chromium on a local workspace: a manual
// move that survives a reload, a conversation hidden from its page and
// restored from the Archive, and finishing a selection at once.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import type { Page } from 'playwright-core';
import { withApp } from './harness.ts';
import { localWorkspace, seedLocalWorkspace, unexpectedErrors } from './frame-workspace.ts';

async function openSeeded(page: Page, workspace: Record<string, unknown>): Promise<void> {
  await page.locator('.frame[data-ready="true"][data-screen="setup"]').waitFor();
  await page.waitForTimeout(1000);
  await seedLocalWorkspace(page, workspace);
  await page.reload();
  await page.locator('.frame[data-ready="true"][data-screen="workspace"]').waitFor();
}

const rowIds = (page: Page) =>
  page.locator('section.page.queue .queue-list').first().locator('.queue-row')
    .evaluateAll((rows) => rows.map((row) => row.getAttribute('data-item-id')));

test('a row moved up with Arrange keeps its place after a reload', async (t) => {
  await withApp(t, async (app) => {
    const { page } = app;
    await openSeeded(page, localWorkspace());
    const pane = page.locator('section.page.queue');
    await pane.locator('.queue-row').first().waitFor();
    assert.deepEqual(await rowIds(page), ['i_invoice', 'i_van']);

    // The filter panel: a subject by its path narrows the list and puts the keyboard on its first row.
    await pane.getByRole('button', { name: 'Filters' }).click();
    await pane.getByRole('combobox').selectOption({ label: 'Operations › Fleet' });
    await pane.getByRole('button', { name: 'Filters · 1' }).waitFor();
    await pane.getByText('1 of 2').waitFor();
    assert.deepEqual(await rowIds(page), ['i_van']);
    await page.waitForFunction(() => document.activeElement?.closest('.queue-row')?.getAttribute('data-item-id') === 'i_van');
    await pane.getByRole('radio', { name: 'Overdue' }).check();
    await pane.getByText('No work matches these filters.').waitFor();
    await pane.getByRole('button', { name: 'Filters · 2' }).waitFor();
    await pane.getByRole('button', { name: 'Clear filters' }).click();
    await pane.locator('.queue-row[data-item-id="i_invoice"]').waitFor();
    await pane.getByRole('button', { name: 'Filters', exact: true }).click();

    await pane.getByRole('button', { name: 'Arrange' }).click();
    const van = pane.locator('.queue-row[data-item-id="i_van"]');
    await van.getByRole('button', { name: 'Move up' }).click();
    await page.waitForFunction(() => document.querySelector('.queue-list .queue-row')?.getAttribute('data-item-id') === 'i_van');
    // The focus ends on the moved row's handle.
    await page.waitForFunction(() =>
      document.activeElement?.classList.contains('queue-handle') &&
      document.activeElement.closest('.queue-row')?.getAttribute('data-item-id') === 'i_van');
    assert.equal(await pane.locator('.queue-row[data-item-id="i_invoice"]').getByRole('button', { name: 'Move down' }).isDisabled(), true);
    assert.equal(await pane.getByText('Your order is not saved yet.').count(), 0);

    // Dragging the handle into the lower half of the next row drops it after that row.
    const handle = van.locator('.queue-handle');
    const invoice = await pane.locator('.queue-row[data-item-id="i_invoice"]').boundingBox();
    const grip = await handle.boundingBox();
    assert.ok(invoice && grip);
    await page.mouse.move(grip.x + grip.width / 2, grip.y + grip.height / 2);
    await page.mouse.down();
    await page.mouse.move(grip.x + grip.width / 2, invoice.y + invoice.height * 0.8, { steps: 5 });
    assert.equal(await pane.locator('.queue-row.drop-after[data-item-id="i_invoice"]').count(), 1);
    await page.mouse.up();
    await page.waitForFunction(() => document.querySelector('.queue-list .queue-row')?.getAttribute('data-item-id') === 'i_invoice');
    // Escape while dragging drops nothing.
    const back = await pane.locator('.queue-row[data-item-id="i_invoice"] .queue-handle').boundingBox();
    const below = await van.boundingBox();
    assert.ok(back && below);
    await page.mouse.move(back.x + back.width / 2, back.y + back.height / 2);
    await page.mouse.down();
    await page.mouse.move(back.x + back.width / 2, below.y + below.height * 0.8, { steps: 5 });
    await page.keyboard.press('Escape');
    await page.mouse.up();
    assert.deepEqual(await rowIds(page), ['i_invoice', 'i_van']);
    // And once more with Move up, so the saved order reads van first.
    await van.getByRole('button', { name: 'Move up' }).click();
    await page.waitForFunction(() => document.querySelector('.queue-list .queue-row')?.getAttribute('data-item-id') === 'i_van');

    // Filtering turns arranging off, with the note.
    await pane.getByRole('searchbox', { name: 'Search your queue' }).fill('van');
    await pane.getByText('Clear filters to reorder. Saved manual order is kept.').waitFor();
    assert.equal(await van.getByRole('button', { name: 'Move down' }).isDisabled(), true);
    await app.screenshot('arrange');

    await page.reload();
    await page.locator('.frame[data-ready="true"][data-screen="workspace"]').waitFor();
    await pane.locator('.queue-row').first().waitFor();
    assert.deepEqual(await rowIds(page), ['i_van', 'i_invoice']);
    assert.deepEqual(unexpectedErrors(app.errors), []);
  });
});

test('a conversation hidden from its page leaves My queue, shows under Archive → Hidden and comes back when restored', async (t) => {
  await withApp(t, async (app) => {
    const { page } = app;
    await openSeeded(page, localWorkspace());
    const pane = page.locator('section.page.queue');
    await pane.locator('.queue-row').first().waitFor();
    assert.deepEqual(await rowIds(page), ['i_invoice', 'i_van']);

    await pane.getByRole('button', { name: /^Open conversation: The delivery van/ }).click();
    await page.getByRole('button', { name: 'Hide conversation' }).click();
    await page.getByText('Hidden on this device. Restore it from Archive → Hidden.').waitFor();
    await pane.locator('.queue-row[data-item-id="i_van"]').waitFor({ state: 'detached' });
    assert.deepEqual(await rowIds(page), ['i_invoice']);
    assert.equal(await pane.locator('h1 .count').textContent(), '1');
    assert.equal(await pane.getByRole('button', { name: /^Do/ }).locator('.count').textContent(), '1');
    assert.equal(await page.locator('.rail-row[data-nav="queue"] .badge').textContent(), '1');

    await page.locator('.rail-row[data-nav="archive"]').click();
    const archive = page.locator('section.page.archive');
    await archive.getByText('Completed work you can read · last 30 days.').waitFor();
    await archive.getByText('No work matches this view.').waitFor();
    await archive.getByRole('button', { name: 'Hidden on this device' }).click();
    await archive.getByText('Conversations hidden on this device.').waitFor();
    const hidden = archive.locator('.queue-row[data-item-id="i_van"]');
    await hidden.waitFor();
    await app.screenshot('archive-hidden');
    await hidden.getByRole('button', { name: 'Restore hidden conversation' }).click();
    await page.getByText('Conversation restored.').waitFor();
    await archive.locator('.queue-row').first().waitFor({ state: 'detached' });

    await page.locator('.rail-row[data-nav="queue"]').click();
    await pane.locator('.queue-row[data-item-id="i_van"]').waitFor();
    assert.equal(await pane.locator('h1 .count').textContent(), '2');
    await page.reload();
    await page.locator('.frame[data-ready="true"][data-screen="workspace"]').waitFor();
    await pane.locator('.queue-row[data-item-id="i_van"]').waitFor();

    // Waiting on others folds the sent work; "See all" switches to Waiting.
    await pane.locator('.queue-waiting').getByRole('button', { name: 'Show' }).click();
    await pane.getByRole('button', { name: 'See all 1 with filters' }).click();
    await pane.getByRole('heading', { name: /^Waiting/ }).waitFor();
    assert.deepEqual(await rowIds(page), ['i_shelf']);
    assert.equal(await page.evaluate(() => localStorage.getItem('veltrin.waitingOpen')), '1');
    assert.deepEqual(unexpectedErrors(app.errors), []);
  });
});

test('selected rows are marked as done together and reach the Archive', async (t) => {
  await withApp(t, async (app) => {
    const { page } = app;
    await openSeeded(page, localWorkspace());
    const pane = page.locator('section.page.queue');
    await pane.locator('.queue-row').first().waitFor();

    await pane.getByRole('button', { name: 'Select', exact: true }).click();
    const bar = pane.locator('.queue-bulk');
    await bar.getByText('0 selected').waitFor();
    assert.equal(await bar.getByRole('button', { name: 'Mark as done' }).isDisabled(), true);
    await pane.getByRole('checkbox', { name: /^Select: The delivery van/ }).check();
    await pane.getByRole('checkbox', { name: /^Select: Send the March invoice/ }).check();
    await bar.getByText('2 selected').waitFor();
    assert.equal(await bar.getByRole('button', { name: 'Select all' }).isDisabled(), true);
    assert.equal(await bar.getByRole('button', { name: 'Claim' }).isDisabled(), true);
    await bar.getByRole('textbox', { name: 'Outcome (optional)' }).fill('Both handled on Monday');
    await app.screenshot('bulk');
    await bar.getByRole('button', { name: 'Mark as done' }).click();
    await bar.getByText('2 marked as done').waitFor();
    assert.equal(await pane.locator('h1 .count').textContent(), '0');

    await page.locator('.rail-row[data-nav="archive"]').click();
    const archive = page.locator('section.page.archive');
    await archive.locator('.queue-row').nth(1).waitFor();
    assert.equal(await archive.locator('h1 .count').textContent(), '2');
    await archive.getByRole('searchbox', { name: 'Search archived work and replies' }).fill('van');
    await archive.getByText('1 of 2').waitFor();
    assert.deepEqual(unexpectedErrors(app.errors), []);
  });
});
