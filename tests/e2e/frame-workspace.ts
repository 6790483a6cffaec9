// A saved local workspace for the frame's end-to-end runs: a company with
// two people, three subjects and a few items, written where the page keeps
// its local workspace (IndexedDB `veltrin`, store `kv`, key `veltrin.store`).
import type { Page } from 'playwright-core';

const day = 86_400_000;

export function localWorkspace(now = Date.now(), extraItems = 0): Record<string, unknown> {
  const at = (offset: number) => new Date(now + offset).toISOString();
  const person = (id: string, name: string, isAdmin: boolean) => ({
    id, companyId: 'local', name, email: `${id}@example.com`, role: null, isAdmin, deactivatedAt: null,
    membershipKind: 'member', joinedAt: at(-30 * day),
  });
  const area = (id: string, name: string, owner: string, parentId: string | null = null) => ({
    id, companyId: 'local', name, aliases: [], ownerId: owner, ownerIds: [owner], fallbackId: null, parentId,
    archivedAt: null,
  });
  const item = (id: string, body: string, areaId: string, owner: string, sender: string, offset: number) => ({
    id, companyId: 'local', visibility: 'public', type: 'request', body, senderId: sender, ownerId: owner,
    eligibleOwnerIds: [owner], areaId, fallbackOwnerId: null, state: 'open', dueAt: null, dueIsInferred: false,
    urgent: false, priority: 'normal', deliverAt: at(offset), deliveredAt: at(offset), closedAt: null, outcome: null,
    snoozedUntil: null, hasSnoozed: false, hasReopened: false, routingId: null, watcherIds: [], version: 1,
    createdAt: at(offset), updatedAt: at(offset),
  });
  const items = [
    item('i_invoice', 'Send the March invoice to the printer and check the totals before Friday.', 'a_books', 'p_ada', 'p_bo', -3 * day),
    item('i_van', 'The delivery van needs a service before the next route.', 'a_fleet', 'p_ada', 'p_bo', -2 * day),
    item('i_shelf', `${'The warehouse shelves in aisle four are loose and the labels have faded completely, '.repeat(2)}so the restock invoice could not be matched.`, 'a_fleet', 'p_bo', 'p_ada', -1 * day),
  ];
  for (let n = 0; n < extraItems; n += 1) {
    items.push(item(`i_bulk_${n}`, `Bulk request number ${n} about stock levels`, n % 2 ? 'a_books' : 'a_fleet', n % 3 ? 'p_bo' : 'p_ada', 'p_bo', -((n % 90) + 1) * 3_600_000));
  }
  return {
    apiOrigin: 'http://localhost:8080',
    version: 1,
    cursor: 0,
    companyName: 'Northwind Supplies',
    seenFirstRun: true,
    meId: 'p_ada',
    timezone: 'Europe/Stockholm',
    items,
    events: [],
    areas: [area('a_ops', 'Operations', 'p_ada'), area('a_fleet', 'Fleet', 'p_ada', 'a_ops'), area('a_books', 'Bookkeeping', 'p_ada')],
    people: [person('p_ada', 'Ada Lindqvist', true), person('p_bo', 'Bo Ekström', false)],
    pending: [],
    savedAt: at(0),
  };
}

/** Writes the document where the page's local workspace lives (the page must be open on the app's origin). */
export async function seedLocalWorkspace(page: Page, document: Record<string, unknown>): Promise<void> {
  await page.evaluate(async (text) => {
    await new Promise<void>((resolve, reject) => {
      const open = indexedDB.open('veltrin', 1);
      open.onupgradeneeded = () => {
        if (!open.result.objectStoreNames.contains('kv')) open.result.createObjectStore('kv');
      };
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const tx = open.result.transaction('kv', 'readwrite');
        tx.objectStore('kv').put(text, 'veltrin.store');
        tx.oncomplete = () => {
          open.result.close();
          resolve();
        };
        tx.onerror = () => reject(tx.error);
      };
    });
  }, JSON.stringify(document));
}

/** The saved local workspace as the page wrote it there (the page must be open on the app's origin); null before any save. */
export async function readSavedWorkspace<T>(page: Page): Promise<T | null> {
  const text = await page.evaluate(() => new Promise<string | null>((resolve, reject) => {
    const open = indexedDB.open('veltrin', 1);
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      if (!open.result.objectStoreNames.contains('kv')) return resolve(null);
      const read = open.result.transaction('kv', 'readonly').objectStore('kv').get('veltrin.store');
      read.onsuccess = () => resolve(typeof read.result === 'string' ? read.result : null);
      read.onerror = () => reject(read.error);
    };
  }));
  return text ? (JSON.parse(text) as T) : null;
}

/** Page errors other than the frame's one reachability check of the absent loopback service. */
export function unexpectedErrors(errors: string[]): string[] {
  return errors.filter((line) => !/localhost:8080\/health|ERR_CONNECTION_REFUSED/.test(line));
}
