// Demo WhatsApp and Instagram conversations: English and Arabic customers, every mode, and
// pending drafts with each safety verdict.

const MIN = 1;
const HOUR = 60;
const DAY = 24 * HOUR;

// [direction, text, minutes ago, extra fields]
const WHATSAPP = [
  {
    customerPhone: '+971501234567', customerName: 'Sara Ahmed', mode: 'suggest', unreadCount: 2, avatar: true,
    messages: [
      ['in', 'Hi! I booked a haircut with you last month, loved it.', 3 * DAY],
      ['out', 'Thank you Sara, that’s lovely to hear! ✨', 3 * DAY - 5],
      ['in', 'I’m thinking about colouring my hair next.', 6 * MIN],
      ['in', 'How much is hair colour? And how long does it take?', 5 * MIN],
    ],
    draft: {
      text: 'Hair colouring — full colour with a gloss finish; root touch-ups too, the price is from 350 AED, it takes about 2 hours.',
      language: 'en', grounded: true, strongMatch: true, topScore: 0.67,
      knowledgeItemsUsed: [['kb_004', 'Hair colouring', 0.67], ['kb_009', 'Do you take walk-ins?', 0.33]],
      safety: { verdict: 'strong', reasons: [] },
    },
  },
  {
    customerPhone: '+966551234567', customerName: 'نورة العتيبي', mode: 'suggest', unreadCount: 1, avatar: true,
    messages: [
      ['in', 'السلام عليكم', 15 * MIN],
      ['in', 'كم سعر صبغة الشعر؟', 12 * MIN],
    ],
    draft: {
      text: 'صبغة الشعر — صبغة كاملة مع لمعان نهائي، السعر من 350 درهم، المدة حوالي ساعتين.',
      language: 'ar', grounded: true, strongMatch: true, topScore: 1,
      knowledgeItemsUsed: [['kb_005', 'صبغة الشعر', 1]],
      safety: { verdict: 'strong', reasons: [] },
    },
  },
  {
    customerPhone: '+447700900123', customerName: 'James Carter', mode: 'suggest', unreadCount: 1,
    messages: [
      ['in', 'Hello, I came in on Saturday for a cut.', 45 * MIN],
      ['in', 'I was charged twice and want a refund, this is unacceptable.', 40 * MIN],
    ],
    draft: {
      text: 'Thanks for your message — I’m passing this to a member of our team, who will get back to you shortly.',
      language: 'en', grounded: false, strongMatch: false, topScore: 1,
      knowledgeItemsUsed: [['kb_017', 'Customer is angry', 1]],
      safety: { verdict: 'handoff', reasons: ['handoff_rule:Customer is angry'] },
    },
  },
  {
    customerPhone: '+971552223344', customerName: 'Fatima Al Mansoori', mode: 'auto', unreadCount: 0, avatar: true,
    lastAiAction: 'auto_sent',
    messages: [
      ['in', 'Are you open today?', 62 * MIN],
      ['out', 'We’re open Saturday to Thursday from 10:00 to 21:00 and on Friday from 14:00 to 21:00.', 61 * MIN, { autoSent: true }],
    ],
  },
  {
    customerPhone: '+966501112233', customerName: 'محمد الحربي', mode: 'human', unreadCount: 3,
    lastAiAction: 'escalated',
    messages: [
      ['in', 'مساء الخير، حجزت موعد يوم الخميس', 3 * HOUR],
      ['out', 'مساء النور! موعدك مؤكد يوم الخميس الساعة 5 مساءً.', 3 * HOUR - 10],
      ['in', 'أبغى أتكلم مع المدير لو سمحت', 2 * HOUR + 5],
      ['in', 'الموضوع بخصوص الفاتورة', 2 * HOUR + 2],
      ['in', 'متى يرد علي أحد؟', 2 * HOUR],
    ],
  },
  {
    customerPhone: '+971504445566', customerName: 'Priya Nair', mode: 'off', unreadCount: 0, avatar: true,
    messages: [
      ['in', 'Can I come tomorrow at 4 for a blow-dry?', 3 * HOUR + 20],
      ['out', 'Of course! You’re booked for tomorrow at 4 pm. See you then ✨', 3 * HOUR + 5],
      ['in', 'Perfect, thank you!', 3 * HOUR + 2],
      ['out', 'See you tomorrow at 4!', 3 * HOUR],
    ],
  },
  {
    customerPhone: '+962791234567', customerName: 'Omar Haddad', mode: 'suggest', unreadCount: 1,
    messages: [
      ['in', 'Do you do keratin for curly hair?', 5 * HOUR],
    ],
    draft: {
      text: 'Sorry, Keratin smoothing isn’t available at the moment.',
      language: 'en', grounded: false, strongMatch: false, topScore: 0.31,
      knowledgeItemsUsed: [['kb_008', 'Keratin smoothing', 0.31], ['kb_006', 'Haircut & blow-dry', 0.27]],
      safety: { verdict: 'weak', reasons: ['low_retrieval_score', 'ungrounded'] },
    },
  },
  {
    customerPhone: '+971509998877', customerName: 'Layla Hassan', mode: 'suggest', unreadCount: 0, avatar: true,
    messages: [
      ['in', 'How much is a gel manicure this week?', 20 * HOUR],
    ],
    draft: {
      text: 'Our gel manicure is AED 95 this week, and it takes about 45 minutes.',
      language: 'en', grounded: true, strongMatch: true, topScore: 0.72,
      knowledgeItemsUsed: [['kb_007', 'Manicure & pedicure', 0.72]],
      safety: { verdict: 'weak', reasons: ['unverified_number'] },
    },
  },
  {
    customerPhone: '+966541234000', customerName: 'عبدالله القحطاني', mode: 'auto', unreadCount: 1,
    messages: [
      ['in', 'هل عندكم حساسية من بعض أنواع الصبغة؟ زوجتي حامل', 26 * HOUR],
    ],
    draft: {
      text: 'شكراً لرسالتك — سأحوّل طلبك إلى أحد أعضاء فريقنا وسيتواصل معك قريباً.',
      language: 'ar', grounded: false, strongMatch: false, topScore: 1,
      knowledgeItemsUsed: [['kb_018', 'Sensitive topic', 1]],
      safety: { verdict: 'handoff', reasons: ['handoff_rule:Sensitive topic'] },
    },
  },
  {
    customerPhone: '+97333123456', customerName: 'Khalid Mansour', mode: 'suggest', unreadCount: 1,
    messages: [
      ['in', 'Do you sell hair products too?', 30 * HOUR],
    ],
    // A draft from an older service version: no safety object, the client judges it itself.
    draft: {
      text: 'We use professional products in the salon; ask your stylist on your next visit.',
      language: 'en', grounded: false, strongMatch: false, topScore: 0.28,
      knowledgeItemsUsed: [['kb_004', 'Hair colouring', 0.28]],
      safety: null,
    },
  },
  {
    customerPhone: '+14155550123', customerName: 'Emma Wilson', mode: 'suggest', unreadCount: 0, avatar: true,
    lastAiAction: 'sent',
    messages: [
      ['in', 'What’s your cancellation policy?', 2 * DAY + 30],
      ['out', 'You can cancel or reschedule for free up to 24 hours before your appointment. Later cancellations and no-shows are charged 50% of the service price.', 2 * DAY],
    ],
  },
  {
    customerPhone: '+923001234567', customerName: 'Hassan Ali', mode: 'suggest', unreadCount: 0,
    lastAiAction: 'dismissed',
    messages: [
      ['out', 'Hi Hassan, your appointment is confirmed for Monday at 11.', 3 * DAY + 60],
      ['in', 'ok thanks', 3 * DAY],
    ],
  },
  {
    customerPhone: '+201001234567', customerName: 'مريم يوسف', mode: 'suggest', unreadCount: 0, avatar: true,
    lastAiAction: 'edited',
    messages: [
      ['in', 'هل تستقبلون بدون موعد؟', 6 * DAY + 20],
      ['out', 'أهلاً مريم! نرحب بك بدون موعد عند توفر مصففة، والأفضل الحجز المسبق لضمان موعدك 🌸', 6 * DAY],
      ['out', '', 6 * DAY - 1, { messageType: 'DOCUMENT', hasMedia: true }],
    ],
  },
  {
    customerPhone: '+971581112222', customerName: '', mode: 'suggest', unreadCount: 0,
    messages: [
      ['in', 'Hi', 9 * DAY],
    ],
  },
  {
    customerPhone: '+6591234567', customerName: 'Grace Lee', mode: 'human', unreadCount: 0, avatar: true,
    messages: [
      ['in', 'Thanks for squeezing me in today!', 20 * DAY + 5],
      ['out', 'Anytime, Grace! 💛', 20 * DAY],
    ],
  },
];

