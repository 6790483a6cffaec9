// The overlays the frame opens over the page, one at a time: the Box, the
// help sheet "How Veltrin works", and Settings. Each is a dialog; Escape is
// handled by the frame's keys, focus by the focus stack.
import { useContext, useState } from 'preact/hooks';
import type { ComponentChildren } from 'preact';
import { copy, getLanguage, isLanguage, LANGUAGES, setLanguage } from '../../copy/index.ts';
import { Box, type BoxWorkspace } from '../box/index.tsx';
import { keyCaps, isMac } from './keys.ts';
import { OperationsContext } from './operations.ts';
import { loadSettings, useSeam, type SettingsProps } from './seams.ts';
import { platform } from '../../platform/index.ts';

export function Dialog({
  label,
  kind,
  onClose,
  children,
  wide = false,
}: {
  label: string;
  kind: string;
  onClose(): void;
  children: ComponentChildren;
  wide?: boolean;
}) {
  return (
    <div class="scrim" onMouseDown={(event) => event.target === event.currentTarget && onClose()}>
      <div role="dialog" aria-label={label} class={`dialog ${wide ? 'wide' : ''}`} data-overlay={kind}>
        {children}
      </div>
    </div>
  );
}

export function BoxOverlay({
  text,
  onText,
  onClose,
  workspace,
}: {
  text: string;
  onText(text: string): void;
  onClose(): void;
  workspace?: BoxWorkspace;
}) {
  return (
    <div class="scrim" onMouseDown={(event) => event.target === event.currentTarget && onClose()}>
      <div
        role="dialog"
        aria-label={copy.box.placeholder}
        class="dialog box"
        data-box="open"
        data-overlay="box"
        onKeyDown={(event) => {
          if (event.key !== 'Escape') return;
          event.preventDefault();
          onClose();
        }}
      >
        <Box text={text} onText={onText} onClose={onClose} workspace={workspace} />
      </div>
    </div>
  );
}

interface HelpProps {
  collaborator: boolean;
  supportAddress: string;
  onClose(): void;
  onWrite(): void;
}

export function HelpSheet({ collaborator, supportAddress, onClose, onWrite }: HelpProps) {
  const keys = keyCaps(isMac(), platform.boxShortcut);
  const s = copy.shortcuts;
  const ways = [
    { title: s.discuss, text: s.discussText, show: !collaborator },
    { title: s.write, text: s.writeText, show: true },
    { title: s.decide, text: s.decideText, show: !collaborator },
  ];
  const row = (cap: string, what: string) => (
    <li class="key-row">
      <kbd>{cap}</kbd>
      <span>{what}</span>
    </li>
  );
  return (
    <Dialog label={s.title} kind="shortcuts" onClose={onClose} wide>
      <header class="dialog-header">
        <h2>{s.title}</h2>
        <button type="button" class="icon-button" aria-label={copy.shell.dismiss} onClick={onClose}>
          ×
        </button>
      </header>
      <div class="ways">
        {ways.filter((way) => way.show).map((way) => (
          <article class="way" key={way.title}>
            <h3>{way.title}</h3>
            <p>{way.text}</p>
            {/* Talks are not offered in this workspace, so every way starts in the Box. */}
            <button type="button" class="secondary" onClick={onWrite}>{s.tryIt}</button>
          </article>
        ))}
      </div>
      <section class="good-to-know">
        <h3>{s.goodToKnow}</h3>
        <ul>
          <li>{s.wrongPerson}</li>
          <li>{s.getAnswer}</li>
          <li>{s.finishedWork}</li>
        </ul>
      </section>
      <details class="keys">
        <summary>{s.keyboard}</summary>
        <div class="key-columns">
          <section>
            <h4>{s.yourQueue}</h4>
            <ul>
              {row(keys.queue.move, s.queueMove)}
              {row(keys.queue.open, s.queueOpen)}
              {row(keys.queue.done, s.queueDone)}
              {row(keys.queue.reply, s.queueReply)}
              {row(keys.queue.notMine, s.queueNotMine)}
              {row(keys.queue.snooze, s.queueSnooze)}
              {row(keys.queue.undo, s.queueUndo)}
            </ul>
          </section>
          <section>
            <h4>{s.elsewhere}</h4>
            <ul>
              {row(keys.box, s.writeAnywhere)}
              {row(keys.escape, s.closeOpen)}
              {!collaborator && row(keys.ownership, s.whoOwnsWhat)}
              {row(keys.settings, s.settings)}
              {row(keys.help, s.thisList)}
            </ul>
          </section>
        </div>
      </details>
      <footer class="dialog-footer">
        <a href={`mailto:${supportAddress}`}>{s.askQuestion}</a>
      </footer>
    </Dialog>
  );
}

/** The device's language, each named in itself; the frame is rebuilt in the new words. */
export function LanguageChoice() {
  const [failed, setFailed] = useState(false);
  const choose = (value: string) => {
    if (!isLanguage(value)) return;
    setFailed(false);
    setLanguage(value).catch(() => setFailed(true));
  };
  return (
    <div class="field">
      <label>
        <span class="field-label">{copy.lang.label}</span>
        <select value={getLanguage()} onChange={(event) => choose(event.currentTarget.value)}>
          {LANGUAGES.map((language) => (
            <option key={language.code} value={language.code} lang={language.code}>
              {language.name}
            </option>
          ))}
        </select>
      </label>
      <p class="hint">{copy.lang.note}</p>
      {failed && <p role="alert" class="error">{copy.lang.loadFailed}</p>}
    </div>
  );
}

/**
 * Settings: the full dialog when its screen is part of the page; until then
 * the part of it this device needs from the start, the language.
 */
export function SettingsOverlay({ onClose }: SettingsProps) {
  const Full = useSeam(loadSettings);
  if (Full === undefined) return null;
  if (Full) return <Full onClose={onClose} />;
  return (
    <Dialog label={copy.shell.settings} kind="settings" onClose={onClose}>
      <header class="dialog-header">
        <h2>{copy.shell.settings}</h2>
        <button type="button" class="icon-button" aria-label={copy.shell.dismiss} onClick={onClose}>
          ×
        </button>
      </header>
      <LanguageChoice />
      <LocalPreviewEntry />
    </Dialog>
  );
}

/** "Local preview": the setup interview tried without touching this workspace (local workspace only). */
function LocalPreviewEntry() {
  const operations = useContext(OperationsContext);
  if (!operations?.localWorkspace()) return null;
  return (
    <section class="settings-local-preview" aria-labelledby="settings-local-preview">
      <h3 id="settings-local-preview">{copy.setup.localPreview}</h3>
      <p class="hint">{copy.setup.tryOnboardingLead}</p>
      <button type="button" class="secondary" onClick={() => operations.openOnboardingPreview()}>
        {copy.setup.tryOnboarding}
      </button>
    </section>
  );
}
