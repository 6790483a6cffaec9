// The characters typed, shown once a text nears the 4000-character limit and
// marked when it goes past it. Nothing is cut: sending refuses instead.
import { copy } from '../../copy/index.ts';

export const BODY_LIMIT = 4000;
/** From here on the count shows. */
const SHOW_FROM = 3600;

export function CharacterCount({ length }: { length: number }) {
  if (length < SHOW_FROM) return null;
  const over = length > BODY_LIMIT;
  return (
    <span class={over ? 'error character-count' : 'hint character-count'} data-count={over ? 'over' : 'near'} aria-live="polite">
      {copy.box.characterCount(length, BODY_LIMIT)}
    </span>
  );
}
