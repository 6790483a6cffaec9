// The facilities the core imports from the page (module "veltrin"): zones,
// collation, normalisation, lower-casing, domain names and secure random
// bytes, served by the web view's Intl, String, URL and crypto. Natively ICU serves the same calls.

const zoneFormats = new Map<string, Intl.DateTimeFormat | null>();

function zoneFormat(zone: string): Intl.DateTimeFormat | null {
  let format = zoneFormats.get(zone);
  if (format === undefined) {
    try {
      format = new Intl.DateTimeFormat('en-US', {
        timeZone: zone,
        hourCycle: 'h23',
        year: 'numeric', month: '2-digit', day: '2-digit',
        hour: '2-digit', minute: '2-digit', second: '2-digit',
        era: 'short',
      });
    } catch {
      format = null;
    }
    zoneFormats.set(zone, format);
  }
  return format;
}

interface WallClock { year: number; month: number; day: number; hour: number; minute: number; second: number }

function wallClock(format: Intl.DateTimeFormat, instantMs: number): WallClock {
  const parts: Record<string, string> = {};
  for (const part of format.formatToParts(new Date(instantMs))) parts[part.type] = part.value;
  let year = Number(parts.year);
  if (parts.era === 'BC' || parts.era === 'B') year = 1 - year;
  return {
    year,
    month: Number(parts.month),
    day: Number(parts.day),
    hour: Number(parts.hour) % 24,
    minute: Number(parts.minute),
    second: Number(parts.second),
  };
}

/** Offset of `zone` from UTC at `instantMs` (whole seconds), or null for an unknown zone. */
export function zoneOffsetMs(zone: string, instantMs: number): number | null {
  const format = zoneFormat(zone);
  if (!format) return null;
  const second = Math.floor(instantMs / 1000) * 1000;
  const w = wallClock(format, second);
  // setUTCFullYear, unlike Date.UTC, keeps the years 0–99 as they are.
  const asUtc = new Date(0);
  asUtc.setUTCFullYear(w.year, w.month - 1, w.day);
  asUtc.setUTCHours(w.hour, w.minute, w.second, 0);
  return asUtc.getTime() - second;
}

export function localDate(zone: string, instantMs: number): string | null {
  const offset = zoneOffsetMs(zone, instantMs);
  if (offset === null) return null;
  const d = new Date(Math.floor(instantMs / 1000) * 1000 + offset);
  const y = d.getUTCFullYear();
  const pad = (n: number, w = 2) => String(n).padStart(w, '0');
  return `${y < 0 ? '-' + pad(-y, 6) : pad(y, 4)}-${pad(d.getUTCMonth() + 1)}-${pad(d.getUTCDate())}`;
}

const collators = new Map<string, Intl.Collator>();

export function collate(locale: string, a: string, b: string): number {
  let collator = collators.get(locale);
  if (!collator) {
    try {
      collator = new Intl.Collator(locale === '' ? undefined : locale);
    } catch {
      collator = new Intl.Collator();
    }
    collators.set(locale, collator);
  }
  return collator.compare(a, b);
}

export function normalize(form: string, text: string): string {
  const f = form === 'NFD' || form === 'NFKC' || form === 'NFKD' ? form : 'NFC';
  return text.normalize(f);
}

export function lower(text: string): string {
  return text.toLowerCase();
}

// Characters an address never allows in a domain: the core refuses them before
// asking, and here they could change what the address below means.
const forbiddenInDomain = /[\u0000-\u0020#%/:<>?@[\\\]^|\u007f]/;

/**
 * The domain's ASCII form by the web view's own address parser (UTS #46 as
 * addresses use it), or null when the parser refuses it. A domain that ends in
 * a number comes back as the IPv4 address the parser reads it as.
 */
export function domainToAscii(domain: string): string | null {
  if (domain === '' || forbiddenInDomain.test(domain)) return null;
  try {
    return new URL(`http://${domain}/`).hostname;
  } catch {
    return null;
  }
}

export function randomBytes(out: Uint8Array): void {
  globalThis.crypto.getRandomValues(out);
}
