// The control API under /__sandbox/: tests and demos steer the sandbox through it.
import express from 'express';
import { requireObjectBody } from '../http.js';
import { findInstagram, findWhatsApp, offerDraft, receiveInbound, serializeConversation } from '../inbox.js';
import { draftReply } from '../ai.js';
import { DATA_SETS } from '../data/seed.js';
import { demoIgAccounts, everyStatusIgAccounts, manyIgAccounts } from '../data/conversations.js';
import { HttpError, hasArabic, isNonEmptyString, randomId } from '../util.js';

function parseFailRule(body) {
  const { method, path, exact = false, status, raw, contentType, drop = false, delayMs = 0, times = 1 } = body;
  if (!isNonEmptyString(path)) throw new HttpError(400, 'path is required');
  if (method !== undefined && !isNonEmptyString(method)) throw new HttpError(400, 'method must be a text');
  if (status !== undefined && (!Number.isInteger(status) || status < 100 || status > 599)) {
    throw new HttpError(400, 'status must be an HTTP status code');
  }
  if (!Number.isInteger(delayMs) || delayMs < 0 || delayMs > 120_000) throw new HttpError(400, 'delayMs must be 0–120000');
  if (!Number.isInteger(times) || times < 1) throw new HttpError(400, 'times must be a positive integer');
  if (raw !== undefined && typeof raw !== 'string') throw new HttpError(400, 'raw must be a text');
  if (status === undefined && !drop && !delayMs) throw new HttpError(400, 'give status, drop or delayMs');
  return {
    id: randomId('rule_', 4),
    method: method ? method.toUpperCase() : null,
    path,
    exact: Boolean(exact),
    status: status ?? null,
    body: Object.hasOwn(body, 'body') ? body.body : undefined,
    raw: raw ?? null,
    contentType: typeof contentType === 'string' ? contentType : null,
    drop: Boolean(drop),
    delayMs,
    remaining: times,
  };
}

function buildDraft(sb, c, body) {
  const lastInbound = [...c.messages].reverse().find((m) => m.direction === 'inbound' && m.text);
  const generated = !isNonEmptyString(body.text) && lastInbound ? draftReply(sb.db.knowledge, lastInbound.text) : null;
  const text = isNonEmptyString(body.text) ? body.text : generated?.text ?? 'Thanks for your message! We’ll get back to you shortly.';
  const draft = generated ?? {
    text,
    language: hasArabic(text) ? 'ar' : 'en',
    grounded: true,
    knowledgeItemsUsed: [{ id: 'kb_001', title: 'Working hours', score: 0.82 }],
    topScore: 0.82,
    strongMatch: true,
    safety: { verdict: 'strong', reasons: [] },
  };
  const out = {
    ...draft,
    aiRequestId: randomId('air_', 8),
    messageId: randomId('msg_', 8),
    model: 'sandbox-keyword-1',
    createdAt: new Date().toISOString(),
  };
  // Every member the caller gives is taken as it is, so that odd payloads can be tried too.
  for (const key of ['text', 'language', 'grounded', 'knowledgeItemsUsed', 'topScore', 'strongMatch', 'aiRequestId', 'safety']) {
    if (Object.hasOwn(body, key)) out[key] = body[key];
  }
  if (body.verdict !== undefined || body.reasons !== undefined) {
    out.safety = { verdict: body.verdict ?? out.safety?.verdict ?? 'strong', reasons: body.reasons ?? out.safety?.reasons ?? [] };
  }
  if (out.safety === null) delete out.safety;
  return out;
}

