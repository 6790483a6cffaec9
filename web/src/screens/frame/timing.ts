// The frame's fixed timings.
export const NOTICE_MS = 8000;
export const SAVE_CONFIRMATION_MS = 6000;
export const TOAST_SLIDE_MS = 200;
export const CLOCK_MS = 30_000;
export const FIRST_SCREEN_GRACE_MS = 3000;
