// The store and its saved copy (see store.ts and persistence.ts).
export { PageStore, type Revisions } from './store.ts';
export {
  Persistence,
  guardDrafts,
  flushDraftsWhenLeaving,
  mayMigrateWorkspace,
  validStore,
  workspaceScope,
  sentences as storageSentences,
  STORAGE_ERROR_EVENT,
  STORAGE_RECOVERED_EVENT,
  STORAGE_STATUS_EVENT,
  type Session,
  type StorageStatus,
  type WorkspaceScope,
} from './persistence.ts';
export { defaultBackend, indexedDbBackend, shellBackend, type Location, type StorageBackend } from './backend.ts';
export { migrateSecureValue, migrationSentences, recoverStore, type SecureMigration } from './migration.ts';
export { SAVING_SHOWN_AFTER_MS, watchDisplayedStatus } from './displayed-status.ts';
