// The setup interview beside the growing tree. The quick path is one screen
// of company questions (then, when no draft brought subjects, the industry
// question); the detailed path goes on from that screen through subjects,
// delivery, team and a review. Every answer goes to `onChange` as it
// changes; the rules (what Continue allows, the maps, the results) come from
// the core, and this view keeps only the step it is on.
import { useEffect, useMemo, useRef, useState } from 'preact/hooks';
import { copy, getLanguage } from '../../copy/index.ts';
import {
  addBrands,
  areaKey,
  companyView,
  detailedResult,
  draftText,
  growingTime,
  INDUSTRIES,
  quickResult,
  teamStep,
  type CompanyAnswers,
  type DetailedAnswers,
  type Industry,
  type OnboardingResult,
  type SetupSubject,
} from '../../core/onboarding.ts';
import { Drafter, localDraftMap, type DraftMap } from './drafting.ts';
import { deviceZone } from './delivery.tsx';
import { CreateStep, DeliveryStep, TeamStep } from './detailed-steps.tsx';
import { LegalLine } from './legal.tsx';
import { NeedsButton } from '../frame/needs-button.tsx';
import { StepProgress } from './progress.tsx';
import { SubjectsStep } from './subjects-step.tsx';
import { GrowingTree } from './tree.tsx';
import { treeNodes, type MapSubject } from './tree-model.ts';

export interface InterviewProps {
  initial: DetailedAnswers;
  onChange(answers: DetailedAnswers): void;
  onFinish(result: OnboardingResult): void;
  busy?: boolean;
  error?: string | null;
  draftMap?: DraftMap;
}

type Phase = 'form' | 'drafting' | 'industry' | 'finishing';
type Step = 1 | 2 | 3 | 4 | 5;
const DETAILED_STEPS = 5;

export function emptyAnswers(): DetailedAnswers {
  return {
    companyName: '', ownerName: '', ownerEmail: '', ownerTitle: '', description: '', brands: [], drafted: [],
    industry: null, timezone: deviceZone(), windows: ['09:00', '13:00', '16:30'], language: getLanguage(),
    areas: [], ownerEmails: {}, otherAddresses: '',
  };
}

function reducedMotion(): boolean {
  return typeof matchMedia === 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches;
}

const wait = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

export function Interview({ initial, onChange, onFinish, busy = false, error = null, draftMap = localDraftMap }: InterviewProps) {
  // The company's language is the language it is set up in: its templates and examples follow it.
  const [answers, setAnswers] = useState<DetailedAnswers>(() => ({ ...initial, language: getLanguage() }));
  const [phase, setPhase] = useState<Phase>('form');
  const [step, setStep] = useState<Step>(1);
  const [detailed, setDetailed] = useState(false);
  // "Set up subjects later": the subjects stay in the draft but this company is created without them.
  const [subjectsLater, setSubjectsLater] = useState(false);
  const [newestKey, setNewestKey] = useState<string | null>(null);
  const [drafting, setDrafting] = useState(false);
  const [severalBrands, setSeveralBrands] = useState(initial.brands.length > 0);
  const [brandTyped, setBrandTyped] = useState('');
  const shownKeys = useRef(new Set<string>());
  const answersNow = useRef(answers);
  answersNow.current = answers;

  const update = (patch: Partial<DetailedAnswers>) => {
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

  const planned = subjectsLater ? { ...answers, areas: [] } : answers;
  const onDetailedStep = step > 1;
  const face = answers.ownerName.trim() || null;
  // Owners without an address yet are drawn with dashed faces.
  const pendingOwners = new Set(onDetailedStep
    ? teamStep(planned).owners.filter((row) => !row.hasAddress).map((row) => row.name.toLowerCase()) : []);
  const mapSubjects: MapSubject[] = onDetailedStep
    ? planned.areas.map((area) => ({
      name: area.name, group: area.group, key: areaKey(area), owner: area.ownerNames[0] ?? null,
      ownerPending: pendingOwners.has((area.ownerNames[0] ?? '').toLowerCase()),
    }))
    : map.map((subject) => ({ ...subject, owner: face }));
  const nodes = treeNodes(answers.brands, onDetailedStep ? '' : pendingBrand, mapSubjects);
  const subjectCount = mapSubjects.length;
  const treeTitle = drafting ? copy.setup.mapDrafting : subjectCount === 0 ? copy.setup.mapEmpty
    : onDetailedStep ? copy.setup.mapLabel : copy.setup.mapSoFar(subjectCount);
  useEffect(() => {
    for (const subject of map) shownKeys.current.add(subject.key);
  });

  const finish = (a: CompanyAnswers) => {
    setPhase('finishing');
    onFinish(quickResult(a));
  };

  // The detailed path goes on from the company screen: the draft is asked for and fills the suggestions when it comes.
  const goDetailed = () => {
    if (!view.answered || busy) return;
    const a = commitBrand();
    void drafter.draft(textToDraft(a));
    setDetailed(true);
    setPhase('form');
    setStep(2);
  };
  const createDetailed = () => {
    if (busy) return;
    onFinish(detailedResult(planned).result);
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
    // Back on the company screen of the detailed path, Continue goes on with that path.
    if (detailed) return goDetailed();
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
  function commitBrand(): DetailedAnswers {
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
    <div class="setup" data-phase={phase} data-step={step}>
      <div class="setup-questions">
        <StepProgress step={step} total={detailed ? DETAILED_STEPS : 2} />
        {step === 2 ? (
          <SubjectsStep answers={answers} drafting={drafting} onAreas={(areas) => update({ areas })} onAdded={setNewestKey}
            onIndustry={(industry) => update({ industry })}
            onBack={() => setStep(1)} onNext={() => { setSubjectsLater(false); setStep(3); }}
            onLater={() => { setSubjectsLater(true); setStep(3); }} />
        ) : step === 3 ? (
          <DeliveryStep answers={answers} deviceZone={deviceZone()} onChange={update} onBack={() => setStep(2)} onNext={() => setStep(4)} />
        ) : step === 4 ? (
          <TeamStep answers={planned} onChange={update} onBack={() => setStep(3)} onNext={() => setStep(5)} />
        ) : step === 5 ? (
          <CreateStep answers={planned} busy={busy} error={error} onBack={() => setStep(4)} onCreate={createDetailed} />
        ) : phase === 'industry' ? (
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
              <NeedsButton type="submit" missing={view.answered ? null : copy.setup.continueNeeds} busy={waiting}>
                {phase === 'drafting' ? copy.setup.draftingSubjects : waiting ? copy.setup.creating : copy.setup.continue}
              </NeedsButton>
              {!detailed && (
                <NeedsButton class="secondary" missing={view.answered ? null : copy.setup.continueNeeds} busy={waiting} onClick={goDetailed}>
                  {copy.setup.inDetail}
                </NeedsButton>
              )}
            </div>
            <LegalLine />
          </form>
        )}
      </div>
      <aside class="setup-map">
        <p class="setup-map-title">{treeTitle}</p>
        <GrowingTree company={answers.companyName.trim() || copy.setup.companyName} owner={answers.ownerName.trim()}
          nodes={nodes} sentence={treeTitle} focus={onDetailedStep && newestKey ? `subject:${newestKey.toLowerCase()}` : null} />
      </aside>
    </div>
  );
}
