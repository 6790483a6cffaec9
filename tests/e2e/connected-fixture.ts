// A seeded company for the connected-mode tests: the service's seeding
// command creates it from service/seed/example-company.json in a fresh
// database and writes one session token per person; the tests sign in as the
// first person with that token.
import { execFile } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { repositoryRoot, serviceBinary } from './harness.ts';

export const seedFile = join(repositoryRoot, 'service', 'seed', 'example-company.json');

export interface SeededSession {
  token: string;
  companyId: string;
  personId: string;
  expiresAt: string;
}

export interface SeededCompany {
  dbPath: string;
  /** The first person's token file, as ./run --connected uses it. */
  tokensPath: string;
  /** Person id to session token. */
  tokens: Record<string, string>;
  /** The first of the seed file's people, whom ./run --connected signs in. */
  firstToken: string;
  /** What the seed file names: the company and its subjects and people. */
  seed: { name: string; subjects: string[]; people: string[] };
  remove(): void;
}

function namesOf(list: unknown): string[] {
  return Array.isArray(list) ? list.map((entry) => (entry as { name?: unknown }).name).filter((n): n is string => typeof n === 'string') : [];
}

export async function seedCompany(): Promise<SeededCompany> {
  const dir = mkdtempSync(join(tmpdir(), 'veltrin-e2e-seed-'));
  const dbPath = join(dir, 'veltrin.sqlite3');
  const tokensPath = join(dir, 'tokens.json');
  await new Promise<void>((resolve, reject) =>
    execFile(serviceBinary, ['--db', dbPath, '--seed', seedFile, '--tokens', tokensPath], { timeout: 30_000 }, (error, _out, err) =>
      error ? reject(new Error(`seeding failed: ${err || error.message}`)) : resolve()),
  );
  const raw = JSON.parse(readFileSync(seedFile, 'utf8')) as Record<string, unknown>;
  const company = (raw.company ?? raw) as Record<string, unknown>;
  const tokens = JSON.parse(readFileSync(tokensPath, 'utf8')) as Record<string, string>;
  const people = (raw.people ?? company.people) as { id?: string }[];
  return {
    dbPath,
    tokensPath,
    tokens,
    firstToken: tokens[people[0]?.id ?? '']!,
    seed: {
      name: String(company.name ?? raw.name ?? ''),
      subjects: namesOf(raw.areas ?? raw.subjects ?? company.areas ?? company.subjects),
      people: namesOf(raw.people ?? company.people),
    },
    remove: () => rmSync(dir, { recursive: true, force: true }),
  };
}

/** The whole session of a token, as the service reports it. */
export async function sessionOf(serviceUrl: string, token: string): Promise<SeededSession> {
  const answer = await fetch(`${serviceUrl}/auth/session`, { headers: { authorization: `Bearer ${token}` } });
  if (!answer.ok) throw new Error(`GET /auth/session answered ${answer.status}`);
  const s = (await answer.json()) as SeededSession;
  return { token, companyId: s.companyId, personId: s.personId, expiresAt: typeof s.expiresAt === 'string' ? s.expiresAt : '' };
}

/** Ends a session on the service, as signing out elsewhere would. */
export async function revoke(serviceUrl: string, token: string): Promise<void> {
  const answer = await fetch(`${serviceUrl}/auth/signout`, { method: 'POST', headers: { authorization: `Bearer ${token}` } });
  if (!answer.ok) throw new Error(`POST /auth/signout answered ${answer.status}`);
}

export const expiredSentence = 'Your sign-in expired. Your unsent work is saved on this device.';
