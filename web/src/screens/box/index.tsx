// The Box: where a person writes what they need. The frame opens it (the
// chord, "+ Write something", the tray) inside its overlay dialog; this view
// fills it. Inside a workspace the text is the store's composer draft, saved
// shortly after each change, and Send writes the item through the store;
// elsewhere (no workspace yet) the frame keeps the text while it is closed.
import { useContext, useEffect, useRef, useState } from 'preact/hooks';
import { copy, locale } from '../../copy/index.ts';
import { deliveryWindows, formSections, nameHint, prepareRequest, type RouteOutcome, type Visibility } from '../../core/box.ts';
import type { DueChoice } from '../../core/queue.ts';
import type { PageStore, Persistence } from '../../state/index.ts';
import { NeedsButton } from '../frame/needs-button.tsx';
import { OperationsContext } from '../frame/operations.ts';
import { BODY_LIMIT, CharacterCount } from './character-count.tsx';
import { encodeFiles, filesOnlyBody, maxBytesOf, sizeRefusal, type DraftFile } from './files.ts';
import { id as makeId } from '../../core/index.ts';
import { clockLabel as clock, companyZone, ReceiptCard, type SendSave } from './receipt.tsx';
import type { FirstRequest } from './first-request.ts';

export { ReceiptCard } from './receipt.tsx';
export { endFirstRequest, firstRequestExamples, takeFirstRequest, type FirstRequest } from './first-request.ts';

export interface BoxWorkspace {
  store: PageStore;
  persistence: Persistence;
  /** The draft account: company and person. */
  account: string;
  /** A local workspace: the receipt says it was routed on this device. */
  local: boolean;
  hasSession?: boolean;
  collaborator?: boolean;
  /** The founder's first request, with its examples; null otherwise. */
  firstRequest?: FirstRequest | null;
  /** The first-request state ends (the Box or its receipt closed, or the journey started). */
  onFirstRequestEnd?(): void;
  /**
   * Once the sent request is saved: the frame starts the journey on wide
   * windows and answers true; otherwise the receipt stays in the Box.
   */
  onSent?(itemId: string, first: boolean): boolean;
}

export interface BoxProps {
  /** What was typed so far; kept by the frame while the Box is closed. */
  text: string;
  onText(text: string): void;
  onClose(): void;
  workspace?: BoxWorkspace;
}

export function Box(props: BoxProps) {
  if (props.workspace) return <WorkspaceBox {...props} workspace={props.workspace} />;
  return <PlainBox {...props} />;
}

function PlainBox({ text, onText, onClose }: BoxProps) {
  const field = useRef<HTMLTextAreaElement>(null);
  useEffect(() => field.current?.focus(), []);
  return (
    <div class="box-body">
      <textarea
        ref={field}
        class="box-field"
        aria-label={copy.box.placeholder}
        placeholder={copy.box.placeholder}
        value={text}
        onInput={(event) => onText(event.currentTarget.value)}
      />
      <div class="dialog-actions">
        <button type="button" class="secondary" onClick={onClose}>
          {copy.shell.dismiss}
        </button>
      </div>
    </div>
  );
}

// ---- The draft ----

export const BODY_MAX = BODY_LIMIT;

export type ComposerDraft = {
  body: string;
  urgent: boolean;
  due: DueChoice;
  visibility: Visibility;
  files: DraftFile[];
};

const EMPTY: ComposerDraft = { body: '', urgent: false, due: 'auto', visibility: 'public', files: [] };

/** Null when the draft says nothing beyond the defaults: the store keeps no empty drafts. */
export function storedDraft(draft: ComposerDraft): ComposerDraft | null {
  const empty = draft.body === '' && draft.files.length === 0 && !draft.urgent && draft.due === 'auto' && draft.visibility === 'public';
  return empty ? null : draft;
}

function readDraft(store: PageStore, account: string): ComposerDraft {
  const drafts = store.visible<{ composerDrafts?: Record<string, Partial<ComposerDraft> | null> | null }>(['composerDrafts']).composerDrafts;
  const saved = drafts?.[account];
  return saved ? { ...EMPTY, ...saved, files: saved.files ?? [] } : EMPTY;
}

type DraftStatus = 'idle' | 'saving' | 'saved' | 'failed';

interface Receipt {
  outcome: RouteOutcome;
  save: SendSave;
}

