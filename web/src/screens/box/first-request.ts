// The founder's first request: set up on this device when the company is
// created (the person's id and up to three examples in session storage). The
// mark is read once and kept by the frame; the examples stay on the device
// until the first-request state ends.
export const FIRST_REQUEST_KEY = 'veltrin.first-request';
export const FIRST_REQUEST_EXAMPLES_KEY = 'veltrin.first-request-examples';

export interface FirstRequest {
  examples: string[];
}

function session(): Storage | null {
  try {
    return typeof sessionStorage === 'undefined' ? null : sessionStorage;
  } catch {
    return null;
  }
}

/** True when the device marks `personId`'s first request; the mark is removed as it is read. */
export function takeFirstRequest(personId: string): boolean {
  const storage = session();
  const marked = storage?.getItem(FIRST_REQUEST_KEY) ?? null;
  if (marked === null) return false;
  storage?.removeItem(FIRST_REQUEST_KEY);
  return marked === personId;
}

/** The examples kept for the first request (at most three, text only). */
export function firstRequestExamples(): string[] {
  try {
    const parsed: unknown = JSON.parse(session()?.getItem(FIRST_REQUEST_EXAMPLES_KEY) ?? '[]');
    return Array.isArray(parsed) ? parsed.filter((e): e is string => typeof e === 'string' && e.trim() !== '').slice(0, 3) : [];
  } catch {
    return [];
  }
}

export function endFirstRequest(): void {
  session()?.removeItem(FIRST_REQUEST_EXAMPLES_KEY);
}
