// Everything that goes out: direct and broadcast sends land in the threads and the delivery
// reports, and a send to several numbers runs as a campaign that progresses over time.
import { appendMessage, createWhatsApp, findWhatsApp, recordReport } from './inbox.js';
import { digitsOnly, randomId } from './util.js';

const DAY_MS = 86_400_000;

/** Engagement band of a number: has the customer written lately, never, or opted out? */
export function bandOf(sb, phone, now = Date.now()) {
  const digits = digitsOnly(phone);
  if (!digits) return 'cold';
  if (sb.db.excludedPhones.has(digits)) return 'excluded';
  const c = findWhatsApp(sb, digits);
  const lastInbound = c ? [...c.messages].reverse().find((m) => m.direction === 'inbound') : null;
  if (!lastInbound) return c ? 'neutral' : 'cold';
  const age = now - Date.parse(lastInbound.at);
  if (age <= 2 * DAY_MS) return 'hot';
  if (age <= 30 * DAY_MS) return 'warm';
  return 'neutral';
}

/** A text to each number: it joins (or starts) that customer's thread and the reports. */
export function deliverText(sb, numbers, text) {
  let delivered = 0;
  for (const n of numbers) {
    const digits = digitsOnly(n);
    if (!digits) continue;
    const c = findWhatsApp(sb, digits) ?? createWhatsApp(sb, digits);
    appendMessage(sb, c, { text, messageType: 'TEXT', status: 'SENT' });
    recordReport(sb, { recipient: digits, message: text, messageType: 'TEXT' });
    delivered++;
  }
  return delivered;
}

export function deliverDocument(sb, numbers, caption, file) {
  let delivered = 0;
  for (const n of numbers) {
    const digits = digitsOnly(n);
    if (!digits) continue;
    const c = findWhatsApp(sb, digits) ?? createWhatsApp(sb, digits);
    appendMessage(sb, c, { text: caption, messageType: 'DOCUMENT', hasMedia: true, status: 'SENT', fileName: file.originalname });
    recordReport(sb, { recipient: digits, message: caption || file.originalname, messageType: 'DOCUMENT' });
    delivered++;
  }
  return delivered;
}

/** WhatsApp group sends have no inbox thread; they are kept for the log and the reports. */
export function deliverToGroups(sb, groupIds, text, file = null) {
  for (const id of groupIds) {
    sb.db.groupMessages.push({ groupId: id, text, fileName: file?.originalname ?? null, at: new Date().toISOString() });
    recordReport(sb, { recipient: id, message: text || file?.originalname || '', messageType: file ? 'DOCUMENT' : 'TEXT' });
  }
  return groupIds.length;
}

const PROMO_WORDS = /\b(offer|sale|discount|promo|free|win|deal|limited|%|off)\b|عرض|خصم|مجانا|مجاناً/i;

/** The risk preview of a bulk send. */
export function previewSend(sb, { numbers, message = '', caption = '', hasMedia = false }) {
  const counts = { cold: 0, neutral: 0, warm: 0, excluded: 0 };
  for (const n of numbers) {
    const band = bandOf(sb, n);
    counts[band === 'hot' ? 'warm' : band]++;
  }
  const total = numbers.length;
  const promo = PROMO_WORDS.test(`${message} ${caption}`) || /https?:\/\//i.test(`${message} ${caption}`);
  const unengaged = counts.cold + counts.neutral;
  const forceDrip = promo && unengaged >= 10;
  const dripPacingOn = counts.cold >= 5 || forceDrip;
  const dripProjectedDays = dripPacingOn ? Math.max(1, Math.ceil(unengaged / 25)) : 0;
  // Opted-out numbers raise the risk without pacing anything (they are skipped); a few cold
  // numbers give a level of its own that the client has no special look for.
  let riskLevel = 'LOW';
  if (counts.cold >= 50 || (forceDrip && unengaged >= 40)) riskLevel = 'EXTREME';
  else if (counts.cold >= 5 || forceDrip || counts.excluded >= 5) riskLevel = 'HIGH';
  else if (counts.cold >= 2 || counts.excluded >= 2) riskLevel = 'MEDIUM';
  const reasons = [];
  if (counts.cold) reasons.push(`${counts.cold} recipient${counts.cold === 1 ? ' has' : 's have'} never replied to you`);
  if (counts.excluded) reasons.push(`${counts.excluded} recipient${counts.excluded === 1 ? ' has' : 's have'} opted out and will be skipped`);
  if (promo) reasons.push('Promotional wording or links detected');
  if (hasMedia) reasons.push('Identical media sent to many recipients');
  return {
    recipientsTotal: total,
    cold: counts.cold,
    neutral: counts.neutral,
    warm: counts.warm,
    excluded: counts.excluded,
    riskLevel,
    reasons,
    dripProjectedDays,
    dripPacingOn,
    forceDrip,
    contentRiskOn: true,
  };
}

const SEND_RATE_PER_SECOND = 2;

export function createCampaign(sb, { numbers, message, messageType }) {
  const preview = previewSend(sb, { numbers, message });
  const campaign = {
    id: randomId('cmp_', 5),
    messageType,
    status: 'running',
    pauseReason: '',
    recipientsTotal: numbers.length,
    sentCount: 0,
    failedCount: 0,
    skippedCount: 0,
    excludedCount: preview.excluded,
    coldCount: preview.cold,
    dripProjectedDays: preview.dripProjectedDays,
    contentForcedDrip: preview.forceDrip,
    message,
    createdAt: new Date().toISOString(),
  };
  sb.db.campaigns.unshift(campaign);
  return campaign;
}

/** Moves running campaigns forward by the time passed since the last look, and starts queued ones. */
export function advanceCampaigns(sb, now = Date.now()) {
  for (const c of sb.db.campaigns) {
    // Progress is counted from the first time a campaign is looked at, so that seeded ones
    // start where the seed left them.
    const last = c.lastTick ?? now;
    c.lastTick = now;
    c.firstSeen ??= now;
    if (c.status === 'queued' && now - c.firstSeen > 15_000) c.status = 'running';
    if (c.status !== 'running') continue;
    const processed = c.sentCount + c.failedCount + c.skippedCount + c.excludedCount;
    const remaining = Math.max(0, c.recipientsTotal - processed - c.coldCount);
    const step = Math.min(remaining, Math.floor(((now - last) / 1000) * SEND_RATE_PER_SECOND));
    for (let i = 0; i < step; i++) {
      // One in twenty fails, as numbers that are not on WhatsApp do.
      if ((c.sentCount + c.failedCount + 1) % 20 === 0) c.failedCount++;
      else c.sentCount++;
    }
    if (remaining - step <= 0) {
      // Cold recipients drip out once the warm ones are done.
      if (c.coldCount > 0 && now - last > 0) {
        const cold = Math.min(c.coldCount, Math.max(1, Math.floor(((now - last) / 1000) * SEND_RATE_PER_SECOND / 4)));
        c.coldCount -= cold;
        c.sentCount += cold;
      }
      if (c.coldCount === 0) c.status = 'completed';
    }
  }
}
