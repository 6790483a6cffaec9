// Typed wrappers over the Box's rules in the core: the item a request becomes
// in the local workspace, the "@name" hint and the later delivery windows.
import type { CoreModule } from './module.ts';
import { invoke } from './index.ts';
import type { DueChoice } from './queue.ts';

export type Visibility = 'public' | 'private';

export interface BoxRequest {
  body: string;
  urgent: boolean;
  due: DueChoice;
  visibility: Visibility;
  /** A subject the sender chose; the Box itself never does. */
  areaId?: string | null;
  /** A later delivery beat in ms; null keeps the next window. */
  window?: number | null;
}

export interface RouteOutcome {
  kind: 'routed' | 'held';
  itemId: string;
  ownerName: string | null;
  subjectName: string | null;
  arriveAt: number;
  own: boolean;
  ownerCount: number;
}

export interface PreparedItem {
  item: Record<string, unknown> & { id: string };
  events: Record<string, unknown>[];
  outcome: RouteOutcome;
}

/** The item, its first events and the outcome, for the store to add. */
export function prepareRequest(request: BoxRequest, now: number, module?: CoreModule): PreparedItem {
  return invoke<PreparedItem>('box.prepare', { ...request, now }, module);
}

export interface NameHint {
  name: string;
  subjects: string[];
}

export function nameHint(text: string, module?: CoreModule): NameHint | null {
  return invoke<NameHint | null>('box.nameHint', { text }, module);
}

export interface WindowChoice {
  at: number;
  /** Company-local days from today. */
  dayOffset: number;
  /** 0 for Sunday. */
  weekday: number;
}

export function deliveryWindows(now: number, module?: CoreModule): WindowChoice[] {
  return invoke<WindowChoice[]>('box.deliveryWindows', { now }, module);
}
