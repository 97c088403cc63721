// The company profile with the instance's AI switches, and the AI test bench.
import { requireObjectBody } from '../http.js';
import { draftReply } from '../ai.js';
import { activeCount } from '../knowledge.js';
import { HttpError, hashString, isPlainObject } from '../util.js';

const TEXT_FIELDS = [
  'businessName', 'country', 'city', 'timezone', 'businessDescription', 'address', 'phone',
  'website', 'handoffPhone', 'handoffMessage',
];
const ENUMS = {
  industry: ['salon', 'clinic', 'real_estate', 'retail', 'restaurant', 'services', 'other'],
  languageDefault: ['auto', 'ar', 'en'],
  toneOfVoice: ['friendly', 'formal', 'concise'],
};
const HHMM = /^([01]\d|2[0-3]):[0-5]\d$/;
const MIN_ACTIVE_FOR_AUTO_REPLY = 3;

function profileResponse(sb) {
  return {
    success: true,
    profile: { ...sb.db.profile, autoReplyAcknowledgedAt: sb.db.autoReplyAcknowledgedAt },
    ai: sb.aiState(),
    kb: { activeCount: activeCount(sb.db.knowledge) },
  };
}

function isValidTimeZone(tz) {
  if (tz === '') return true;
  try {
    new Intl.DateTimeFormat('en-US', { timeZone: tz });
    return true;
  } catch {
    return false;
  }
}

/** Checks every profile member the body carries; nothing is stored unless all are valid. */
function parseProfileFields(body) {
  const out = {};
  for (const key of TEXT_FIELDS) {
    if (body[key] === undefined) continue;
    if (typeof body[key] !== 'string') throw new HttpError(400, `${key} must be a text`);
    out[key] = body[key].trim().slice(0, 2000);
  }
  if (out.timezone !== undefined && !isValidTimeZone(out.timezone)) throw new HttpError(400, `Unknown time zone "${out.timezone}"`);
  for (const [key, values] of Object.entries(ENUMS)) {
    if (body[key] === undefined) continue;
    if (!values.includes(body[key])) throw new HttpError(400, `${key} must be one of ${values.join(', ')}`);
    out[key] = body[key];
  }
  if (body.workingHours !== undefined) {
    if (!Array.isArray(body.workingHours)) throw new HttpError(400, 'workingHours must be a list');
    out.workingHours = body.workingHours.map((h) => {
      if (!isPlainObject(h) || !Number.isInteger(h.day) || h.day < 0 || h.day > 6 || typeof h.isOpen !== 'boolean'
        || !HHMM.test(h.open) || !HHMM.test(h.close)) {
        throw new HttpError(400, 'Each working hour needs day 0–6, isOpen and open/close as HH:mm');
      }
      return { day: h.day, isOpen: h.isOpen, open: h.open, close: h.close };
    });
  }
  if (body.socialLinks !== undefined) {
    if (!Array.isArray(body.socialLinks) || body.socialLinks.some((l) => typeof l !== 'string')) {
      throw new HttpError(400, 'socialLinks must be a list of texts');
    }
    out.socialLinks = body.socialLinks.map((l) => l.trim()).filter(Boolean);
  }
  return out;
}

function applySwitches(sb, body) {
  for (const key of ['aiEnabled', 'autoReplyEnabled', 'acknowledgeAutoReply']) {
    if (body[key] !== undefined && typeof body[key] !== 'boolean') throw new HttpError(400, `${key} must be true or false`);
  }
  const ai = sb.db.ai;
  const next = { enabled: body.aiEnabled ?? ai.enabled, autoReplyEnabled: body.autoReplyEnabled ?? ai.autoReplyEnabled };
  let acknowledge = false;
  if (body.autoReplyEnabled === true && !ai.autoReplyEnabled) {
    if (!ai.autoReplyAvailable) throw new HttpError(409, 'Auto-reply isn’t available for this instance yet.');
    if (!next.enabled) throw new HttpError(409, 'Turn on AI Assistant first.');
    const active = activeCount(sb.db.knowledge);
    if (active === 0) throw new HttpError(400, 'Please add Knowledge Base content before enabling Auto Reply.');
    if (active < MIN_ACTIVE_FOR_AUTO_REPLY) {
      throw new HttpError(400, 'At least 3 active Knowledge Base items are required before enabling Auto Reply.');
    }
    if (!sb.db.autoReplyAcknowledgedAt && body.acknowledgeAutoReply !== true) {
      throw new HttpError(400, 'Please review and acknowledge Auto Reply before enabling it.', { error: 'ack_required' });
    }
    acknowledge = !sb.db.autoReplyAcknowledgedAt;
  }
  return () => {
    ai.enabled = next.enabled;
    ai.autoReplyEnabled = next.autoReplyEnabled;
    if (acknowledge) sb.db.autoReplyAcknowledgedAt = new Date().toISOString();
  };
}

export function instanceRoutes(router, sb) {
  router.get('/company-profile', (req, res) => {
    res.json(profileResponse(sb));
  });

  router.put('/company-profile', (req, res) => {
    const body = requireObjectBody(req);
    const fields = parseProfileFields(body);
    const commitSwitches = applySwitches(sb, body);
    Object.assign(sb.db.profile, fields);
    commitSwitches();
    res.json({ ...profileResponse(sb), message: 'Profile saved' });
  });

  router.post('/ai/test', (req, res) => {
    const body = requireObjectBody(req);
    if (typeof body.q !== 'string' || !body.q.trim()) throw new HttpError(400, 'q is required');
    const question = body.q.trim().slice(0, 2000);
    if (sb.db.aiBudgetExhausted) {
      res.json({ success: true, skipped: 'budget' });
      return;
    }
    const started = process.hrtime.bigint();
    const draft = draftReply(sb.db.knowledge, question);
    // What the keyword search costs is nothing; report a plausible model latency instead.
    const latencyMs = 350 + (hashString(question) % 1200) + Number((process.hrtime.bigint() - started) / 1_000_000n);
    if (!draft) {
      res.json({ success: true, noKnowledge: true, latencyMs });
      return;
    }
    res.json({
      success: true,
      noKnowledge: false,
      reply: draft.text,
      language: draft.language,
      grounded: draft.grounded,
      retrieval: { items: draft.knowledgeItemsUsed, topScore: draft.topScore, strongMatch: draft.strongMatch },
      gate: draft.safety,
      latencyMs,
      aiRequestId: draft.aiRequestId,
    });
  });
}
