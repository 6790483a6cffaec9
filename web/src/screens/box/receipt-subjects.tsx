// The receipt's subject part: the suggested new subject card first when the
// person may act on one, else (or after "Pick another") the subject choice
// for work that still needs a subject. Both render nothing once the item has
// a subject.
import { useState } from 'preact/hooks';
import type { PageStore, Persistence } from '../../state/index.ts';
import { SubjectChoice } from '../item/subject-choice.tsx';
import { SuggestionCard } from '../item/suggestion-card.tsx';
import { suggestionCard } from '../../core/item-subjects.ts';

export function ReceiptSubjects({ store, persistence, itemId }: { store: PageStore; persistence: Persistence; itemId: string }) {
  const [pickAnother, setPickAnother] = useState(false);
  const workspace = { store, persistence };
  if (!pickAnother && suggestionCard(itemId)) {
    return <SuggestionCard workspace={workspace} itemId={itemId} followRoute onPickAnother={() => setPickAnother(true)} />;
  }
  return <SubjectChoice workspace={workspace} itemId={itemId} open={pickAnother} withoutHeading />;
}