export function routes(sb) {
  const r = express.Router();

  r.get('/', (req, res) => {
    res.json({ message: 'Sandbox control API; see sandbox/README.md' });
  });

  r.post('/reset', (req, res) => {
    const body = req.body === undefined ? {} : requireObjectBody(req);
    if (body.data !== undefined && !DATA_SETS.includes(body.data)) throw new HttpError(400, `data must be one of ${DATA_SETS.join(', ')}`);
    if (body.linked !== undefined) {
      if (typeof body.linked !== 'boolean') throw new HttpError(400, 'linked must be true or false');
      sb.config.linked = body.linked;
    }
    sb.reset({ data: body.data });
    sb.igWebSessions?.clear();
    sb.realtime?.resumePings();
    sb.realtime?.clearRefusals();
    res.json({ success: true, data: sb.config.data, linked: sb.linked });
  });

  r.get('/state', (req, res) => {
    res.json({
      instanceId: sb.instanceId,
      data: sb.config.data,
      linked: sb.linked,
      deleted: sb.deleted,
      campaigns: sb.config.campaigns,
      adminMessage: sb.db.adminMessage,
      ai: sb.aiState(),
      autoReplyAcknowledgedAt: sb.db.autoReplyAcknowledgedAt,
      conversations: sb.db.conversations.length,
      unread: sb.db.conversations.filter((c) => c.unreadCount > 0).length,
      knowledgeItems: sb.db.knowledge.length,
      contacts: sb.db.contacts.length,
      pendingFailures: sb.failRules.length,
      pingsStopped: sb.realtime?.pingsStopped ?? false,
      sockets: sb.realtime?.snapshot().count ?? 0,
    });
  });

  r.get('/requests', (req, res) => {
    let list = sb.requestLog;
    if (typeof req.query.method === 'string') list = list.filter((e) => e.method === req.query.method.toUpperCase());
    if (typeof req.query.path === 'string') list = list.filter((e) => e.path.includes(req.query.path) || e.decodedPath.includes(req.query.path));
    if (typeof req.query.since === 'string' && /^\d+$/.test(req.query.since)) list = list.filter((e) => e.seq > Number(req.query.since));
    res.json({ count: list.length, requests: list });
  });

  r.delete('/requests', (req, res) => {
    const cleared = sb.requestLog.length;
    sb.requestLog = [];
    res.json({ success: true, cleared });
  });

  r.post('/fail-next', (req, res) => {
    const rule = parseFailRule(requireObjectBody(req));
    sb.failRules.push(rule);
    res.json({ success: true, rule, pending: sb.failRules.length });
  });

  r.get('/fail-next', (req, res) => {
    res.json({ rules: sb.failRules });
  });

  r.delete('/fail-next', (req, res) => {
    const cleared = sb.failRules.length;
    sb.failRules = [];
    res.json({ success: true, cleared });
  });

  r.post('/inbound', (req, res) => {
    const body = requireObjectBody(req);
    res.json({ success: true, ...receiveInbound(sb, body) });
  });

  r.post('/draft', (req, res) => {
    const body = requireObjectBody(req);
    let c = null;
    if (body.channel === 'instagram' || body.conversationId !== undefined) c = findInstagram(sb, body.conversationId);
    else c = findWhatsApp(sb, body.phone);
    if (!c) throw new HttpError(404, 'Conversation not found (give "phone" or "conversationId")');
    if (body.mode !== undefined) {
      if (!['off', 'suggest', 'auto', 'human'].includes(body.mode)) throw new HttpError(400, 'unknown mode');
      c.mode = body.mode;
    }
    const draft = buildDraft(sb, c, body);
    offerDraft(sb, c, draft);
    res.json({ success: true, suggestion: draft, conversation: serializeConversation(c) });
  });

  r.post('/link', (req, res) => {
    const changed = sb.link();
    res.json({ success: true, linked: true, changed });
  });

  r.post('/unlink', (req, res) => {
    const changed = sb.unlink();
    res.json({ success: true, linked: false, changed });
  });

  r.post('/qr', async (req, res) => {
    if (sb.linked) throw new HttpError(409, 'The number is linked; unlink first');
    const qr = await sb.rotateQr();
    res.json({ success: true, qrCode: qr.qrCode });
  });

  r.post('/admin-message', (req, res) => {
    const body = requireObjectBody(req);
    if (typeof body.text !== 'string') throw new HttpError(400, 'text must be a text ("" clears the notice)');
    sb.db.adminMessage = body.text;
    res.json({ success: true, adminMessage: sb.db.adminMessage });
  });

  r.post('/ai', (req, res) => {
    const body = requireObjectBody(req);
    for (const key of ['enabled', 'autoReplyEnabled', 'autoReplyAvailable', 'acknowledged', 'budgetExhausted']) {
      if (body[key] !== undefined && typeof body[key] !== 'boolean') throw new HttpError(400, `${key} must be true or false`);
    }
    for (const key of ['enabled', 'autoReplyEnabled', 'autoReplyAvailable']) if (body[key] !== undefined) sb.db.ai[key] = body[key];
    if (body.acknowledged !== undefined) sb.db.autoReplyAcknowledgedAt = body.acknowledged ? new Date().toISOString() : null;
    if (body.budgetExhausted !== undefined) sb.db.aiBudgetExhausted = body.budgetExhausted;
    res.json({
      success: true,
      ai: sb.aiState(),
      autoReplyAcknowledgedAt: sb.db.autoReplyAcknowledgedAt,
      budgetExhausted: Boolean(sb.db.aiBudgetExhausted),
    });
  });

  // Photo storage switched off: knowledge photo uploads answer 503 until switched on or reset.
  r.post('/knowledge-photos', (req, res) => {
    const body = requireObjectBody(req);
    if (typeof body.available !== 'boolean') throw new HttpError(400, 'available must be true or false');
    sb.db.photosUnavailable = !body.available;
    res.json({ success: true, available: body.available });
  });

  r.post('/emit', (req, res) => {
    const body = requireObjectBody(req);
    if (!isNonEmptyString(body.event)) throw new HttpError(400, 'event is required');
    sb.emit(body.event, body.payload);
    res.json({ success: true });
  });

  r.get('/events', (req, res) => {
    let list = sb.serverEvents;
    if (typeof req.query.event === 'string') list = list.filter((e) => e.event === req.query.event);
    res.json({ count: list.length, events: list });
  });

  r.delete('/events', (req, res) => {
    sb.serverEvents = [];
    res.json({ success: true });
  });

  r.get('/sockets', (req, res) => {
    res.json(sb.realtime ? sb.realtime.snapshot() : { count: 0, sockets: [], closed: [] });
  });

  r.post('/stop-pings', (req, res) => {
    const body = req.body === undefined ? {} : requireObjectBody(req);
    const affected = sb.realtime.stopPings({ existingOnly: body.existingOnly === true });
    res.json({ success: true, affected, newConnectionsToo: body.existingOnly !== true });
  });

  r.post('/resume-pings', (req, res) => {
    res.json({ success: true, affected: sb.realtime.resumePings() });
  });

  r.post('/drop-connections', (req, res) => {
    res.json({ success: true, dropped: sb.realtime.dropConnections() });
  });

  r.post('/disconnect-sockets', (req, res) => {
    const body = req.body === undefined ? {} : requireObjectBody(req);
    const refuse = body.refuse ?? 0;
    if (!Number.isInteger(refuse) || refuse < 0 || refuse > 100) throw new HttpError(400, 'refuse must be 0–100');
    res.json({ success: true, disconnected: sb.realtime.disconnectSockets({ refuse }), refuse });
  });
  r.post('/campaigns', (req, res) => {
    const body = requireObjectBody(req);
    if (typeof body.enabled !== 'boolean') throw new HttpError(400, 'enabled must be true or false');
    sb.config.campaigns = body.enabled;
    res.json({ success: true, campaigns: sb.config.campaigns });
  });

  // Instagram Connect: whether the service offers it, and which accounts are connected.
  r.post('/ig', (req, res) => {
    const body = requireObjectBody(req);
    const sets = { demo: demoIgAccounts, empty: () => [], 'every-status': everyStatusIgAccounts, long: manyIgAccounts };
    if (body.feature !== undefined && !['on', 'off', 'unconfigured'].includes(body.feature)) {
      throw new HttpError(400, 'feature must be on, off or unconfigured');
    }
    if (body.accounts !== undefined && !Object.hasOwn(sets, body.accounts)) {
      throw new HttpError(400, `accounts must be one of ${Object.keys(sets).join(', ')}`);
    }
    if (body.feature !== undefined) sb.config.igConnect = body.feature;
    if (body.accounts !== undefined) sb.db.igAccounts = sets[body.accounts](Date.now());
    res.json({ success: true, feature: sb.config.igConnect, accounts: sb.db.igAccounts.length });
  });

  r.post('/chatter', (req, res) => {
    const body = requireObjectBody(req);
    if (typeof body.enabled !== 'boolean') throw new HttpError(400, 'enabled must be true or false');
    sb.setChatter?.(body.enabled);
    res.json({ success: true, chatter: body.enabled });
  });

  return r;
}
