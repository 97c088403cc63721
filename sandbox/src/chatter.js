// Simulated customers who write now and then, so that a demo inbox stays alive.
import { receiveInbound } from './inbox.js';

const LINES = [
  ['en', 'Are you open today?'],
  ['en', 'How much is hair colour?'],
  ['en', 'Do you take walk-ins?'],
  ['en', 'Is there parking near you?'],
  ['en', 'Can I cancel my appointment for tomorrow?'],
  ['en', 'Any offers this month?'],
  ['en', 'What about gel nails?'],
  ['en', 'I want a refund for yesterday, I’m really unhappy.'],
  ['ar', 'كم سعر صبغة الشعر؟'],
  ['ar', 'هل تستقبلون بدون موعد؟'],
  ['ar', 'هل عندكم عرض على البروتين؟'],
  ['ar', 'أبغى أتكلم مع المدير'],
];

export function startChatter(sb) {
  let timer = null;
  let n = 0;
  const schedule = () => {
    const { chatterMinMs, chatterMaxMs } = sb.config;
    const wait = chatterMinMs + Math.floor(Math.random() * Math.max(1, chatterMaxMs - chatterMinMs));
    timer = sb.later(wait, tick);
  };
  const tick = () => {
    try {
      if (sb.linked && !sb.deleted) {
        const candidates = sb.db.conversations.filter((c) => c.channel === 'whatsapp' || c.participantId);
        const line = LINES[n++ % LINES.length];
        const pool = candidates.filter((c) => /[\u0600-\u06FF]/.test(c.customerName || c.displayName || '') === (line[0] === 'ar'));
        const c = (pool.length ? pool : candidates)[Math.floor(Math.random() * (pool.length || candidates.length))];
        if (c) {
          receiveInbound(sb, c.channel === 'instagram'
            ? { channel: 'instagram', from: c.participantId, body: line[1] }
            : { channel: 'whatsapp', from: c.customerPhone, body: line[1] });
        }
      }
    } finally {
      schedule();
    }
  };
  const api = {
    start() {
      if (!timer) schedule();
    },
    stop() {
      if (timer) clearTimeout(timer);
      sb.timers.delete(timer);
      timer = null;
    },
  };
  sb.setChatter = (on) => (on ? api.start() : api.stop());
  return api;
}
