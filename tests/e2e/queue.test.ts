// My queue in Chromium on a local workspace: the rows with their texts and
// due labels, the tabs and their empty state, finishing with D and the
// completion receipt, and undoing it within the five seconds.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { withApp } from './harness.ts';
import { localWorkspace, seedLocalWorkspace, unexpectedErrors } from './frame-workspace.ts';

test('My queue lists its rows, filters by tab, finishes with D and undoes from the receipt', async (t) => {
  await withApp(t, async (app) => {
    const { page } = app;
    await page.locator('.frame[data-ready="true"][data-screen="setup"]').waitFor();
    await page.waitForTimeout(1000);
    const workspace = localWorkspace();
    // One item with a deadline the sender chose, two days ago: it leads the unpinned rows.
    const items = workspace.items as Record<string, unknown>[];
    items[1]!.dueAt = new Date(Date.now() - 2 * 86_400_000).toISOString();
    await seedLocalWorkspace(page, workspace);
    await page.reload();
    await page.locator('.frame[data-ready="true"][data-screen="workspace"]').waitFor();

    const pane = page.locator('section.page.queue');
    await pane.locator('.queue-row').first().waitFor();
    assert.equal(await pane.locator('h1 .count').textContent(), '2');
    const rows = pane.locator('.queue-row');
    assert.deepEqual(await rows.evaluateAll((list) => list.map((row) => row.getAttribute('data-item-id'))), ['i_van', 'i_invoice']);
    const van = rows.nth(0);
    assert.match((await van.locator('.queue-due').textContent()) ?? '', /2 days overdue/);
    assert.equal(await van.evaluate((row) => row.classList.contains('overdue')), true);
    const invoice = rows.nth(1);
    assert.equal(await invoice.locator('.queue-title').textContent(), 'Send the March invoice to the printer and check the totals before Friday.');
    assert.match((await invoice.locator('.queue-meta').textContent()) ?? '', /^From Bo Ekström · .* · Bookkeeping · With you · Public$/);
    assert.match((await invoice.locator('.queue-due').textContent()) ?? '', /No due date/);
    assert.equal(await invoice.getByRole('button', { name: /^Open conversation: Send the March invoice/ }).count(), 1);
    await app.screenshot('queue');

    // A tab without work says so; clearing the filters brings the rows back.
    await pane.getByRole('button', { name: /^Decide/ }).click();
    await pane.getByText('No work matches these filters.').waitFor();
    assert.equal(await pane.getByText('0 of 2').count(), 1);
    await pane.getByRole('button', { name: 'Clear filters' }).click();
    await rows.nth(1).waitFor();

    // With no row focused, D and S act on nothing; the first J shows the first row, the next moves on.
    const focusedRow = () => page.evaluate(() => document.activeElement?.closest('.queue-row')?.getAttribute('data-item-id') ?? null);
    await page.locator('main').click({ position: { x: 2, y: 2 } });
    await page.keyboard.press('d');
    await page.keyboard.press('s');
    await page.waitForTimeout(400);
    assert.equal(await pane.locator('h1 .count').textContent(), '2', 'D without a focused row finishes nothing');
    assert.equal(await page.locator('[role="dialog"]').count(), 0, 'S without a focused row opens no sheet');
    await page.keyboard.press('j');
    assert.equal(await focusedRow(), 'i_van');
    await page.keyboard.press('j');
    assert.equal(await focusedRow(), 'i_invoice');
    await page.keyboard.press('d');
    const receipt = pane.locator('.queue-receipt');
    await receipt.waitFor();
    assert.equal(await receipt.getByRole('heading').textContent(), 'Done');
    assert.match((await receipt.textContent()) ?? '', /Send the March invoice/);
    assert.equal(await pane.locator('h1 .count').textContent(), '1');
    assert.equal(await pane.locator('.queue-undo span').textContent(), 'Done.');
    // The focus moves on to the row that is left and shows there.
    await page.waitForFunction(() => document.activeElement?.closest('.queue-row')?.getAttribute('data-item-id') === 'i_van');
    assert.equal(await page.evaluate(() => document.activeElement?.matches(':focus-visible')), true);
    await app.screenshot('receipt');

    await receipt.getByRole('button', { name: 'Undo' }).click();
    await pane.locator('.queue-row[data-item-id="i_invoice"]').waitFor();
    assert.equal(await pane.locator('h1 .count').textContent(), '2');
    assert.equal(await pane.locator('.queue-receipt').count(), 0);

    // Undone from the bar instead, the item comes back and its receipt goes.
    await pane.locator('.queue-row[data-item-id="i_invoice"] .queue-open').focus();
    await page.keyboard.press('d');
    await receipt.waitFor();
    await pane.locator('.queue-undo').getByRole('button', { name: 'Undo' }).click();
    await pane.locator('.queue-row[data-item-id="i_invoice"]').waitFor();
    assert.equal(await pane.locator('.queue-receipt').count(), 0, 'the completion card leaves with the undo');
    assert.deepEqual(unexpectedErrors(app.errors), []);
  });
});

test('a long queue draws its first rows and more as its end nears or the keys move past them', async (t) => {
  await withApp(t, async (app) => {
    const { page } = app;
    await page.locator('.frame[data-ready="true"][data-screen="setup"]').waitFor();
    await page.waitForTimeout(1000);
    await seedLocalWorkspace(page, localWorkspace(Date.now(), 700));
    await page.reload();
    await page.locator('.frame[data-ready="true"][data-screen="workspace"]').waitFor();
    const pane = page.locator('section.page.queue');
    const rows = pane.locator('.queue-row');
    await rows.first().waitFor();
    const total = Number(await pane.locator('h1 .count').textContent());
    assert.ok(total > 200, `a list longer than one drawing (${total})`);
    assert.equal(await rows.count(), 200);

    // J on the last drawn row draws the next ones and focuses the first of them.
    await rows.nth(199).locator('.queue-open').focus();
    await page.keyboard.press('j');
    await page.waitForFunction(() =>
      Array.from(document.querySelectorAll('.queue-list .queue-row')).indexOf(document.activeElement?.closest('.queue-row') as Element) === 200);
    assert.ok((await rows.count()) > 200);

    // Scrolling to the end draws the rest.
    for (let n = 0; n < 5 && (await rows.count()) < total; n += 1) {
      await pane.locator('.queue-more').scrollIntoViewIfNeeded().catch(() => {});
      await page.waitForTimeout(200);
    }
    assert.equal(await rows.count(), total);
    assert.deepEqual(unexpectedErrors(app.errors), []);
  });
});
