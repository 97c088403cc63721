// Demo schedules, campaigns and delivery reports.

export function demoSchedules(isoAgo, instanceId) {
  const s = (id, recurrence, messageTo, message, timezone, daysAgo, messageType = 'M') => ({
    _id: id, recurrence, messageTo, message, timezone, messageType, docs: [],
    instanceId, createdAt: isoAgo({ days: daysAgo, hours: 3 }),
  });
  return [
    s('sch_001', { type: 'weekly', time: '09:30', date: '2026-01-05', days: ['1', '5'] }, ['971501234567', '971504445566', '447700900123'], 'Good morning! Book your weekend blow-dry now ✨', 'Asia/Dubai', 2),
    s('sch_002', { type: 'monthly', time: '18:00', date: '2026-01-01', days: [] }, ['971501234567'], 'Your monthly reminder: loyalty points expire at the end of the month.', 'Asia/Dubai', 5),
    s('sch_003', { type: 'daily', time: '08:00', date: '2025-03-01', days: [] }, ['971500000101', '971500000142', '905321234567', '447700900456', '971509998877', '966551234567', '966501112233'], 'تذكير: عروض اليوم متاحة حتى الساعة 9 مساءً', 'Asia/Riyadh', 8),
    s('sch_004', { type: 'specific_date', time: '12:15', date: '2026-07-01', days: [] }, ['120363041234567890@g.us'], 'Summer glow offer starts today — 20% off hair treatments for new customers!', 'Asia/Dubai', 12, 'G'),
    s('sch_005', { type: 'specific_days', time: '17:45', date: '2026-02-10', days: ['2', '4'] }, [], null, 'Europe/London', 20),
    s('sch_006', null, ['14155550123', '6591234567'], 'Thanks for visiting Glow Salon! We’d love your feedback.', 'America/New_York', 33),
  ];
}

// The demo schedules and, after them, enough generated ones of every recurrence for three pages.
export function largeSchedules(isoAgo, instanceId, count = 25) {
  const types = ['daily', 'weekly', 'monthly', 'specific_days', 'specific_date'];
  const extra = Array.from({ length: Math.max(0, count - 6) }, (_, i) => {
    const type = types[i % types.length];
    const days = type === 'weekly' || type === 'specific_days' ? [String((i % 7) + 1)] : [];
    const to = Array.from({ length: (i % 8) + 1 }, (_, k) => `9715000${String(i * 10 + k).padStart(5, '0')}`);
    return {
      _id: `sch_${String(i + 100).padStart(3, '0')}`,
      recurrence: { type, time: `${String(8 + (i % 12)).padStart(2, '0')}:${i % 2 ? '30' : '00'}`, date: '2026-03-01', days },
      messageTo: to, message: `Generated reminder ${i + 1}`, timezone: 'Asia/Dubai', messageType: 'M', docs: [],
      instanceId, createdAt: isoAgo({ days: 40 + i }),
    };
  });
  return [...demoSchedules(isoAgo, instanceId), ...extra];
}

export function demoCampaigns(isoAgo) {
  const c = (id, fields) => ({
    id, messageType: 'TEXT', status: 'completed', pauseReason: '', recipientsTotal: 0, sentCount: 0,
    failedCount: 0, skippedCount: 0, excludedCount: 0, coldCount: 0, dripProjectedDays: 0,
    contentForcedDrip: false, message: '', ...fields,
  });
  return [
    c('cmp_001', { status: 'running', recipientsTotal: 120, sentCount: 34, failedCount: 2, skippedCount: 1, excludedCount: 3, coldCount: 40, dripProjectedDays: 3, message: 'Summer glow offer — 20% off hair treatments!', createdAt: isoAgo({ minutes: 20 }) }),
    c('cmp_002', { status: 'queued', messageType: 'DOCUMENT', recipientsTotal: 45, coldCount: 12, dripProjectedDays: 1, contentForcedDrip: true, message: 'New price list (PDF)', createdAt: isoAgo({ minutes: 5 }) }),
    c('cmp_003', { status: 'paused', pauseReason: 'breaker_spam', recipientsTotal: 300, sentCount: 110, failedCount: 9, excludedCount: 6, coldCount: 150, message: 'Flash sale today only', createdAt: isoAgo({ days: 1 }) }),
    c('cmp_004', { status: 'paused', pauseReason: 'manual', recipientsTotal: 60, sentCount: 20, message: 'Eid greetings 🌙', createdAt: isoAgo({ days: 2 }) }),
    c('cmp_005', { status: 'completed', recipientsTotal: 80, sentCount: 76, failedCount: 3, skippedCount: 1, message: 'We’re open on the public holiday', createdAt: isoAgo({ days: 6 }) }),
    c('cmp_006', { status: 'cancelled', recipientsTotal: 25, sentCount: 5, message: 'Wrong list — cancelled', createdAt: isoAgo({ days: 9 }) }),
    c('cmp_007', { status: 'failed', recipientsTotal: 10, sentCount: 0, failedCount: 10, message: 'Test send', createdAt: isoAgo({ days: 15 }) }),
  ];
}

const REPORT_TEXTS = [
  ['Your appointment is confirmed for tomorrow at 4 pm ✨', 'TEXT'],
  ['Summer glow offer — 20% off hair treatments!', 'TEXT'],
  ['تذكير بموعدك غداً الساعة 5 مساءً', 'TEXT'],
  ['price-list.pdf', 'DOCUMENT'],
  ['Before & after photo', 'MEDIA'],
  ['Thanks for visiting Glow Salon! We’d love your feedback.', 'TEXT'],
];

/** Delivery rows over the last 60 days, busiest in the afternoon. */
export function demoReports(now, rand, phones, instanceId, count = 240) {
  const rows = [];
  const hourWeights = [0, 0, 0, 0, 0, 0, 1, 2, 4, 6, 8, 9, 10, 11, 14, 12, 10, 9, 8, 6, 4, 2, 1, 0];
  const totalWeight = hourWeights.reduce((a, b) => a + b, 0);
  const pickHour = () => {
    let r = rand() * totalWeight;
    for (let h = 0; h < 24; h++) {
      r -= hourWeights[h];
      if (r < 0) return h;
    }
    return 14;
  };
  for (let i = 0; i < count; i++) {
    const day = Math.floor(rand() * 60);
    const d = new Date(now - day * 86_400_000);
    d.setUTCHours(pickHour(), Math.floor(rand() * 60), Math.floor(rand() * 60), 0);
    if (d.getTime() > now) d.setTime(now - Math.floor(rand() * 3_600_000));
    const [text, type] = REPORT_TEXTS[i % REPORT_TEXTS.length];
    const r = rand();
    const status = r < 0.86 ? 'SENT' : r < 0.95 ? 'ERROR' : 'PENDING';
    const row = {
      messageId: `rep_${String(i + 1).padStart(5, '0')}`,
      recipient: phones[i % phones.length] || '971500000000',
      messageType: type,
      status,
      instanceId,
      createdAt: d.toISOString(),
    };
    // Older rows carry the text under the legacy member name.
    if (i % 9 === 0) row.messageContent = text;
    else row.message = text;
    if (status === 'SENT') row.deliveryTimestamp = new Date(d.getTime() + 4000).toISOString();
    if (status === 'ERROR') row.errorMessage = 'Recipient is not on WhatsApp';
    rows.push(row);
  }
  rows.sort((a, b) => (a.createdAt < b.createdAt ? 1 : -1));
  return rows;
}
