// The shell's session vault: one short text per namespace in the operating
// system's credential vault. A locked or refused vault answers with the
// shell's own sentence, never with null, so it is never taken for a
// signed-out device.
import { invoke } from '../platform/index.ts';

export interface SessionVault {
  read(namespace: string): Promise<string | null>;
  write(namespace: string, value: string): Promise<void>;
  delete(namespace: string): Promise<void>;
}

export function shellVault(): SessionVault {
  return {
    async read(namespace) {
      const value = await invoke<string | null>('secure_session_read', { namespace });
      return typeof value === 'string' ? value : null;
    },
    async write(namespace, value) {
      await invoke('secure_session_write', { namespace, value });
    },
    async delete(namespace) {
      await invoke('secure_session_delete', { namespace });
    },
  };
}
