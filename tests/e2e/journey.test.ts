// The routing journey in Chromium on a local workspace: on a wide window a
// sent request travels on the subjects map with its receipt docked beside it,
// and "Back" returns to where the person was; on a narrow one the receipt
// stays in the Box with its compact route. The founder's first Box offers
// examples that fill the field.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import type { Page } from 'playwright-core';
import { withApp, type AppSession } from './harness.ts';
import { localWorkspace, seedLocalWorkspace, unexpectedErrors } from './frame-workspace.ts';

const REQUEST = 'Fleet: the van needs a service before the next route';

/** The seeded company, with words on Fleet that the matcher is sure of. */
function workspace(): Record<string, unknown> {
  const doc = localWorkspace();
  const areas = doc.areas as { id: string; aliases: string[] }[];
  areas.find((area) => area.id === 'a_fleet')!.aliases = ['fleet', 'van', 'vans', 'vehicle', 'service'];
  return doc;
}

async function openSeeded(app: AppSession, before?: (page: Page) => Promise<void>): Promise<Page> {
  const { page } = app;
  await page.locator('.frame[data-ready="true"][data-screen="setup"]').waitFor();
  await page.waitForTimeout(1000);
  await seedLocalWorkspace(page, workspace());
  if (before) await before(page);
  await page.reload();
  await page.locator('.frame[data-ready="true"][data-screen="workspace"]').waitFor();
  return page;
}

async function send(page: Page, text: string): Promise<void> {
  await page.getByRole('button', { name: '+ Write something' }).click();
  const field = page.locator('[data-box="open"] textarea');
  await field.fill(text);
  await field.press('Enter');
}

test('at 1280 px a sent request travels on the map beside the docked receipt; Back returns to the queue', async (t) => {
  await withApp(
    t,
    async (app) => {
      const page = await openSeeded(app);
      assert.equal(await page.locator('main').getAttribute('data-destination'), 'queue');
      await send(page, REQUEST);

      const map = page.locator('[data-journey="map"]');
      await map.waitFor();
      await page.locator('[data-box="open"]').waitFor({ state: 'detached' });
      assert.equal(await page.locator('main').getAttribute('data-destination'), 'subjects');
      const card = page.getByRole('complementary', { name: 'Your message on its way' });
      await card.waitFor();
      await card.getByText(REQUEST).waitFor();
      // The whole tree is drawn, the dot lands on the subject the item was routed to.
      for (const name of ['Northwind Supplies', 'Operations', 'Fleet', 'Bookkeeping']) await map.getByText(name, { exact: true }).first().waitFor();
      await map.locator('.journey-dot[data-landed="true"]').waitFor({ timeout: 5000 });
      assert.equal(await map.locator('.journey-dot').getAttribute('data-dot-at'), 'a_fleet');
      assert.equal(await map.locator('.tree-edges path.lit').count(), 2, 'root to Operations, Operations to Fleet');
      assert.equal(await card.locator('[data-box="headline"]').textContent(), 'That’s yours. It’s in your queue.');
      // The company's name fits its root node: nothing is cut.
      assert.equal(await map.locator('.tree-node.root strong').evaluate((name) =>
        name.scrollWidth <= name.clientWidth && name.scrollHeight <= name.clientHeight + 1), true);
      await app.screenshot('journey');

      // A reload during the trip shows it again, so the person still sees where the message went.
      await page.reload();
      await page.locator('.frame[data-ready="true"][data-screen="workspace"]').waitFor();
      await card.getByText(REQUEST).waitFor();
      await map.locator('.journey-dot[data-landed="true"]').waitFor({ timeout: 5000 });
      await app.screenshot('journey-after-reload');

      await card.getByRole('button', { name: 'Back' }).and(page.locator(':enabled')).click();
      await map.waitFor({ state: 'detached' });
      assert.equal(await page.locator('main').getAttribute('data-destination'), 'queue');

      // Any other destination ends a journey too.
      await send(page, 'Fleet: book the vans for their winter tyres');
      await map.waitFor();
      await page.locator('.rail [data-nav="archive"]').click();
      await map.waitFor({ state: 'detached' });

      // A request nothing fits is held: the docked receipt offers the subject choice, and choosing sends it on.
      await send(page, 'Zebra quilts for the lobby sofa');
      await map.waitFor();
      await card.locator('[data-box="headline"]', { hasText: 'Needs a subject' }).waitFor();
      await card.getByRole('button', { name: 'Choose subject' }).click();
      await app.screenshot('journey-held-choice');
      await card.getByRole('button', { name: /^Bookkeeping/ }).first().click();
      await map.locator('.journey-dot[data-landed="true"]').waitFor({ timeout: 5000 });
      assert.equal(await map.locator('.journey-dot').getAttribute('data-dot-at'), 'a_books');
      assert.deepEqual(unexpectedErrors(app.errors), []);
    },
    { viewport: { width: 1280, height: 820 } },
  );
});

