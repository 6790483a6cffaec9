import { useState } from 'preact/hooks';
import { timeProbe } from './core/index.ts';
import { PlaceholderBox } from './box/placeholder-box.tsx';
import { copy, getLanguage, isLanguage, LANGUAGES, locale, setLanguage } from './copy/index.ts';

export function App() {
  const zone = Intl.DateTimeFormat().resolvedOptions().timeZone;
  const probe = timeProbe(zone, new Date().toISOString());
  return (
    <main class="start" data-ready="true">
      <h1>{copy.shell.productName}</h1>
      <p data-testid="local-date">{probe.localDate}</p>
      <p data-testid="today">{new Intl.DateTimeFormat(locale(), { dateStyle: 'full' }).format(new Date())}</p>
      <LanguageChoice />
      <PlaceholderBox />
    </main>
  );
}

/** The device's language, each named in itself; the words change once the language has arrived. */
function LanguageChoice() {
  const [failed, setFailed] = useState(false);
  const choose = (value: string) => {
    if (!isLanguage(value)) return;
    setFailed(false);
    setLanguage(value).catch(() => setFailed(true));
  };
  return (
    <p class="language-choice">
      <label>
        {copy.lang.label}{' '}
        <select value={getLanguage()} onChange={(event) => choose(event.currentTarget.value)}>
          {LANGUAGES.map((language) => (
            <option key={language.code} value={language.code} lang={language.code}>
              {language.name}
            </option>
          ))}
        </select>
      </label>
      {failed && <span role="alert">{copy.lang.loadFailed}</span>}
    </p>
  );
}
