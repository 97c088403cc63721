// Campaigns the service runs for bulk sends, their live progress, and the risk preview.
import { requireObjectBody } from '../http.js';
import { advanceCampaigns, previewSend } from '../outbox.js';
import { HttpError } from '../util.js';

const TRANSITIONS = {
  pause: { from: ['running', 'queued'], to: 'paused' },
  resume: { from: ['paused'], to: 'running' },
  cancel: { from: ['running', 'queued', 'paused'], to: 'cancelled' },
};

function serialize(c) {
  const { lastTick, firstSeen, ...rest } = c;
  return rest;
}

/** With campaigns switched off (control API), the list and the actions answer 404, as for an
 *  account without managed campaigns; the risk preview of a bulk send stays. */
function requireEnabled(sb) {
  if (sb.db.campaignsDisabled === true) throw new HttpError(404, 'Campaigns are not enabled for this account');
}

export function instanceRoutes(router, sb) {
  router.get('/campaigns', (req, res) => {
    requireEnabled(sb);
    advanceCampaigns(sb);
    res.json({ success: true, campaigns: sb.db.campaigns.map(serialize) });
  });

  router.post('/campaigns/preview', (req, res) => {
    const body = requireObjectBody(req);
    if (!Array.isArray(body.numbers) || body.numbers.some((n) => typeof n !== 'string')) throw new HttpError(400, 'numbers must be a list of texts');
    if (body.messageType !== undefined && !['TEXT', 'DOCUMENT'].includes(body.messageType)) throw new HttpError(400, 'messageType must be TEXT or DOCUMENT');
    const numbers = body.numbers.map((n) => n.trim()).filter(Boolean);
    res.json(previewSend(sb, {
      numbers,
      message: typeof body.message === 'string' ? body.message : '',
      caption: typeof body.caption === 'string' ? body.caption : '',
      hasMedia: body.hasMedia === true,
    }));
  });

  router.post('/campaigns/:campaignId/:action', (req, res) => {
    requireEnabled(sb);
    const rule = TRANSITIONS[req.params.action];
    if (!rule) throw new HttpError(400, 'action must be pause, resume or cancel');
    advanceCampaigns(sb);
    const c = sb.db.campaigns.find((k) => k.id === req.params.campaignId);
    if (!c) throw new HttpError(404, 'Campaign not found');
    if (!rule.from.includes(c.status)) throw new HttpError(409, `A ${c.status} campaign cannot be ${rule.to === 'running' ? 'resumed' : rule.to}`);
    c.status = rule.to;
    c.pauseReason = rule.to === 'paused' ? 'manual' : '';
    c.lastTick = Date.now();
    res.json({ success: true, campaign: serialize(c) });
  });
}
