// Keyboard focus and stacked dialogs. Every element with the dialog role
// counts and the last one in the document is the topmost: it is modal, the
// others are hidden from assistive technology and cannot take focus. Focus
// moves into a dialog when it comes on top and goes back to the element that
// opened it when it closes, unless a navigation already focused something
// new. Tab and Shift+Tab cycle inside the topmost dialog; a visible save
// confirmation joins the cycle after the dialog's last control.

const DIALOGS = '[role="dialog"], [role="alertdialog"]';
const FOCUSABLE =
  'button, a[href], input, select, textarea, summary, [tabindex]:not([tabindex="-1"]), [contenteditable="true"]';
/** The save confirmation that joins the Tab cycle while it shows. */
export const TOAST_SELECTOR = '[data-save-toast]';

export function isVisible(element: Element): boolean {
  if (!element.isConnected) return false;
  const html = element as HTMLElement;
  if (html.hidden || html.closest('[hidden], [inert]')) return false;
  return html.getClientRects().length > 0;
}

/** Enabled, visible controls in document order. */
export function focusableIn(root: Element): HTMLElement[] {
  return [...root.querySelectorAll<HTMLElement>(FOCUSABLE)].filter(
    (element) => !(element as HTMLButtonElement).disabled && element.tabIndex >= 0 && isVisible(element),
  );
}

interface DialogMemory {
  origin: Element | null;
  lastFocus: Element | null;
}

export function installFocusStack(doc: Document = document): () => void {
  const memory = new WeakMap<Element, DialogMemory>();
  let stack: Element[] = [];
  let previousFocus: Element | null = null;
  let currentFocus: Element | null = doc.activeElement;

  const onFocusIn = (event: FocusEvent) => {
    previousFocus = currentFocus;
    currentFocus = event.target as Element;
    const top = stack.at(-1);
    if (top && top.contains(currentFocus)) memory.get(top)!.lastFocus = currentFocus;
  };

  const focusInto = (dialog: Element, prefer: Element | null) => {
    const active = doc.activeElement;
    if (active && dialog.contains(active) && active !== dialog) return;
    const remembered = memory.get(dialog)?.lastFocus ?? null;
    for (const candidate of [prefer, remembered]) {
      if (candidate && dialog.contains(candidate) && isVisible(candidate)) {
        (candidate as HTMLElement).focus();
        return;
      }
    }
    const first = focusableIn(dialog)[0];
    if (first) first.focus();
    else {
      if (!dialog.hasAttribute('tabindex')) dialog.setAttribute('tabindex', '-1');
      (dialog as HTMLElement).focus();
    }
  };

  const leftBehind = (removed: Element[]) => {
    const active = doc.activeElement;
    return !active || active === doc.body || !active.isConnected || removed.some((d) => d.contains(active));
  };

  const update = () => {
    const dialogs = [...doc.querySelectorAll(DIALOGS)];
    dialogs.forEach((dialog, index) => {
      const top = index === dialogs.length - 1;
      if (top) {
        dialog.setAttribute('aria-modal', 'true');
        dialog.removeAttribute('aria-hidden');
        dialog.removeAttribute('inert');
      } else {
        dialog.removeAttribute('aria-modal');
        dialog.setAttribute('aria-hidden', 'true');
        dialog.setAttribute('inert', '');
      }
    });
    const before = stack;
    stack = dialogs;
    const removed = before.filter((dialog) => !dialogs.includes(dialog));
    const oldTop = before.at(-1) ?? null;
    const newTop = dialogs.at(-1) ?? null;
    if (newTop === oldTop) return;

    if (newTop && !before.includes(newTop)) {
      // A new dialog on top: remember where focus came from.
      const active = doc.activeElement;
      const origin = active && newTop.contains(active) ? previousFocus : active;
      memory.set(newTop, { origin: origin && origin !== doc.body ? origin : null, lastFocus: null });
      focusInto(newTop, null);
      return;
    }
    // The top closed: focus goes back to what opened it, when it was left behind.
    const closedOrigin = oldTop ? (memory.get(oldTop)?.origin ?? null) : null;
    if (!leftBehind(removed)) return;
    if (newTop) {
      focusInto(newTop, closedOrigin);
    } else if (closedOrigin && isVisible(closedOrigin)) {
      (closedOrigin as HTMLElement).focus();
    }
  };

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key !== 'Tab' || event.defaultPrevented) return;
    const top = stack.at(-1);
    if (!top) return;
    const toast = doc.querySelector(TOAST_SELECTOR);
    const cycle = [...focusableIn(top), ...(toast && isVisible(toast) ? focusableIn(toast) : [])];
    if (cycle.length === 0) {
      event.preventDefault();
      return;
    }
    const at = cycle.indexOf(doc.activeElement as HTMLElement);
    const next = event.shiftKey ? (at <= 0 ? cycle.length - 1 : at - 1) : at === -1 || at === cycle.length - 1 ? 0 : at + 1;
    event.preventDefault();
    cycle[next]!.focus();
  };

  const observer = new MutationObserver(update);
  observer.observe(doc.body, { childList: true, subtree: true, attributes: true, attributeFilter: ['role', 'hidden'] });
  doc.addEventListener('focusin', onFocusIn, true);
  doc.addEventListener('keydown', onKeyDown, true);
  update();
  return () => {
    observer.disconnect();
    doc.removeEventListener('focusin', onFocusIn, true);
    doc.removeEventListener('keydown', onKeyDown, true);
  };
}
