// The plain files an older desktop version kept the workspace in, read from
// the application's data folder through the shell's file facility. Only the
// persistence layer's migration uses them: it removes them once the secure
// copy has been read back and found identical.
import { inShell, invoke } from './bridge.ts';

export interface LegacyFiles {
  /** The file's text, or null when it does not exist. */
  read(name: string): Promise<string | null>;
  /** Removes the file when it exists. */
  remove(name: string): Promise<void>;
}

/** The older files in the desktop shell; null in a plain browser, which never had them. */
export function legacyStoreFiles(): LegacyFiles | null {
  if (!inShell()) return null;
  let folder: Promise<string> | null = null;
  const pathOf = async (name: string) => {
    folder ??= invoke<string>('path:app_data_dir');
    return `${await folder}/${name}`;
  };
  return {
    async read(name) {
      const path = await pathOf(name);
      if (!(await invoke<boolean>('fs:exists', { path }))) return null;
      return invoke<string>('fs:read_text_file', { path });
    },
    async remove(name) {
      const path = await pathOf(name);
      if (await invoke<boolean>('fs:exists', { path })) await invoke('fs:remove', { path });
    },
  };
}
