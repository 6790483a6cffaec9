// Files attached in the Box: read and encoded on this device, kept in the
// draft, and stored with the item once it is sent.
import { copy } from '../../copy/index.ts';
import type { PageStore } from '../../state/index.ts';

/** What a server that names no limit takes, and the local workspace always. */
export const DEFAULT_MAX_BYTES = 25 * 1024 * 1024;

export type DraftFile = { filename: string; contentType: string; base64: string; id?: string };

export function maxBytesOf(store: PageStore): number {
  const { attachmentCapability } = store.visible<{ attachmentCapability?: { maxBytes?: number | null } | null }>(['attachmentCapability']);
  const named = attachmentCapability?.maxBytes;
  return typeof named === 'number' && named > 0 ? named : DEFAULT_MAX_BYTES;
}

/** The refusal of a whole choice when one file is over the limit, or null. */
export function sizeRefusal(files: readonly { size: number }[], maxBytes: number): string | null {
  if (!files.some((file) => file.size > maxBytes)) return null;
  return copy.box.tooLarge(Math.floor(maxBytes / (1024 * 1024)));
}

function readBase64(file: File): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => {
      const url = String(reader.result);
      resolve(url.slice(url.indexOf(',') + 1));
    };
    reader.onerror = () => reject(reader.error ?? new Error('unreadable'));
    reader.readAsDataURL(file);
  });
}

export async function encodeFiles(files: readonly File[]): Promise<DraftFile[]> {
  const out: DraftFile[] = [];
  for (const file of files) {
    out.push({ filename: file.name, contentType: file.type || 'application/octet-stream', base64: await readBase64(file) });
  }
  return out;
}

/** The body sent when there are files but no text. */
export function filesOnlyBody(files: readonly DraftFile[], max: number): string {
  return copy.box.attachedBody(files.map((file) => file.filename).join(', ')).slice(0, max);
}