const INSTAGRAM = [
  {
    conversationId: 'igc_1001', participantId: '17841400000001', participantHandle: 'lina.styles',
    displayName: 'Lina M.', mode: 'suggest', unreadCount: 1, avatarRef: 'igpic_lina',
    messages: [
      ['in', 'Hi! Do you have any offers this month? 💇‍♀️', 8 * MIN],
    ],
    draft: {
      text: '20% off all hair treatments for new customers. Valid 2026-06-01 – 2026-06-30. Not valid with other offers. New customers only',
      language: 'en', grounded: true, strongMatch: false, topScore: 0.5,
      knowledgeItemsUsed: [['kb_014', 'Summer glow offer', 0.5]],
      safety: { verdict: 'weak', reasons: ['low_retrieval_score'] },
    },
  },
  {
    conversationId: 'igc_1002', participantId: '17841400000002', participantHandle: 'reem.k',
    displayName: '', customerName: 'ريم خالد', mode: 'auto', unreadCount: 0, avatarRef: 'igpic_reem',
    lastAiAction: 'auto_sent',
    messages: [
      ['in', 'هل عندكم عرض على البروتين؟', 90 * MIN],
      ['out', 'خصم 15٪ على جلسات البروتين طوال هذا الشهر', 89 * MIN, { status: 'sent', autoSent: true }],
    ],
  },
  {
    conversationId: 'igc_1003', participantId: '17841400000003', participantHandle: 'daniel.w',
    displayName: '', mode: 'human', unreadCount: 2,
    messages: [
      ['in', 'Can I book for two people on Friday?', 4 * HOUR],
      ['out', 'Sure — what time works for you?', 4 * HOUR - 3, { status: 'sent' }],
      ['out', 'We have 3 pm or 5 pm free.', 4 * HOUR - 2, { status: 'failed' }],
      ['out', 'We have 3 pm or 5 pm free.', 4 * HOUR - 1, { status: 'parked' }],
      ['in', 'Hello?', 3 * HOUR],
      ['in', 'Still there?', 2 * HOUR],
      ['out', 'Sorry for the wait! 5 pm works for two.', 3, { status: 'queued' }],
    ],
  },
  {
    conversationId: 'igc_1004', participantId: '17841400000004', participantHandle: '',
    displayName: '', mode: 'off', unreadCount: 0,
    messages: [
      ['in', '👋', 2 * DAY],
    ],
  },
];

