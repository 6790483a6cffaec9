// The Box in Chromium on a local workspace: what is typed survives a reload
// as the store's draft, Send writes the item routed on this device, and the
// receipt states what was stored. The window is narrow, so the receipt stays
// in the Box (wide windows show the journey: journey.test.ts).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import type { Page } from 'playwright-core';
import { withApp, type AppSession } from './harness.ts';
import { localWorkspace, seedLocalWorkspace, unexpectedErrors } from './frame-workspace.ts';

const narrow = { viewport: { width: 700, height: 820 } };

async function openSeeded(app: AppSession): Promise<Page> {
  const { page } = app;
  await page.locator('.frame[data-ready="true"][data-screen="setup"]').waitFor();
  await page.waitForTimeout(1000);
  await seedLocalWorkspace(page, localWorkspace());
  await page.reload();
  await page.locator('.frame[data-ready="true"][data-screen="workspace"]').waitFor();
  return page;
}

async function savedItems(page: Page): Promise<{ body: string; state: string; areaId: string | null; urgent: boolean; visibility: string }[]> {
  return page.evaluate(
    () =>
      new Promise((resolve, reject) => {
        const open = indexedDB.open('veltrin', 1);
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const read = open.result.transaction('kv', 'readonly').objectStore('kv').get('veltrin.store');
          read.onsuccess = () => resolve(JSON.parse(String(read.result)).items);
          read.onerror = () => reject(read.error);
        };
      }),
  );
}

test('a draft survives a reload; Send stores the item and the receipt says where it went', async (t) => {
  await withApp(t, async (app) => {
    const page = await openSeeded(app);
    await page.getByRole('button', { name: '+ Write something' }).click();
    const box = page.locator('[data-box="open"]');
    // With nothing written, Send says what is missing.
    await box.getByRole('button', { name: 'Send' }).click({ force: true });
    await box.getByText('Write something or attach a file first.').waitFor();
    await box.locator('textarea').fill('@bo can you check the fleet van service');
    await box.getByRole('checkbox', { name: 'Urgent' }).check();
    await box.locator('[data-box="draft-status"]', { hasText: 'Draft saved on this device' }).waitFor();
    // A word typed just before the page goes is written as it hides.
    await box.locator('textarea').press('End');
    await box.locator('textarea').pressSequentially(' today');
    await page.reload();
    await page.locator('.frame[data-ready="true"][data-screen="workspace"]').waitFor();

    await page.getByRole('button', { name: '+ Write something' }).click();
    assert.equal(await box.locator('textarea').inputValue(), '@bo can you check the fleet van service today');
    assert.equal(await box.getByRole('checkbox', { name: 'Urgent' }).isChecked(), true);

    // A long paste is kept whole; the count shows, and Send refuses instead of cutting it.
    const long = 'Fleet notes. '.repeat(770);
    await box.locator('textarea').fill(long);
    assert.equal((await box.locator('textarea').inputValue()).length, long.length);
    assert.equal(await box.locator('.character-count').textContent(), `${long.length} of 4000 characters`);
    await box.locator('textarea').press('Enter');
    await box.locator('[data-box="refusal"]', { hasText: 'Keep a request under 4000 characters.' }).waitFor();
    assert.equal(await box.locator('[data-box="receipt"]').count(), 0);
    assert.equal((await box.locator('textarea').inputValue()).length, long.length);
    await app.screenshot('box-too-long');
    await box.locator('textarea').fill('Fleet: the van needs a service before the next route');
    await box.getByRole('radio', { name: 'Tomorrow' }).click();
    await app.screenshot('box');
    await box.locator('textarea').press('Enter');

    await box.locator('[data-box="receipt"]').waitFor();
    await box.getByRole('button', { name: 'Close' }).and(page.locator(':enabled')).waitFor();
    await app.screenshot('receipt');
    const headline = (await box.locator('[data-box="headline"]').textContent()) ?? '';
    const items = await savedItems(page);
    const sent = items.find((item) => item.body === 'Fleet: the van needs a service before the next route');
    assert.ok(sent, 'the item is in the saved workspace');
    assert.equal(sent.urgent, true);
    assert.equal(sent.visibility, 'public');
    if (sent.areaId) assert.match(headline, /That’s yours|Sent|Routed/);
    else assert.equal(headline, 'Needs a subject');
    await box.getByRole('button', { name: 'Close' }).click();
    await page.getByRole('button', { name: '+ Write something' }).click();
    assert.equal(await box.locator('textarea').inputValue(), '', 'the draft is cleared once sent');
    assert.deepEqual(unexpectedErrors(app.errors), []);
  }, narrow);
});

test('files: one over 25 MiB refuses the whole choice; a file alone sends "Attached: {name}" and is stored with the item', async (t) => {
  await withApp(t, async (app) => {
    const page = await openSeeded(app);
    await page.getByRole('button', { name: '+ Write something' }).click();
    const box = page.locator('[data-box="open"]');
    const input = box.locator('input[type="file"]');
    const small = { name: 'report.pdf', mimeType: 'application/pdf', buffer: Buffer.from('%PDF-1.4 small') };
    await input.setInputFiles([small, { name: 'huge.bin', mimeType: 'application/octet-stream', buffer: Buffer.alloc(25 * 1024 * 1024 + 1) }]);
    await box.getByRole('alert').filter({ hasText: 'Choose files smaller than 25 MB.' }).waitFor();
    assert.equal(await box.locator('.box-files li').count(), 0, 'the smaller file chosen with it is refused too');

    await input.setInputFiles([small]);
    await box.getByRole('button', { name: 'Remove report.pdf' }).waitFor();
    await box.getByRole('button', { name: '1 file' }).waitFor();
    await box.getByRole('button', { name: 'Send' }).click();
    await box.locator('[data-box="receipt"]').waitFor();
    await box.getByRole('button', { name: 'Close' }).and(page.locator(':enabled')).waitFor();
    const stored = await page.evaluate(
      () =>
        new Promise<{ items: { id: string; body: string }[]; localFiles: { itemId: string; filename: string; id: string }[] }>((resolve, reject) => {
          const open = indexedDB.open('veltrin', 1);
          open.onerror = () => reject(open.error);
          open.onsuccess = () => {
            const read = open.result.transaction('kv', 'readonly').objectStore('kv').get('veltrin.store');
            read.onsuccess = () => resolve(JSON.parse(String(read.result)));
            read.onerror = () => reject(read.error);
          };
        }),
    );
    const sent = stored.items.find((item) => item.body === 'Attached: report.pdf');
    assert.ok(sent, 'the body names the file');
    const file = stored.localFiles.find((f) => f.itemId === sent.id);
    assert.equal(file?.filename, 'report.pdf');
    assert.match(file?.id ?? '', /^att_/);
    assert.deepEqual(unexpectedErrors(app.errors), []);
  }, narrow);
});
