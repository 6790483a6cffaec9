// The company's delivery time zone and daily delivery times, as the detailed
// path and the checklist's delivery row ask for them. Whether the choice is
// valid comes from the core; the zone names come from the platform.
import { useMemo } from 'preact/hooks';
import { copy, getLanguage, locale } from '../../copy/index.ts';
import { checkDelivery } from '../../core/onboarding.ts';

/** The device's IANA zone, or UTC when the platform does not say. */
export function deviceZone(): string {
  try {
    return Intl.DateTimeFormat().resolvedOptions().timeZone || 'UTC';
  } catch {
    return 'UTC';
  }
}

export interface ZoneOption { zone: string; label: string }

function cityOf(zone: string): string {
  return (zone.split('/').pop() ?? zone).replace(/_/g, ' ');
}

function genericName(zone: string, language: string): string | null {
  try {
    const parts = new Intl.DateTimeFormat(language, { timeZone: zone, timeZoneName: 'longGeneric' }).formatToParts(new Date());
    const name = parts.find((part) => part.type === 'timeZoneName')?.value ?? null;
    // Zones without a generic name answer with an offset ("GMT+03:00"), which says less than the city.
    return name && !/^(GMT|UTC)([+-−]|$)/.test(name) ? name : null;
  } catch {
    return null;
  }
}

/** "{generic name} ({city})", or the city, or "UTC". */
export function zoneLabel(zone: string, language = locale()): string {
  if (zone === 'UTC' || zone === 'Etc/UTC') return 'UTC';
  const generic = genericName(zone, language);
  return generic ? copy.setup.zoneName(generic, cityOf(zone)) : cityOf(zone);
}

function platformZones(): string[] {
  try {
    return (Intl as unknown as { supportedValuesOf(key: string): string[] }).supportedValuesOf('timeZone');
  } catch {
    return [];
  }
}

const zoneLists = new Map<string, ZoneOption[]>();

/** The device's zone, UTC and every zone the platform knows, once each, sorted by how they read. */
export function zoneOptions(deviceZone: string): ZoneOption[] {
  const language = `${getLanguage()}|${locale()}|${deviceZone}`;
  const known = zoneLists.get(language);
  if (known) return known;
  const zones = [...new Set([deviceZone, 'UTC', ...platformZones()].filter(Boolean))];
  const collator = new Intl.Collator(locale());
  const options = zones.map((zone) => ({ zone, label: zoneLabel(zone) }))
    .sort((a, b) => collator.compare(a.label, b.label) || collator.compare(a.zone, b.zone));
  zoneLists.set(language, options);
  return options;
}

export interface DeliveryFieldsProps {
  zone: string;
  windows: string[];
  deviceZone: string;
  zoneCaption: string;
  zoneNote?: string;
  onZone(zone: string): void;
  onWindows(windows: string[]): void;
}

export function DeliveryFields({ zone, windows, deviceZone, zoneCaption, zoneNote, onZone, onWindows }: DeliveryFieldsProps) {
  const options = useMemo(() => zoneOptions(deviceZone), [deviceZone, getLanguage()]);
  const check = checkDelivery(zone, windows);
  const listed = options.some((option) => option.zone === zone);
  return (
    <div class="setup-delivery">
      <label class="field">
        <span>{zoneCaption}</span>
        <select value={zone} onChange={(event) => onZone(event.currentTarget.value)}>
          {!listed && <option value={zone}>{zone}</option>}
          {options.map((option) => <option key={option.zone} value={option.zone}>{option.label}</option>)}
        </select>
        {zoneNote && <span class="hint">{zoneNote}</span>}
      </label>
      <div class="setup-times">
        {windows.map((time, index) => (
          <label class="field" key={index}>
            <span>{copy.setup.windowLabel(check.parts[index] ?? 'morning')}</span>
            <input type="time" value={time} onInput={(event) => {
              const next = [...windows];
              next[index] = event.currentTarget.value;
              onWindows(next);
            }} />
          </label>
        ))}
      </div>
      {!check.valid && <p class="error" role="alert">{copy.setup.deliveryInvalid}</p>}
    </div>
  );
}