const IG_ACCOUNT_ID = 'iga_1';

function buildMessages(list, now, channel) {
  return list.map(([dir, text, minutesAgo, extra = {}], i) => {
    const outbound = dir === 'out';
    return {
      messageId: `m_${channel}_${i}_${Math.abs(minutesAgo)}`,
      direction: outbound ? 'outbound' : 'inbound',
      text,
      messageType: extra.messageType ?? (channel === 'instagram' ? 'text' : outbound ? 'TEXT' : 'conversation'),
      hasMedia: extra.hasMedia ?? false,
      status: extra.status ?? (outbound ? (channel === 'instagram' ? 'sent' : 'SENT') : 'received'),
      at: new Date(now - minutesAgo * 60_000).toISOString(),
      autoSent: extra.autoSent ?? false,
    };
  });
}

function buildDraft(d, now, n) {
  if (!d) return null;
  const draft = {
    text: d.text,
    language: d.language,
    grounded: d.grounded,
    knowledgeItemsUsed: d.knowledgeItemsUsed.map(([id, title, score]) => ({ id, title, score })),
    topScore: d.topScore,
    strongMatch: d.strongMatch,
    aiRequestId: `air_seed_${String(n).padStart(3, '0')}`,
    messageId: `msg_seed_${n}`,
    model: 'sandbox-keyword-1',
    createdAt: new Date(now - 60_000).toISOString(),
  };
  if (d.safety) draft.safety = d.safety;
  return draft;
}