test('at 700 px no journey starts: the receipt stays in the Box with its compact route', async (t) => {
  await withApp(
    t,
    async (app) => {
      const page = await openSeeded(app);
      await send(page, REQUEST);
      const receipt = page.locator('[data-box="open"] [data-box="receipt"]');
      await receipt.waitFor();
      const route = receipt.locator('[data-box="route"] li');
      await route.nth(2).waitFor();
      assert.deepEqual(
        (await route.locator('.compact-route-name').allTextContents()).slice(1),
        ['Operations', 'Fleet'],
      );
      assert.equal(await page.locator('[data-journey="map"]').count(), 0);
      assert.equal(await receipt.locator('[data-box="receipt-status"]').textContent(), 'Local preview · routed on this device');
      await app.screenshot('receipt-narrow');
      await receipt.getByRole('button', { name: 'Close' }).and(page.locator(':enabled')).click();
      await page.locator('[data-box="open"]').waitFor({ state: 'detached' });
      assert.equal(await page.locator('main').getAttribute('data-destination'), 'queue');
      assert.deepEqual(unexpectedErrors(app.errors), []);
    },
    { viewport: { width: 700, height: 820 } },
  );
});

test('the founder’s first Box offers examples that fill the field; Do this later ends the first request', async (t) => {
  const examples = ['Ask the carrier why the Malmö parcels are late', 'Check the stock of winter tyres', 'Book the van service'];
  await withApp(t, async (app) => {
    const page = await openSeeded(app, async (p) => {
      await p.evaluate((list) => {
        sessionStorage.setItem('veltrin.first-request', 'p_ada');
        sessionStorage.setItem('veltrin.first-request-examples', JSON.stringify(list));
      }, examples);
    });
    await page.getByRole('button', { name: '+ Write something' }).click();
    const box = page.locator('[data-box="open"]');
    await box.getByText('Step 2 of 2').waitFor();
    await box.getByRole('heading', { name: 'Write your first request' }).waitFor();
    await box.getByText('Or start with one of these').waitFor();
    assert.equal(await box.locator('.box-example').count(), 3);
    assert.equal(await box.getByRole('combobox').count(), 0, 'the first request keeps the next window');

    await box.getByRole('button', { name: examples[1]! }).click();
    const field = box.locator('textarea');
    assert.equal(await field.inputValue(), examples[1]);
    await page.waitForFunction(() => {
      const area = document.querySelector<HTMLTextAreaElement>('[data-box="open"] textarea');
      return area !== null && document.activeElement === area && area.selectionStart === area.value.length && area.selectionEnd === area.value.length;
    });
    await box.locator('[data-box="examples"]').waitFor({ state: 'detached' });
    await app.screenshot('first-request');

    await box.getByRole('button', { name: 'Discard draft' }).click();
    await box.getByRole('button', { name: 'Do this later' }).click();
    await box.waitFor({ state: 'detached' });
    assert.equal(await page.evaluate(() => sessionStorage.getItem('veltrin.first-request-examples')), null);
    await page.getByRole('button', { name: '+ Write something' }).click();
    await page.locator('[data-box="open"] textarea').waitFor();
    assert.equal(await page.locator('[data-box="first-request"]').count(), 0, 'the first-request state has ended');
    assert.deepEqual(unexpectedErrors(app.errors), []);
  });
});
