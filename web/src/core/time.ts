// Typed wrappers over the core's time rules: company-local dates and wall
// times, delivery windows, cadences and quiet hours. Instants go in as ISO
// strings or epoch milliseconds and come back as milliseconds.
import type { CoreModule } from './module.ts';
import { invoke } from './index.ts';

export type InstantInput = string | number;
export type AreaCadence = 'company' | 'hourly' | 'daily';

export interface QuietHours { start: string; end: string }

/** The company's delivery rules; a `CompanySettings` record passes as it is. */
export interface DeliveryRules {
  timezone: string;
  /** Absent or null: "09:00", "13:00", "16:30". */
  batchWindows?: readonly string[] | null;
  quietHours?: QuietHours | null;
}

/** A delivery keyed by company-local date and window index (hourly windows from 100). */
export interface Delivery { at: number; localDate: string; index: number }

export interface CadenceWindow { hhmm: string; index: number }

/** Minutes since midnight of a valid "HH:MM", else null. */
export function parseWindow(hhmm: string, module?: CoreModule): number | null {
  return invoke<number | null>('parseWindow', { hhmm }, module);
}

/** How many milliseconds `tz` is ahead of UTC at `t`. */
export function zoneOffsetMs(t: InstantInput, tz: string, module?: CoreModule): number {
  return invoke<number>('zoneOffsetMs', { t, tz }, module);
}

/** The zone's calendar date at `t`, "YYYY-MM-DD". */
export function localDate(t: InstantInput, tz: string, module?: CoreModule): string {
  return invoke<string>('localDate', { t, tz }, module);
}

/**
 * The instant of a company-local wall time on a local date. A repeated wall
 * time gives its second occurrence; a skipped one is shifted forward by the gap.
 */
export function localTimeToInstant(date: string, hhmm: string, tz: string, module?: CoreModule): number {
  return invoke<number>('localTimeToInstant', { localDate: date, hhmm, tz }, module);
}

export function cadenceWindows(cadence: AreaCadence | string | null | undefined,
  batchWindows?: readonly string[] | null, module?: CoreModule): CadenceWindow[] {
  return invoke<CadenceWindow[]>('cadenceWindows', { cadence: cadence ?? null, batchWindows: batchWindows ?? null }, module);
}

export function inQuietHours(t: InstantInput, quiet: QuietHours | null | undefined, tz: string, module?: CoreModule): boolean {
  return invoke<boolean>('inQuietHours', { t, quiet: quiet ?? null, tz }, module);
}

export function quietHoursEnd(t: InstantInput, quiet: QuietHours, tz: string, module?: CoreModule): number {
  return invoke<number>('quietHoursEnd', { t, quiet, tz }, module);
}

/** The next delivery strictly after `from` for a subject with `cadence`, outside quiet hours. */
export function nextDelivery(from: InstantInput, rules: DeliveryRules,
  cadence: AreaCadence | string | null = 'company', module?: CoreModule): Delivery {
  return invoke<Delivery>('nextDelivery', { from, rules, cadence }, module);
}

/** The later deliveries the Box offers: each the next delivery a minute after the one before. */
export function deliveryBeats(now: InstantInput, rules: DeliveryRules,
  cadence: AreaCadence | string | null = 'company', count = 6, module?: CoreModule): Delivery[] {
  return invoke<Delivery[]>('deliveryBeats', { now, rules, cadence, count }, module);
}

export interface NewItemDelivery {
  now: InstantInput;
  rules: DeliveryRules;
  cadence?: AreaCadence | string | null;
  /** Held, sent to oneself, or urgent: delivered at once. */
  immediate: boolean;
  /** A beat the sender chose, if any. */
  chosenAt?: InstantInput | null;
}

/** A new item's `deliverAt` in the local workspace (milliseconds). */
export function newItemDeliverAt(arg: NewItemDelivery, module?: CoreModule): number {
  return invoke<number>('newItemDeliverAt', { ...arg, cadence: arg.cadence ?? null, chosenAt: arg.chosenAt ?? null }, module);
}