export function demoConversations(now) {
  const out = [];
  let n = 0;
  for (const c of WHATSAPP) {
    out.push({
      channel: 'whatsapp',
      customerPhone: c.customerPhone,
      customerName: c.customerName,
      mode: c.mode,
      status: 'open',
      unreadCount: c.unreadCount,
      lastAiAction: c.lastAiAction ?? (c.draft ? 'suggested' : 'none'),
      pendingSuggestion: buildDraft(c.draft, now, ++n),
      hasAvatar: Boolean(c.avatar),
      messages: buildMessages(c.messages, now, 'whatsapp'),
    });
  }
  for (const c of INSTAGRAM) {
    out.push({
      channel: 'instagram',
      customerPhone: '',
      customerName: c.customerName ?? '',
      conversationId: c.conversationId,
      participantId: c.participantId,
      participantHandle: c.participantHandle,
      displayName: c.displayName,
      avatarRef: c.avatarRef ?? null,
      channelAccountId: IG_ACCOUNT_ID,
      threadId: `thr_${c.conversationId}`,
      mode: c.mode,
      status: 'open',
      unreadCount: c.unreadCount,
      lastAiAction: c.lastAiAction ?? (c.draft ? 'suggested' : 'none'),
      pendingSuggestion: buildDraft(c.draft, now, ++n),
      hasAvatar: false,
      messages: buildMessages(c.messages, now, 'instagram'),
    });
  }
  return out;
}

// One account per session status the client shows, plus the odd ones: no user name, a status
// of null (counts as active) and one the client does not know.
export function everyStatusIgAccounts(now) {
  const at = (days) => new Date(now - days * DAY * 60_000).toISOString();
  return [
    { id: 'iga_s1', igUsername: 'glow.active', igUserId: '17841400001001', tokenStatus: 'active', connectedAt: at(2) },
    { id: 'iga_s2', igUsername: 'glow.challenge', igUserId: '17841400001002', tokenStatus: 'challenge', connectedAt: at(3) },
    { id: 'iga_s3', igUsername: 'glow.expired', igUserId: '17841400001003', tokenStatus: 'expired', connectedAt: at(4) },
    { id: 'iga_s4', igUsername: 'glow.banned', igUserId: '17841400001004', tokenStatus: 'banned', connectedAt: at(5) },
    { id: 'iga_s5', igUsername: 'glow.gone', igUserId: '17841400001005', tokenStatus: 'disconnected', connectedAt: at(6) },
    { id: 'iga_s6', igUsername: 'glow.pending', igUserId: '17841400001006', tokenStatus: 'pending', connectedAt: at(7) },
    { id: 'iga_s7', igUsername: null, igUserId: '17841400001007', tokenStatus: 'expired', connectedAt: at(8) },
    { id: 'iga_s8', igUsername: 'glow.legacy', igUserId: 17841400001008, tokenStatus: null, connectedAt: at(9) },
  ];
}

// Many accounts, for a long list.
export function manyIgAccounts(now, count = 40) {
  const statuses = ['active', 'expired', 'challenge', 'disconnected'];
  return Array.from({ length: count }, (_, i) => ({
    id: `iga_m${i + 1}`,
    igUsername: `glow.branch${String(i + 1).padStart(2, '0')}`,
    igUserId: String(17841400100000 + i),
    tokenStatus: statuses[i % statuses.length],
    connectedAt: new Date(now - (i + 1) * DAY * 60_000).toISOString(),
  }));
}

export function demoIgAccounts(now) {
  return [
    { id: IG_ACCOUNT_ID, igUsername: 'glowsalon.dxb', igUserId: '17841400009999', tokenStatus: 'active', connectedAt: new Date(now - 12 * DAY * 60_000).toISOString() },
    { id: 'iga_2', igUsername: 'glow.nails', igUserId: '17841400008888', tokenStatus: 'expired', connectedAt: new Date(now - 40 * DAY * 60_000).toISOString() },
  ];
}

