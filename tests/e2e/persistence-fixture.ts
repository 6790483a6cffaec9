// Shared by the persistence tests: the bundled test page (persistence-page.ts)
// and the small workspace they save.
import { createRequire } from 'node:module';
import { resolve } from 'node:path';
import type * as Esbuild from 'esbuild';
import { repositoryRoot } from './harness.ts';

const requireFromWeb = createRequire(resolve(repositoryRoot, 'web', 'package.json'));
const esbuild = requireFromWeb('esbuild') as typeof Esbuild;

/** The test page as one script: a module for a browser page, or an IIFE to inject into the app. */
export async function pageScript(format: 'esm' | 'iife'): Promise<string> {
  const built = await esbuild.build({
    entryPoints: [resolve(import.meta.dirname, 'persistence-page.ts')],
    bundle: true,
    format,
    target: 'es2022',
    write: false,
  });
  return built.outputFiles[0]!.text;
}

const at = new Date().toISOString();

export const people = [
  { id: 'p_me', companyId: 'c_1', name: 'Me', email: 'me@example.com', role: null, isAdmin: false, deactivatedAt: null },
];

export const areas = [
  { id: 'a_1', companyId: 'c_1', name: 'Printers', aliases: [], ownerId: 'p_me', ownerIds: ['p_me'], fallbackId: null, archivedAt: null },
];

export function item(id: string, body: string) {
  return {
    id, companyId: 'c_1', type: 'request', body, senderId: 'p_me', ownerId: null, areaId: 'a_1', fallbackOwnerId: null,
    state: 'open', dueAt: null, dueIsInferred: false, urgent: false, deliverAt: at, deliveredAt: null, closedAt: null,
    outcome: null, snoozedUntil: null, hasSnoozed: false, hasReopened: false, routingId: null, watcherIds: [], version: 1,
    createdAt: at, updatedAt: at,
  };
}
