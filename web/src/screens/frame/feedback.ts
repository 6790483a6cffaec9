// The frame's two transient lines: the notice (one at a time, replaced by the
// next, gone after 8000 ms or a click) and the save confirmation that
// `withSaveFeedback` shows once a save succeeded (6000 ms, held while the
// pointer is over it or it has focus). Timers only; the views draw the state.
import { NOTICE_MS, SAVE_CONFIRMATION_MS, TOAST_SLIDE_MS } from './timing.ts';

type Listener = () => void;

export interface Toast {
  id: number;
  text: string;
  /** Sliding out; removed after the slide. */
  leaving: boolean;
}

export interface Timers {
  set(callback: () => void, ms: number): unknown;
  clear(handle: unknown): void;
}

const realTimers: Timers = {
  set: (callback, ms) => setTimeout(callback, ms),
  clear: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
};

export class Feedback {
  private noticeText: string | null = null;
  private noticeTimer: unknown = null;
  private toastState: Toast | null = null;
  private toastTimer: unknown = null;
  private held = { hover: false, focus: false };
  private nextId = 1;
  private generation = 0;
  private readonly listeners = new Set<Listener>();

  constructor(private readonly timers: Timers = realTimers) {}

  subscribe(listener: Listener): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  private changed(): void {
    for (const listener of [...this.listeners]) listener();
  }

  get notice(): string | null {
    return this.noticeText;
  }

  get toast(): Toast | null {
    return this.toastState;
  }

  showNotice(text: string): void {
    this.timers.clear(this.noticeTimer);
    this.noticeText = text;
    this.noticeTimer = this.timers.set(() => this.dismissNotice(), NOTICE_MS);
    this.changed();
  }

  dismissNotice(): void {
    this.timers.clear(this.noticeTimer);
    this.noticeTimer = null;
    if (this.noticeText === null) return;
    this.noticeText = null;
    this.changed();
  }

  /**
   * Runs a saving operation. Starting it clears any confirmation at once; on
   * success, and only if the account is still the one it started under, the
   * confirmation shows. A failure passes on for the screen to show.
   */
  async withSaveFeedback<T>(work: () => Promise<T>, words: string, account: () => string): Promise<T> {
    const startedFor = account();
    const generation = ++this.generation;
    this.removeToast();
    const result = await work();
    if (generation === this.generation && account() === startedFor) this.showToast(words);
    return result;
  }

  /** The account changed: any confirmation on screen goes at once, and work still running shows none. */
  accountChanged(): void {
    this.generation += 1;
    this.removeToast();
  }

  private showToast(text: string): void {
    this.timers.clear(this.toastTimer);
    this.toastState = { id: this.nextId++, text, leaving: false };
    this.held = { hover: false, focus: false };
    this.armToast();
    this.changed();
  }

  private armToast(): void {
    this.timers.clear(this.toastTimer);
    this.toastTimer = null;
    if (!this.toastState || this.held.hover || this.held.focus) return;
    this.toastTimer = this.timers.set(() => this.dismissToast(), SAVE_CONFIRMATION_MS);
  }

  /** Pointer over the toast, or focus inside it, holds it; letting go starts the full time again. */
  holdToast(reason: 'hover' | 'focus', on: boolean): void {
    if (!this.toastState || this.toastState.leaving) return;
    this.held[reason] = on;
    this.armToast();
  }

  /** The close button and the timeout slide it out. */
  dismissToast(): void {
    const toast = this.toastState;
    if (!toast || toast.leaving) return;
    this.timers.clear(this.toastTimer);
    this.toastState = { ...toast, leaving: true };
    this.toastTimer = this.timers.set(() => {
      if (this.toastState?.id === toast.id) this.removeToast();
    }, TOAST_SLIDE_MS);
    this.changed();
  }

  private removeToast(): void {
    this.timers.clear(this.toastTimer);
    this.toastTimer = null;
    if (this.toastState === null) return;
    this.toastState = null;
    this.changed();
  }
}