const FIRST_EN = ['Sara', 'James', 'Priya', 'Omar', 'Emma', 'Grace', 'Layla', 'Hassan', 'Olivia', 'Noah', 'Aisha', 'Lucas', 'Mia', 'Ethan', 'Zara', 'Liam', 'Hana', 'Adam', 'Chloe', 'Yusuf'];
const LAST_EN = ['Ahmed', 'Carter', 'Nair', 'Haddad', 'Wilson', 'Lee', 'Hassan', 'Ali', 'Brown', 'Khan', 'Smith', 'Garcia', 'Rossi', 'Müller', 'Silva', 'Kim'];
const FIRST_AR = ['نورة', 'محمد', 'عبدالله', 'مريم', 'ريم', 'خالد', 'فاطمة', 'سلمان', 'هند', 'يوسف', 'لطيفة', 'عمر'];
const LAST_AR = ['العتيبي', 'الحربي', 'القحطاني', 'يوسف', 'الشمري', 'المنصوري', 'الزهراني', 'الكعبي'];
const LINES_EN = ['Are you open today?', 'How much is a haircut?', 'Can I book for tomorrow?', 'Thanks!', 'Do you take walk-ins?', 'Is there parking?', 'See you soon', 'What time do you close?'];
const LINES_AR = ['هل أنتم مفتوحون اليوم؟', 'كم سعر صبغة الشعر؟', 'شكراً لكم', 'أبغى أحجز موعد', 'وين موقعكم؟'];

export const NAME_PARTS = { FIRST_EN, LAST_EN, FIRST_AR, LAST_AR };

/** Many conversations for benchmarks: short threads, all modes, some drafts. */
export function largeConversations(now, count, rand) {
  const modes = ['suggest', 'suggest', 'auto', 'human', 'off'];
  const out = [];
  for (let i = 0; i < count; i++) {
    const arabic = i % 4 === 1;
    const first = arabic ? FIRST_AR[i % FIRST_AR.length] : FIRST_EN[i % FIRST_EN.length];
    const last = arabic ? LAST_AR[(i * 7) % LAST_AR.length] : LAST_EN[(i * 7) % LAST_EN.length];
    const phone = `+9715${String(10000000 + i * 7919 % 89999999).padStart(8, '0')}`;
    const lines = arabic ? LINES_AR : LINES_EN;
    const minutesAgo = i * 3 + Math.floor(rand() * 3);
    const messages = buildMessages([
      ['out', arabic ? 'أهلاً بك!' : 'Welcome to Glow Salon!', minutesAgo + 30],
      ['in', lines[i % lines.length], minutesAgo],
    ], now, 'whatsapp');
    messages.forEach((m, j) => { m.messageId = `m_l${i}_${j}`; });
    out.push({
      channel: 'whatsapp',
      customerPhone: phone,
      customerName: i % 11 === 0 ? '' : `${first} ${last}`,
      mode: modes[i % modes.length],
      status: 'open',
      unreadCount: i % 3 === 0 ? (i % 5) + 1 : 0,
      lastAiAction: i % 7 === 0 ? 'suggested' : 'none',
      pendingSuggestion: i % 7 === 0 ? {
        text: arabic ? 'نستقبلكم من السبت إلى الخميس من 10:00 حتى 21:00.' : 'We’re open Saturday to Thursday from 10:00 to 21:00.',
        language: arabic ? 'ar' : 'en', grounded: true, strongMatch: true, topScore: 0.8,
        knowledgeItemsUsed: [{ id: 'kb_001', title: 'Working hours', score: 0.8 }],
        safety: { verdict: 'strong', reasons: [] },
        aiRequestId: `air_large_${i}`, messageId: `msg_large_${i}`, model: 'sandbox-keyword-1',
        createdAt: new Date(now - minutesAgo * 60_000).toISOString(),
      } : null,
      hasAvatar: i % 5 === 0,
      messages,
    });
  }
  return out;
}
