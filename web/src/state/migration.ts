// Moving saved data from an older plain copy into secure storage without ever
// losing either: the older copy is removed only after the secure copy has
// been read back and found identical. The session store uses the same steps.
import { validStore } from './persistence.ts';

export const migrationSentences = {
  secureUnreadable: 'Secure saved data is unreadable. Your data has been preserved.',
  legacyIncompatible: 'Older saved data needs a compatible Veltrin version. Your data has been preserved.',
  twoCopies: 'Two different saved copies were found. Both have been preserved; contact support before continuing.',
  unconfirmed: 'Secure storage could not confirm the saved copy. Your original data has been preserved.',
  filesUnreadable:
    'Saved work could not be read. The files have been preserved. Restart Veltrin or contact support before changing them.',
} as const;

export interface SecureMigration {
  secureRead(): Promise<string | null>;
  secureWrite(value: string): Promise<void>;
  legacyRead(): Promise<string | null>;
  legacyRemove(): Promise<void>;
  valid(value: string): boolean;
}

/** The secure value after taking over a legacy copy when there is one; throws a sentence and removes nothing on doubt. */
export async function migrateSecureValue(m: SecureMigration): Promise<string | null> {
  // A failing secure read fails the whole step: a locked vault never falls back to plain text.
  const secure = await m.secureRead();
  const legacy = await m.legacyRead();
  if (secure !== null && !m.valid(secure)) throw new Error(migrationSentences.secureUnreadable);
  if (legacy === null) return secure;
  if (!m.valid(legacy)) throw new Error(migrationSentences.legacyIncompatible);
  if (secure !== null && secure !== legacy) throw new Error(migrationSentences.twoCopies);
  if (secure === null) await m.secureWrite(legacy);
  if ((await m.secureRead()) !== legacy) throw new Error(migrationSentences.unconfirmed);
  await m.legacyRemove();
  return legacy;
}

/** The plain files an older version kept the workspace in, in the order they are trusted. */
export const LEGACY_FILES = ['store.json', 'store.json.tmp', 'store.json.bak'] as const;
/** What a confirmed migration removes. */
export const LEGACY_REMOVALS = ['store.json.bak.tmp', 'store.json.bak', 'store.json.tmp', 'store.json'] as const;

/**
 * Among the older plain files, the valid one saved last (a missing or
 * unparsable `savedAt` counts as 0; on equal times the earlier file wins);
 * null when none exists; throws when files exist but none is valid.
 */
export async function recoverStore(readFile: (name: string) => Promise<string | null>): Promise<string | null> {
  let best: { text: string; savedAt: number } | null = null;
  let found = false;
  for (const name of LEGACY_FILES) {
    const text = await readFile(name);
    if (text === null) continue;
    found = true;
    if (!validStore(text)) continue;
    const savedAt = Date.parse(String((JSON.parse(text) as { savedAt?: unknown }).savedAt));
    const at = Number.isNaN(savedAt) ? 0 : savedAt;
    if (!best || at > best.savedAt) best = { text, savedAt: at };
  }
  if (found && !best) throw new Error(migrationSentences.filesUnreadable);
  return best?.text ?? null;
}
