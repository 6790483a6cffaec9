// The notice line and the save confirmation toast.
import { useRef } from 'preact/hooks';
import { copy } from '../../copy/index.ts';
import type { Feedback } from './feedback.ts';
import { useFeedback } from './hooks.ts';

export function NoticeLine({ feedback }: { feedback: Feedback }) {
  useFeedback(feedback);
  const notice = feedback.notice;
  if (notice === null) return null;
  return (
    <div class="notice" role="status" onClick={() => feedback.dismissNotice()}>
      <span>{notice}</span>
      <button type="button" class="link" onClick={() => feedback.dismissNotice()}>
        {copy.shell.dismiss}
      </button>
    </div>
  );
}

export function SaveToast({ feedback }: { feedback: Feedback }) {
  useFeedback(feedback);
  const toast = feedback.toast;
  const cameFrom = useRef<Element | null>(null);
  if (!toast) return null;
  const dismiss = () => {
    const toastElement = document.querySelector('[data-save-toast]');
    const inside = toastElement?.contains(document.activeElement) ?? false;
    feedback.dismissToast();
    if (inside && cameFrom.current instanceof HTMLElement && cameFrom.current.isConnected) cameFrom.current.focus();
  };
  return (
    <div
      class={`toast ${toast.leaving ? 'leaving' : ''}`}
      role="status"
      data-save-toast=""
      key={toast.id}
      onMouseEnter={() => feedback.holdToast('hover', true)}
      onMouseLeave={() => feedback.holdToast('hover', false)}
      onFocusIn={(event) => {
        if (!(event.currentTarget as Element).contains(event.relatedTarget as Node | null)) cameFrom.current = event.relatedTarget as Element | null;
        feedback.holdToast('focus', true);
      }}
      onFocusOut={(event) => {
        if (!(event.currentTarget as Element).contains(event.relatedTarget as Node | null)) feedback.holdToast('focus', false);
      }}
    >
      <span class="check" aria-hidden="true">✓</span>
      <span>{toast.text}</span>
      <button type="button" class="icon-button" aria-label={copy.shell.dismissConfirmation} onClick={dismiss}>
        ×
      </button>
    </div>
  );
}
