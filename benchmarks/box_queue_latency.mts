// Input latency of the page in Chromium on a local workspace of 5,000 items:
// (a) a key press in the Box's field until the next paint, and (b) "Done" on a
// queue row (its key, D) until the list without that row is painted. Each is
// measured over many runs next to the same page on a workspace without the
// bulk (the Box: no items at all; the queue: only the rows that get finished).
// Prints one line per figure: `name: value unit (baseline: value unit, ratio x)`.
import type { Page } from 'playwright-core';
import { openApp } from '../tests/e2e/harness.ts';
import { localWorkspace, seedLocalWorkspace } from '../tests/e2e/frame-workspace.ts';

const runs = Math.max(50, Number(process.env.VELTRIN_BENCH_RUNS ?? 60));
const bulk = 5000;

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid]! : (sorted[mid - 1]! + sorted[mid]!) / 2;
}

/** A workspace of `items` items in all (the three seeded ones included, at least those). */
function workspaceOf(items: number): Record<string, unknown> {
  const doc = localWorkspace(Date.now(), Math.max(0, items - 3));
  if (items === 0) doc.items = [];
  return doc;
}

async function openOn(doc: Record<string, unknown>, name: string): Promise<{ page: Page; close(): Promise<void> }> {
  const app = await openApp({ name, viewport: { width: 1200, height: 820 } });
  try {
    const { page } = app;
    // The queue's finishing motion is a designed pause, not work: measure without it.
    await page.emulateMedia({ reducedMotion: 'reduce' });
    await page.locator('.frame[data-ready="true"][data-screen="setup"]').waitFor({ timeout: 30_000 });
    await page.waitForTimeout(1000);
    await seedLocalWorkspace(page, doc);
    await page.reload();
    await page.locator('.frame[data-ready="true"][data-screen="workspace"]').waitFor({ timeout: 60_000 });
    return { page, close: () => app.close() };
  } catch (error) {
    await app.close();
    throw error;
  }
}

// Installed in the page: from an event's own time stamp to the moment after
// the first paint in which `ready()` holds (a task posted from the frame's
// animation callback runs once that frame is painted).
// (Given as text: the test runner's compiler would wrap named functions in a helper the page lacks.)
const PROBE = `
  window.__times = [];
  window.__start = 0;
  window.__probe = function afterPaint(ready) {
    requestAnimationFrame(function () {
      var channel = new MessageChannel();
      channel.port1.onmessage = function () {
        if (ready()) window.__times.push(performance.now() - window.__start);
        else afterPaint(ready);
      };
      channel.port2.postMessage(0);
    });
  };
`;

async function installProbe(page: Page): Promise<void> {
  await page.evaluate(PROBE);
}

async function keyPresses(page: Page): Promise<number[]> {
  await page.getByRole('button', { name: '+ Write something' }).click();
  const field = page.locator('[data-box="open"] textarea');
  await field.waitFor();
  await installProbe(page);
  await page.evaluate(`
    (function () {
      var area = document.querySelector('[data-box="open"] textarea');
      area.addEventListener('keydown', function (event) {
        window.__start = event.timeStamp;
        var before = area.value.length;
        window.__probe(function () { return area.value.length > before; });
      }, true);
    })();
  `);
  for (let n = 0; n < runs + 5; n += 1) {
    await page.keyboard.press('a');
    await page.waitForFunction((count) => (window as unknown as { __times: number[] }).__times.length >= count, n + 1);
    await page.waitForTimeout(20);
  }
  const times = await page.evaluate(() => (window as unknown as { __times: number[] }).__times);
  return times.slice(5);  // the first presses warm the page up
}

async function finishes(page: Page): Promise<number[]> {
  const pane = page.locator('main');
  await pane.locator('.queue-row .queue-open').first().waitFor();
  await installProbe(page);
  await page.evaluate(`
    document.addEventListener('keydown', function (event) {
      if (event.key !== 'd') return;
      var focused = document.activeElement;
      var row = focused && focused.closest('.queue-row');
      var id = row && row.getAttribute('data-item-id');
      if (!id) return;
      window.__start = event.timeStamp;
      window.__probe(function () { return document.querySelector('.queue-row[data-item-id="' + CSS.escape(id) + '"]') === null; });
    }, true);
  `);
  for (let n = 0; n < runs + 3; n += 1) {
    await pane.locator('.queue-row .queue-open').first().focus();
    await page.keyboard.press('d');
    await page.waitForFunction((count) => (window as unknown as { __times: number[] }).__times.length >= count, n + 1, { timeout: 10_000 });
    await page.waitForTimeout(30);
  }
  const times = await page.evaluate(() => (window as unknown as { __times: number[] }).__times);
  return times.slice(3);
}

async function measure(doc: Record<string, unknown>, name: string, what: { key: boolean; done: boolean }): Promise<{ key: number; done: number }> {
  const session = await openOn(doc, name);
  try {
    const done = what.done ? median(await finishes(session.page)) : 0;
    if (what.done && what.key) {
      await session.page.reload();
      await session.page.locator('.frame[data-ready="true"][data-screen="workspace"]').waitFor({ timeout: 60_000 });
    }
    const key = what.key ? median(await keyPresses(session.page)) : 0;
    return { key, done };
  } finally {
    await session.close();
  }
}

function line(name: string, value: number, base: number): string {
  const ratio = base > 0 ? value / base : 0;
  return `${name}: ${value.toFixed(1)} ms (baseline: ${base.toFixed(1)} ms, ratio ${ratio.toFixed(2)} x)`;
}

// The Box's baseline has no items; the queue's has only the rows the runs finish
// (every third seeded item is the person's own).
const emptyBox = await measure(workspaceOf(0), 'bench-box-empty', { key: true, done: false }).then((m) => m.key);
const fewRows = await measure(workspaceOf(3 * (runs + 6)), 'bench-queue-few', { key: false, done: true }).then((m) => m.done);
const full = await measure(workspaceOf(bulk), 'bench-box-queue-5000', { key: true, done: true });
console.log(line(`Box key press to next paint, ${bulk} items (median of ${runs})`, full.key, emptyBox));
console.log(line(`queue Done to updated list, ${bulk} items (median of ${runs})`, full.done, fewRows));
