// The frame in Chromium on a local workspace: the whole-window screen, the
// rail and its badge, navigation kept across a reload, search, the one
// overlay with Escape, the focus rules of stacked dialogs, the app-wide keys
// and a language switch that redraws the frame.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import type { Page } from 'playwright-core';
import { withApp, type AppSession } from './harness.ts';
import { localWorkspace, seedLocalWorkspace, unexpectedErrors } from './frame-workspace.ts';

async function openSeeded(app: AppSession): Promise<Page> {
  const { page } = app;
  await page.locator('.frame[data-ready="true"][data-screen="setup"]').waitFor();
  await app.screenshot('setup');
  // Let the first (empty) autosave land before the saved workspace goes in.
  await page.waitForTimeout(1000);
  await seedLocalWorkspace(page, localWorkspace());
  await page.reload();
  await page.locator('.frame[data-ready="true"][data-screen="workspace"]').waitFor();
  return page;
}

const focused = (page: Page) =>
  page.evaluate(() => {
    const active = document.activeElement;
    return active ? `${active.tagName.toLowerCase()}:${active.textContent?.trim() ?? ''}` : '';
  });

test('a fresh workspace starts on the setup seam; a saved one opens the frame and keeps its place', async (t) => {
  await withApp(t, async (app) => {
    const page = await openSeeded(app);
    const rail = page.getByRole('navigation', { name: 'Workspace' });
    const queueRow = rail.getByRole('button', { name: /My queue/ });
    assert.equal(await queueRow.getAttribute('aria-current'), 'page');
    assert.equal(await rail.locator('.badge').textContent(), '2');
    assert.equal(await rail.locator('.badge').getAttribute('aria-label'), '2 open');
    await page.getByRole('heading', { name: /My queue/ }).waitFor();
    await app.screenshot('frame');

    // Emoji draw in colour with the page's own fonts, not as boxes or in grey.
    const colourEmoji = await page.evaluate(() => {
      const canvas = document.createElement('canvas');
      canvas.width = canvas.height = 48;
      const pen = canvas.getContext('2d')!;
      pen.font = `36px ${getComputedStyle(document.body).fontFamily}`;
      pen.fillText('\u{1F69A}', 2, 40);
      const pixels = pen.getImageData(0, 0, 48, 48).data;
      for (let at = 0; at < pixels.length; at += 4) {
        const [red, green, blue, alpha] = [pixels[at]!, pixels[at + 1]!, pixels[at + 2]!, pixels[at + 3]!];
        if (alpha > 0 && Math.max(red, green, blue) - Math.min(red, green, blue) > 60) return true;
      }
      return false;
    });
    assert.equal(colourEmoji, true, 'a colour emoji font is in the page’s fonts');

    await rail.getByRole('button', { name: 'Archive' }).click();
    assert.equal(await page.locator('main').getAttribute('data-destination'), 'archive');
    await page.reload();
    await page.locator('.frame[data-screen="workspace"]').waitFor();
    assert.equal(await page.locator('main').getAttribute('data-destination'), 'archive', 'reloading keeps the place');
    assert.equal(await rail.getByRole('button', { name: 'Archive' }).getAttribute('aria-current'), 'page');

    // The mark goes home.
    await page.getByRole('button', { name: 'Go to your queue' }).click();
    assert.equal(await page.locator('main').getAttribute('data-destination'), 'queue');
    assert.deepEqual(unexpectedErrors(app.errors), []);
  });
});

test('search finds posts by text and subject, opens one over the results, and Escape closes overlay then item', async (t) => {
  await withApp(t, async (app) => {
    const page = await openSeeded(app);
    const field = page.getByRole('combobox', { name: 'Search anything' });
    await page.keyboard.press('Control+KeyK');
    assert.equal(await page.evaluate(() => document.activeElement?.getAttribute('type')), 'search');
    await field.fill('invoice');
    await page.getByRole('option', { name: /Send the March invoice/ }).waitFor();
    const late = page.getByRole('option', { name: /restock invoice/ });
    assert.match((await late.textContent()) ?? '', /^…/, 'a late match is cut with an ellipsis');
    await page.getByRole('option', { name: /Show all results/ }).waitFor();
    await app.screenshot('search-popover');

    // Newest first: the arrows wrap around and come back to the first post.
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('Enter');
    await page.getByRole('button', { name: 'Back to search' }).waitFor();
    assert.match((await page.locator('.item-body').textContent()) ?? '', /restock invoice/);

    // One overlay at a time; Escape closes it first, the item on a second press.
    await page.getByRole('button', { name: '+ Write something' }).click();
    const box = page.locator('[data-box="open"]');
    await box.waitFor();
    await page.keyboard.type('Is ? or M typed here?');
    assert.equal(await box.locator('textarea').inputValue(), 'Is ? or M typed here?');
    await page.keyboard.press('Escape');
    await box.waitFor({ state: 'detached' });
    assert.equal(await page.getByRole('button', { name: 'Back to search' }).count(), 1);
    await page.keyboard.press('Escape');
    await page.getByRole('heading', { name: 'Results for “invoice”' }).waitFor();

    // The Box keeps its text; Ctrl+Space opens it from anywhere in the window.
    await page.locator('main').click();
    await page.keyboard.press('Control+Space');
    assert.equal(await page.locator('[data-box="open"] textarea').inputValue(), 'Is ? or M typed here?');
    await page.keyboard.press('Escape');

    // M opens the ownership directory: the subjects pane.
    await page.locator('main').click();
    await page.keyboard.press('m');
    assert.equal(await page.locator('main').getAttribute('data-destination'), 'subjects');
    assert.deepEqual(unexpectedErrors(app.errors), []);
  });
});

