// The setup interview's quick path: one screen of company questions beside
// the growing tree, then (when no draft brought subjects) the industry
// question. Every answer goes to `onChange` as it changes; the rules (what
// Continue allows, the day-one map, the result) come from the core.
import { useEffect, useMemo, useRef, useState } from 'preact/hooks';
import { copy } from '../../copy/index.ts';
import {
  addBrands,
  companyView,
  draftText,
  growingTime,
  INDUSTRIES,
  quickResult,
  type CompanyAnswers,
  type Industry,
  type OnboardingResult,
  type SetupSubject,
} from '../../core/onboarding.ts';
import { Drafter, localDraftMap, type DraftMap } from './drafting.ts';
import { GrowingTree, type TreeNode } from './tree.tsx';

export interface InterviewProps {
  initial: CompanyAnswers;
  onChange(answers: CompanyAnswers): void;
  onFinish(result: OnboardingResult): void;
  busy?: boolean;
  error?: string | null;
  draftMap?: DraftMap;
}

type Phase = 'form' | 'drafting' | 'industry' | 'finishing';

export function deviceZone(): string {
  try {
    return Intl.DateTimeFormat().resolvedOptions().timeZone || 'UTC';
  } catch {
    return 'UTC';
  }
}

export function emptyAnswers(): CompanyAnswers {
  return {
    companyName: '', ownerName: '', ownerEmail: '', ownerTitle: '', description: '', brands: [], drafted: [],
    industry: null, timezone: deviceZone(), windows: ['09:00', '13:00', '16:30'],
  };
}

function reducedMotion(): boolean {
  return typeof matchMedia === 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches;
}

const wait = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

function initials(name: string): string {
  return name.trim().split(/\s+/).slice(0, 2).map((word) => word.charAt(0).toUpperCase()).join('');
}

