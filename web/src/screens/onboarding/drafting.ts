// When the interview asks for a drafted map, and what it does with the
// answer: drafted 1400 ms after typing stops (from 24 characters) or when the
// description field is left, never the same text twice, awaited at most 7 s.
// Any failure leaves the templates in charge without a word to the person.
import type { SetupSubject } from '../../core/onboarding.ts';

export const DRAFT_PAUSE_MS = 1400;
export const DRAFT_WAIT_MS = 7000;
export const DRAFT_ON_PAUSE_LENGTH = 24;

/** Asks for subjects drafted from a description. */
export type DraftMap = (text: string) => Promise<SetupSubject[]>;

/**
 * The local workspace has no service to draft with, so its drafter answers
 * at once with nothing and the templates take over.
 */
export const localDraftMap: DraftMap = () => Promise.resolve([]);

export class Drafter {
  private sentText: string | null = null;
  private running: Promise<SetupSubject[]> | null = null;
  private timer: ReturnType<typeof setTimeout> | null = null;

  constructor(
    private readonly draftMap: DraftMap,
    private readonly onState: (drafting: boolean, subjects: SetupSubject[] | null) => void,
  ) {}

  /** A pause in typing: drafts later when the description is long enough. */
  typed(text: string | null, descriptionLength: number): void {
    this.cancelPause();
    if (text === null || descriptionLength < DRAFT_ON_PAUSE_LENGTH) return;
    this.timer = setTimeout(() => void this.draft(text), DRAFT_PAUSE_MS);
  }

  /** Drafts now (the field was left, or the person moves on); the same text is never sent twice. */
  draft(text: string | null): Promise<SetupSubject[]> {
    this.cancelPause();
    if (text === null) return Promise.resolve([]);
    if (text === this.sentText && this.running) return this.running;
    this.sentText = text;
    this.onState(true, null);
    const timeout = new Promise<SetupSubject[]>((resolve) => setTimeout(() => resolve([]), DRAFT_WAIT_MS));
    const asked = this.draftMap(text).catch(() => [] as SetupSubject[]);
    this.running = Promise.race([asked, timeout]).then((subjects) => {
      // An answer to a text sent before the latest one is no longer what the person described.
      if (this.sentText === text) this.onState(false, subjects);
      return subjects;
    });
    return this.running;
  }

  cancelPause(): void {
    if (this.timer) clearTimeout(this.timer);
    this.timer = null;
  }
}