test('stacked dialogs: the topmost is modal, Tab cycles inside it, closing returns focus to its opener', async (t) => {
  await withApp(t, async (app) => {
    const page = await openSeeded(app);
    const helpButton = page.getByRole('button', { name: 'How Veltrin works' });
    await helpButton.click();
    await page.getByRole('dialog', { name: 'How Veltrin works' }).waitFor();
    // Found by its mark, not its role: while covered it is hidden from assistive technology.
    const sheet = page.locator('[data-overlay="shortcuts"]');
    assert.equal(await sheet.getAttribute('aria-modal'), 'true');
    assert.equal(await page.evaluate(() => !!document.activeElement?.closest('[role="dialog"]')), true, 'focus moved into the sheet');
    await app.screenshot('help-sheet');

    // Open a second dialog from a control inside the first.
    const tryIt = sheet.getByRole('button', { name: 'Try it' }).first();
    await tryIt.focus();
    await page.evaluate(() => {
      const top = document.createElement('div');
      top.setAttribute('role', 'dialog');
      top.setAttribute('aria-label', 'Confirm');
      top.id = 'stacked';
      top.innerHTML = '<button type="button">First</button><button type="button">Second</button>';
      document.body.append(top);
    });
    await page.waitForFunction(() => document.activeElement?.textContent === 'First');
    assert.equal(await sheet.getAttribute('aria-hidden'), 'true');
    assert.equal(await sheet.getAttribute('inert'), '');
    assert.equal(await page.locator('#stacked').getAttribute('aria-modal'), 'true');

    await page.keyboard.press('Tab');
    assert.equal(await focused(page), 'button:Second');
    await page.keyboard.press('Tab');
    assert.equal(await focused(page), 'button:First', 'Tab cycles inside the topmost dialog');
    await page.keyboard.press('Shift+Tab');
    assert.equal(await focused(page), 'button:Second');

    await page.evaluate(() => document.getElementById('stacked')!.remove());
    await page.waitForFunction(() => document.activeElement?.textContent === 'Try it');
    assert.equal(await sheet.getAttribute('aria-modal'), 'true');
    assert.equal(await sheet.getAttribute('aria-hidden'), null);

    // Tab stays inside the sheet.
    const count = await sheet.locator('button, a[href], summary').count();
    for (let n = 0; n < count + 1; n += 1) await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => !!document.activeElement?.closest('[data-overlay="shortcuts"]')), true);

    await page.keyboard.press('Escape');
    await sheet.waitFor({ state: 'detached' });
    assert.equal(await page.evaluate(() => document.activeElement?.getAttribute('aria-label')), 'How Veltrin works',
      'focus returned to the button that opened the sheet');
    assert.deepEqual(unexpectedErrors(app.errors), []);
  });
});

test('switching the language redraws the frame in place and is kept', async (t) => {
  await withApp(t, async (app) => {
    const page = await openSeeded(app);
    await page.evaluate(() => ((window as unknown as { sameDocument: boolean }).sameDocument = true));
    await page.keyboard.press('Control+Comma');
    const settings = page.getByRole('dialog', { name: 'Settings' });
    await settings.getByRole('combobox', { name: 'Language' }).selectOption('de');
    const rail = page.getByRole('navigation', { name: 'Arbeitsbereich' });
    await rail.getByRole('button', { name: /Mein Eingang/ }).waitFor();
    assert.equal(await page.evaluate(() => (window as unknown as { sameDocument?: boolean }).sameDocument), true);
    await page.reload();
    await page.getByRole('navigation', { name: 'Arbeitsbereich' }).waitFor();
    assert.equal(await page.locator('html').getAttribute('lang'), 'de');
    await app.screenshot('frame-de');

    // At 390 px the search keeps a usable width, "+ Etwas schreiben" stays on one line and the rail cuts no name.
    await page.setViewportSize({ width: 390, height: 844 });
    await page.getByRole('navigation', { name: 'Arbeitsbereich' }).getByRole('button', { name: 'Archiv' }).waitFor();
    const narrow = await page.evaluate(() => {
      const search = document.querySelector<HTMLElement>('.search input')!.getBoundingClientRect();
      const write = [...document.querySelectorAll<HTMLElement>('.top-bar button')].find((b) => b.textContent?.includes('Etwas schreiben'))!;
      const cut = [...document.querySelectorAll<HTMLElement>('.rail-row')].filter((row) => row.scrollWidth > row.clientWidth + 1);
      const title = document.querySelector<HTMLElement>('.queue-title')!.getBoundingClientRect();
      return { searchWidth: search.width, writeHeight: write.getBoundingClientRect().height, cut: cut.map((row) => row.textContent), titleWidth: title.width };
    });
    assert.ok(narrow.searchWidth > 200, `the search is ${narrow.searchWidth} px wide`);
    assert.ok(narrow.writeHeight < 44, `the write button is ${narrow.writeHeight} px high: one line`);
    assert.deepEqual(narrow.cut, []);
    assert.ok(narrow.titleWidth > 250, `a row's title has ${narrow.titleWidth} px`);
    await app.screenshot('frame-de-390');
    assert.deepEqual(unexpectedErrors(app.errors), []);
  }, { locale: 'en-US' });
});