export function Interview({ initial, onChange, onFinish, busy = false, error = null, draftMap = localDraftMap }: InterviewProps) {
  const [answers, setAnswers] = useState<CompanyAnswers>(initial);
  const [phase, setPhase] = useState<Phase>('form');
  const [drafting, setDrafting] = useState(false);
  const [severalBrands, setSeveralBrands] = useState(initial.brands.length > 0);
  const [brandTyped, setBrandTyped] = useState('');
  const shownKeys = useRef(new Set<string>());
  const answersNow = useRef(answers);
  answersNow.current = answers;

  const update = (patch: Partial<CompanyAnswers>) => {
    const next = { ...answersNow.current, ...patch };
    answersNow.current = next;
    setAnswers(next);
    onChange(next);
  };

  const drafter = useMemo(
    () => new Drafter(draftMap, (running, subjects) => {
      setDrafting(running);
      if (subjects && subjects.length > 0) update({ drafted: subjects });
    }),
    [],
  );
  const textToDraft = (a: CompanyAnswers) => draftText(a.description, a.companyName, a.brands);

  // A restored description long enough is drafted again at once.
  useEffect(() => {
    void drafter.draft(textToDraft(initial));
    return () => drafter.cancelPause();
  }, []);

  const view = companyView({ ...answers, industry: answers.industry ?? null });
  const treeIndustry: Industry = answers.industry ?? view.guessedIndustry;
  // Until the industry is known, the tree shows template subjects only when the description points to one.
  const map = answers.industry || answers.drafted.length > 0 ? view.map
    : treeIndustry === 'other' ? [] : companyView({ ...answers, industry: treeIndustry }).map;
  const pendingBrand = severalBrands ? brandTyped.trim() : '';

  const nodes: TreeNode[] = [];
  const brandIds = new Map<string, string>();
  for (const brand of answers.brands) {
    const id = `brand:${brand.toLowerCase()}`;
    brandIds.set(brand.toLowerCase(), id);
    nodes.push({ id, label: brand });
  }
  if (pendingBrand && !brandIds.has(pendingBrand.toLowerCase())) nodes.push({ id: 'brand:pending', label: pendingBrand, dashed: true });
  const face = initials(answers.ownerName);
  for (const subject of map) {
    const parentId = subject.group ? brandIds.get(subject.group.toLowerCase()) ?? null : null;
    if (subject.group && !parentId) {
      const groupId = `brand:${subject.group.toLowerCase()}`;
      if (!nodes.some((node) => node.id === groupId)) nodes.push({ id: groupId, label: subject.group });
      brandIds.set(subject.group.toLowerCase(), groupId);
    }
    nodes.push({ id: `subject:${subject.key}`, parentId: subject.group ? brandIds.get(subject.group.toLowerCase()) : null, label: subject.name, face });
  }
  const subjectCount = map.length;
  const treeTitle = drafting ? copy.setup.mapDrafting : subjectCount === 0 ? copy.setup.mapEmpty : copy.setup.mapSoFar(subjectCount);
  useEffect(() => {
    for (const subject of map) shownKeys.current.add(subject.key);
  });

  const finish = (a: CompanyAnswers) => {
    setPhase('finishing');
    onFinish(quickResult(a));
  };

  // Gives subjects not yet on the tree time to grow there before finishing.
  const growThenFinish = async (a: CompanyAnswers) => {
    const unseen = companyView(a).map.filter((subject) => !shownKeys.current.has(subject.key)).length;
    const pause = unseen > 0 ? growingTime(unseen, reducedMotion()) : 0;
    setPhase('finishing');
    if (pause > 0) await wait(pause);
    finish(a);
  };

  const onContinue = async () => {
    if (!view.answered || busy) return;
    const a = commitBrand();
    if (a.industry) return finish(a);
    const text = textToDraft(a);
    if (text === null) return setPhase('industry');
    setPhase('drafting');
    const subjects: SetupSubject[] = await drafter.draft(text);
    if (subjects.length === 0) return setPhase('industry');
    await growThenFinish({ ...answersNow.current, drafted: subjects });
  };

  const chooseIndustry = async (industry: Industry) => {
    const a = { ...answersNow.current, industry, drafted: [] };
    update({ industry, drafted: [] });
    const pause = growingTime(companyView(a).map.length, reducedMotion());
    setPhase('finishing');
    if (pause > 0) await wait(pause);
    finish(a);
  };

  // What was typed in the brand field joins the brands (Enter, a comma, leaving the field).
  function commitBrand(): CompanyAnswers {
    if (!severalBrands || brandTyped.trim() === '') return answersNow.current;
    const brands = addBrands(answersNow.current.brands, brandTyped);
    setBrandTyped('');
    update({ brands });
    return answersNow.current;
  }

  const field = (key: 'companyName' | 'ownerName' | 'ownerTitle' | 'ownerEmail', label: string, max: number, extra: Record<string, unknown> = {}) => (
    <label class="field">
      <span>{label}</span>
      <input type={key === 'ownerEmail' ? 'email' : 'text'} maxLength={max} value={answers[key]} disabled={busy}
        onInput={(event) => update({ [key]: (event.currentTarget as HTMLInputElement).value })} {...extra} />
    </label>
  );

  const waiting = phase === 'drafting' || phase === 'finishing' || busy;

  return (
    <div class="setup" data-phase={phase}>
      <div class="setup-questions">
        <div class="setup-progress">
          <span>{copy.setup.step(1, 2)}</span>
          <div class="setup-bar" role="progressbar" aria-valuemin={0} aria-valuemax={2} aria-valuenow={1}><div style={{ width: '50%' }} /></div>
        </div>
        {phase === 'industry' ? (
          <section class="setup-card" aria-labelledby="setup-industry">
            <h1 id="setup-industry">{copy.setup.industryQuestion}</h1>
            <p class="lead">{copy.setup.industryLead}</p>
            <div class="setup-choices">
              {INDUSTRIES.map((industry) => (
                <button key={industry} type="button" class="secondary" onClick={() => void chooseIndustry(industry)}>
                  {copy.setup.industry(industry)}
                </button>
              ))}
            </div>
            <div class="setup-actions">
              <button type="button" class="ghost" onClick={() => setPhase('form')}>{copy.setup.back}</button>
            </div>
          </section>
        ) : (
          <form class="setup-card" aria-labelledby="setup-company" onSubmit={(event) => { event.preventDefault(); void onContinue(); }}>
            <h1 id="setup-company">{copy.setup.companyHeading}</h1>
            <p class="lead">{copy.setup.companyLead}</p>
            {field('companyName', copy.setup.companyName, 120, { autoFocus: true })}
            {field('ownerName', copy.setup.yourName, 120)}
            {field('ownerTitle', copy.setup.yourTitle, 60, { placeholder: copy.setup.titleExample })}
            {field('ownerEmail', copy.setup.yourEmail, 254)}
            <label class="field">
              <span>{copy.setup.description}</span>
              <textarea maxLength={600} rows={3} value={answers.description} placeholder={copy.setup.descriptionExample} disabled={busy}
                onInput={(event) => {
                  const description = (event.currentTarget as HTMLTextAreaElement).value;
                  update({ description });
                  drafter.typed(textToDraft(answersNow.current), description.trim().length);
                }}
                onBlur={() => void drafter.draft(textToDraft(answersNow.current))} />
            </label>
            <fieldset class="field">
              <legend>{copy.setup.brandsQuestion}</legend>
              <div class="setup-toggle">
                <label><input type="radio" name="brands" checked={!severalBrands} onChange={() => { setSeveralBrands(false); update({ brands: [] }); }} /> {copy.setup.no}</label>
                <label><input type="radio" name="brands" checked={severalBrands} onChange={() => setSeveralBrands(true)} /> {copy.setup.yes}</label>
              </div>
              {severalBrands && (
                <div class="setup-brands">
                  <ul class="chips">
                    {answers.brands.map((brand) => (
                      <li key={brand} class="chip">
                        {brand}
                        <button type="button" class="icon-button" aria-label={copy.setup.removeBrand(brand)}
                          onClick={() => update({ brands: answers.brands.filter((b) => b !== brand) })}>×</button>
                      </li>
                    ))}
                  </ul>
                  <label class="field">
                    <span>{copy.setup.brandNames}</span>
                    <div class="setup-inline">
                      <input type="text" value={brandTyped} placeholder={copy.setup.brandHint}
                        onInput={(event) => {
                          const value = (event.currentTarget as HTMLInputElement).value;
                          if (/[,;\n]/.test(value)) {
                            update({ brands: addBrands(answersNow.current.brands, value) });
                            setBrandTyped('');
                          } else setBrandTyped(value);
                        }}
                        onKeyDown={(event) => {
                          if (event.key === 'Enter' && !event.isComposing) {
                            event.preventDefault();
                            commitBrand();
                          }
                        }}
                        onBlur={() => commitBrand()} />
                      <button type="button" class="secondary" onClick={() => commitBrand()}>{copy.setup.add}</button>
                    </div>
                  </label>
                  <p class="hint">{copy.setup.brandsLead}</p>
                </div>
              )}
            </fieldset>
            {error && <p class="error" role="alert">{error}</p>}
            <div class="setup-actions">
              <button type="submit" class="primary" disabled={!view.answered || waiting}>
                {phase === 'drafting' ? copy.setup.draftingSubjects : waiting ? copy.setup.creating : copy.setup.continue}
              </button>
            </div>
            <p class="hint setup-legal">
              {copy.setup.legalBefore}
              <a href="https://veltrin.app/terms" target="_blank" rel="noopener noreferrer">{copy.setup.terms}</a>
              {copy.setup.legalAnd}
              <a href="https://veltrin.app/privacy" target="_blank" rel="noopener noreferrer">{copy.setup.privacy}</a>
              {copy.setup.legalAfter}
            </p>
          </form>
        )}
      </div>
      <aside class="setup-map">
        <p class="setup-map-title">{subjectCount === 0 && !drafting ? copy.setup.mapEmpty : treeTitle}</p>
        <GrowingTree company={answers.companyName.trim() || copy.setup.companyName} owner={answers.ownerName.trim()}
          nodes={nodes} sentence={treeTitle} />
      </aside>
    </div>
  );
}
