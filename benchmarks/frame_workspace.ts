// Prints the saved local workspace the cold-start benchmark opens: the
// frame's end-to-end company with 5,000 items and 50,000 reply events.
import { localWorkspace } from '../tests/e2e/frame-workspace.ts';

const items = 5000;
const events = 50_000;
const doc = localWorkspace(Date.now(), items - 3);
const list = doc.items as { id: string; createdAt: string }[];
const replies = [];
for (let n = 0; n < events; n += 1) {
  const item = list[n % list.length]!;
  replies.push({
    id: `ev_${n}`, itemId: item.id, actorId: n % 2 ? 'p_ada' : 'p_bo', kind: 'reply',
    body: `Reply ${n}: checked the stock and the delivery note`, data: {}, createdAt: item.createdAt,
  });
}
doc.events = replies;
process.stdout.write(JSON.stringify(doc));