function WorkspaceBox({ text, onText, onClose, workspace }: BoxProps & { workspace: BoxWorkspace }) {
  const { store, persistence, account } = workspace;
  const operations = useContext(OperationsContext);
  const field = useRef<HTMLTextAreaElement>(null);
  const first = workspace.firstRequest ?? null;
  const [draft, setDraftState] = useState<ComposerDraft>(() => {
    const saved = readDraft(store, account);
    return saved.body === '' && text !== '' ? { ...saved, body: text } : saved;
  });
  const [status, setStatus] = useState<DraftStatus>('idle');
  const [windowAt, setWindowAt] = useState<number | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [receipt, setReceipt] = useState<Receipt | null>(null);
  const [preparing, setPreparing] = useState(false);
  const [fileError, setFileError] = useState<string | null>(null);
  const picker = useRef<HTMLInputElement>(null);
  const [, redraw] = useState(0);
  useEffect(() => field.current?.focus(), []);
  useEffect(() => store.subscribe(() => redraw((n) => n + 1)), [store]);
  // However the first Box closes, the first-request state ends with it.
  useEffect(() => () => {
    if (first !== null) workspace.onFirstRequestEnd?.();
  }, []);

  const saveDraft = () => {
    setStatus('saving');
    persistence.saveDraftSoon().then(
      () => setStatus('saved'),
      () => setStatus('failed'),
    );
  };
  const change = (patch: Partial<ComposerDraft>) => {
    const next = { ...draft, ...patch };
    setDraftState(next);
    setError(null);
    // The store's draft is what survives; telling the frame on every key would redraw the whole
    // workspace behind the Box (thousands of rows) for each character typed. Text the frame kept
    // from before the workspace loaded is let go once the person empties the field.
    if (next.body === '' && text !== '') onText('');
    store.setComposerDraft(account, storedDraft(next));
    saveDraft();
  };

  // A file over the limit refuses the whole choice; attaching saves the draft at once.
  const attach = async (chosen: File[]) => {
    if (chosen.length === 0 || preparing) return;
    const refusal = sizeRefusal(chosen, maxBytesOf(store));
    setFileError(refusal);
    if (refusal) return;
    setPreparing(true);
    try {
      const encoded = await encodeFiles(chosen);
      const next = { ...draft, files: [...draft.files, ...encoded] };
      setDraftState(next);
      store.setComposerDraft(account, storedDraft(next));
      setStatus('saving');
      persistence.saveDraftSoon().then(() => setStatus('saved'), () => setStatus('failed'));
      void persistence.flushDraftSave().catch(() => setStatus('failed'));
    } catch {
      setFileError(copy.box.unreadable);
    } finally {
      setPreparing(false);
    }
  };

  if (receipt) {
    const { outcome, save } = receipt;
    const retry = () =>
      persistence.save().then(
        () => setReceipt({ outcome, save: 'saved' }),
        () => setReceipt({ outcome, save: 'stillFailing' }),
      );
    const close = () => {
      workspace.onFirstRequestEnd?.();
      onClose();
    };
    const showPosts = operations?.showMyPosts;
    return (
      <ReceiptCard
        store={store}
        persistence={persistence}
        itemId={outcome.itemId}
        save={save}
        onRetrySave={() => void retry()}
        local={workspace.local}
        onClose={close}
        onViewInWaiting={
          showPosts
            ? (id) => {
                close();
                showPosts(id);
              }
            : undefined
        }
      />
    );
  }

  const zone = companyZone(store);
  const now = Date.now();
  let windows: { at: number; label: string }[] = [];
  try {
    windows = deliveryWindows(now).map((w, index) => {
      const time = clock(w.at, zone);
      if (index === 0) return { at: w.at, label: copy.box.nextWindow(time) };
      if (w.dayOffset === 0) return { at: w.at, label: time };
      if (w.dayOffset === 1) return { at: w.at, label: copy.box.windowTomorrow(time) };
      const weekday = new Intl.DateTimeFormat(locale(), { weekday: 'long', timeZone: zone }).format(new Date(w.at));
      return { at: w.at, label: copy.box.windowOn(time, weekday) };
    });
  } catch {
    windows = [];
  }
  const hint = draft.body.includes('@') ? nameHint(draft.body) : null;
  const sections = formSections({
    hasSession: workspace.hasSession ?? false,
    collaborator: workspace.collaborator ?? false,
    firstRequest: first !== null,
    examples: first?.examples.length ?? 0,
    severalCompanies: false,
    windows: windows.length,
    bodyEmpty: draft.body === '',
  });
  const examples = first ? first.examples.slice(0, sections.examplesShown) : [];
  const useExample = (example: string) => {
    change({ body: example });
    // The cursor goes to the end of the example, ready to edit or send.
    requestAnimationFrame(() => {
      const element = field.current;
      if (!element) return;
      element.focus();
      element.setSelectionRange(element.value.length, element.value.length);
    });
  };
  const doLater = () => {
    workspace.onFirstRequestEnd?.();
    onClose();
  };
  const canSend = (draft.body.trim() !== '' || draft.files.length > 0) && !preparing;

  const send = () => {
    if (!canSend) return;
    setError(null);
    const chosen = draft.urgent || windowAt === null || windowAt === windows[0]?.at ? null : windowAt;
    let outcome: RouteOutcome;
    try {
      const body = draft.body.trim() || filesOnlyBody(draft.files, BODY_MAX);
      const prepared = prepareRequest(
        { body, urgent: draft.urgent, due: draft.due, visibility: draft.visibility, areaId: null, window: chosen },
        Date.now(),
      );
      store.batch(() => {
        store.addItem(prepared.item, prepared.events);
        if (draft.files.length > 0) {
          const { localFiles } = store.get<{ localFiles?: unknown[] | null }>(['localFiles']);
          const stored = draft.files.map((file) => ({
            id: makeId('att'),
            itemId: prepared.item.id,
            companyId: prepared.item.companyId,
            filename: file.filename,
            contentType: file.contentType,
            base64: file.base64,
          }));
          store.set({ localFiles: [...(localFiles ?? []), ...stored] });
        }
        store.setComposerDraft(account, null);
      });
      outcome = prepared.outcome;
    } catch (failure) {
      setError(failure instanceof Error && failure.message ? failure.message : copy.box.submitFailed);
      return;
    }
    onText('');
    setReceipt({ outcome, save: 'saving' });
    persistence.save().then(
      () => {
        // Once saved, a request still in the store travels on the map (wide windows).
        const stillThere = store.item(outcome.itemId) !== null;
        if (stillThere && workspace.onSent?.(outcome.itemId, first !== null)) {
          workspace.onFirstRequestEnd?.();
          return;
        }
        setReceipt({ outcome, save: 'saved' });
      },
      () => setReceipt({ outcome, save: 'failed' }),
    );
  };

  const dueChoices: [DueChoice, string][] = [
    ['auto', copy.box.whenever],
    ['today', copy.box.today],
    ['tomorrow', copy.box.tomorrow],
    ['week', copy.box.thisWeek],
  ];
  const statusText =
    status === 'saving' ? copy.box.savingDraft : status === 'failed' ? copy.box.draftFailed : status === 'saved' && draft.body !== '' ? copy.box.draftSaved : '';

  // Closing waits for a draft change that is not saved yet: it is written at once, then the Box closes.
  const requestClose = () => {
    if (status === 'saving') persistence.flushDraftSave().then(onClose, () => setStatus('failed'));
    else onClose();
  };
  const closeWhenSaved = (event: KeyboardEvent) => {
    if (event.key !== 'Escape' || status !== 'saving') return;
    event.preventDefault();
    event.stopPropagation();
    persistence.flushDraftSave().then(onClose, () => setStatus('failed'));
  };

  return (
    <div
      class="box-body"
      onKeyDown={closeWhenSaved}
      onDragOver={(event) => event.preventDefault()}
      onDrop={(event) => {
        event.preventDefault();
        void attach([...(event.dataTransfer?.files ?? [])]);
      }}
    >
      <div class="box-head">
        {sections.first === 'none' && <h2>{copy.box.heading}</h2>}
        <button type="button" class="icon-button box-close" aria-label={copy.shell.dismiss} onClick={requestClose}>×</button>
      </div>
      {sections.first !== 'none' && (
        <header class="box-first" data-box="first-request">
          {sections.first === 'withExamples' && <p class="box-step">{copy.box.stepTwoOfTwo}</p>}
          <h2>{copy.box.firstTitle}</h2>
          <p class="hint">{sections.first === 'withExamples' ? copy.box.firstLeadExamples : copy.box.firstLeadPlain}</p>
        </header>
      )}
      <textarea
        ref={field}
        class="box-field"
        aria-label={copy.box.placeholder}
        placeholder={copy.box.placeholder}
        value={draft.body}
        onInput={(event) => change({ body: event.currentTarget.value })}
        onPaste={(event) => {
          const images = [...(event.clipboardData?.files ?? [])].filter((file) => file.type.startsWith('image/'));
          if (images.length === 0) return;
          event.preventDefault();
          void attach(images);
        }}
        onKeyDown={(event) => {
          if (preparing) return event.preventDefault();
          if (event.key !== 'Enter' || event.shiftKey) return;
          // An Enter that confirms an input-method candidate never sends.
          if (event.isComposing || event.keyCode === 229) return;
          event.preventDefault();
          send();
        }}
      />
      {examples.length > 0 && (
        <div class="box-examples" data-box="examples">
          <p class="field-label">{copy.box.startWithOne}</p>
          {examples.map((example) => (
            <button type="button" key={example} class="secondary box-example" onClick={() => useExample(example)}>
              {example}
            </button>
          ))}
        </div>
      )}
      {hint && (
        <p class="hint" data-box="name-hint">
          {hint.subjects.length > 0 ? copy.box.hintOwns(hint.name, hint.subjects) : copy.box.hintOwnsNothing(hint.name)}
        </p>
      )}
      {preparing && <p class="hint">{copy.box.preparingFiles}</p>}
      {fileError && (
        <p role="alert" class="error">
          {fileError}
        </p>
      )}
      {draft.files.length > 0 && (
        <ul class="box-files">
          {draft.files.map((file, index) => (
            <li key={`${file.filename}-${index}`}>
              {file.contentType.startsWith('image/') && <img class="box-thumb" alt="" src={`data:${file.contentType};base64,${file.base64}`} />}
              <span>{file.filename}</span>
              <button
                type="button"
                class="icon-button"
                aria-label={copy.box.removeFile(file.filename)}
                onClick={() => change({ files: draft.files.filter((_, at) => at !== index) })}
              >
                ×
              </button>
            </li>
          ))}
        </ul>
      )}
      {(statusText || draft.body !== '' || draft.files.length > 0) && (
        <div class="box-draft-line">
          <span class={status === 'failed' ? 'error' : 'hint'} role="status" data-box="draft-status">
            {statusText}
          </span>
          <CharacterCount length={draft.body.length} />
          {status === 'failed' && (
            <button type="button" class="secondary" onClick={() => void persistence.flushDraftSave().then(() => setStatus('saved'), () => setStatus('failed'))}>
              {copy.box.trySavingDraft}
            </button>
          )}
          {(draft.body !== '' || draft.files.length > 0) && (
            <button type="button" class="secondary" onClick={() => change({ ...EMPTY })}>
              {copy.box.discardDraft}
            </button>
          )}
        </div>
      )}
      {error && (
        <p role="alert" class="error" data-box="refusal">
          {error}
        </p>
      )}
      <div class="box-footer">
        <div role="radiogroup" aria-label={copy.box.dueLabel} class="box-choices">
          {dueChoices.map(([value, label]) => (
            <button type="button" key={value} role="radio" aria-checked={draft.due === value} class={draft.due === value ? 'chip selected' : 'chip'} onClick={() => change({ due: value })}>
              {label}
            </button>
          ))}
        </div>
        <input
          ref={picker}
          type="file"
          multiple
          hidden
          onChange={(event) => {
            const chosen = [...(event.currentTarget.files ?? [])];
            event.currentTarget.value = '';
            void attach(chosen);
          }}
        />
        <button type="button" class="secondary" disabled={preparing} onClick={() => picker.current?.click()}>
          {draft.files.length > 0 ? copy.box.fileCount(draft.files.length) : copy.box.attach}
        </button>
        <label class="box-switch">
          <input type="checkbox" checked={draft.visibility === 'private'} onChange={(event) => change({ visibility: event.currentTarget.checked ? 'private' : 'public' })} />
          {copy.box.private}
        </label>
        {sections.deliver &&
          (draft.urgent ? (
            <span class="hint" data-box="deliver">{copy.box.rightAway}</span>
          ) : (
            <label class="box-deliver">
              <span class="field-label">{copy.box.deliveryWindow}</span>
              <select value={String(windowAt ?? windows[0]!.at)} onChange={(event) => setWindowAt(Number(event.currentTarget.value))}>
                {windows.map((w) => (
                  <option key={w.at} value={String(w.at)}>
                    {w.label}
                  </option>
                ))}
              </select>
            </label>
          ))}
        {/* Urgent and Send stay together at the end of the row. */}
        <div class="box-send">
          <label class="box-switch">
            <input type="checkbox" checked={draft.urgent} onChange={(event) => change({ urgent: event.currentTarget.checked })} />
            {copy.box.urgent}
          </label>
          <NeedsButton missing={preparing || canSend ? null : copy.box.sendNeeds} busy={preparing} onClick={send}>
            {copy.box.send}
          </NeedsButton>
        </div>
      </div>
      {draft.visibility === 'private' && <p class="hint">{copy.box.privateNote}</p>}
      {sections.doLater && (
        <div class="dialog-actions">
          <button type="button" class="ghost" onClick={doLater}>{copy.box.doLater}</button>
        </div>
      )}
    </div>
  );
}
