// The Instagram channel: connected accounts, their conversations, replies and pictures.
import { requireObjectBody } from '../http.js';
import { appendMessage, receiveInbound, removeConversation, requireInstagram, serializeConversation, threadResponse } from '../inbox.js';
import { parseMode, parseResolve, resolveDraft, threadLimit } from './conversations.js';
import { avatarPng } from '../png.js';
import { HttpError, isPlainObject, isNonEmptyString, randomId } from '../util.js';
import { userIdFor } from './site.js';

export const CONSENT_COPY_VERSION = 'ig-connect-v1-2026-06-11';

// Logging in as this user at the login stand-in gives an account that another inbox already
// holds: connecting it answers account_active_elsewhere.
export const ELSEWHERE_USERNAME = 'taken.elsewhere';

// Without the feature the service answers 404, which the client shows as "Not available yet".
function requireFeature(sb) {
  if (sb.config.igConnect === 'off') throw new HttpError(404, 'Not found', { error: 'not_found' });
}

// A newly connected account's first DM arrives this long after the connect, so its
// conversations show up in the inbox the way a synced account's do.
const FIRST_DM_DELAY_MS = 1500;

// Seconds a reply waits in "queued" before the simulated delivery marks it sent.
const DELIVERY_DELAY_MS = 1500;

function serializeAccount(a) {
  return { id: a.id, igUsername: a.igUsername, igUserId: a.igUserId, tokenStatus: a.tokenStatus, connectedAt: a.connectedAt };
}

export function instanceRoutes(router, sb) {
  router.get('/ig/accounts', (req, res) => {
    requireFeature(sb);
    res.json({ accounts: sb.db.igAccounts.map(serializeAccount) });
  });

  router.post('/ig/connect', (req, res) => {
    requireFeature(sb);
    if (sb.config.igConnect === 'unconfigured') {
      res.status(503).json({ error: 'ig_connect_not_configured', message: 'Instagram Connect is not configured.' });
      return;
    }
    const body = requireObjectBody(req);
    if (body.consentRiskAck !== true) {
      res.status(400).json({ error: 'consent_required', message: 'Consent is required to connect Instagram.' });
      return;
    }
    if (!isPlainObject(body.bundle)) {
      res.status(400).json({ error: 'missing_sessionid', message: 'bundle must be an object of cookies' });
      return;
    }
    const cookie = (name) => (typeof body.bundle[name] === 'string' ? body.bundle[name].trim() : '');
    if (!cookie('sessionid')) {
      res.status(400).json({ error: 'missing_sessionid', message: 'The session cookie is missing.' });
      return;
    }
    const igUserId = cookie('ds_user_id');
    if (!/^\d+$/.test(igUserId)) {
      res.status(400).json({ error: 'missing_ds_user_id', message: 'The account cookie is missing.' });
      return;
    }
    if (igUserId === userIdFor(ELSEWHERE_USERNAME)) {
      res.status(409).json({ error: 'account_active_elsewhere', message: 'The account is connected to another inbox.' });
      return;
    }
    const igUsername = isNonEmptyString(body.igUsername) ? body.igUsername.trim() : null;
    // The session cookie itself is not kept: the sandbox has nothing to do with it.
    let account = sb.db.igAccounts.find((a) => a.igUserId === igUserId);
    if (account) {
      account.tokenStatus = 'active';
      if (igUsername) account.igUsername = igUsername;
    } else {
      account = { id: randomId('iga_', 4), igUsername, igUserId, tokenStatus: 'active', connectedAt: new Date().toISOString() };
      sb.db.igAccounts.push(account);
      const accountId = account.id;
      sb.later(FIRST_DM_DELAY_MS, () => {
        if (!sb.db.igAccounts.some((a) => a.id === accountId)) return;
        const participantId = `ig_${igUserId}_first`;
        receiveInbound(sb, { channel: 'instagram', from: participantId, handle: 'first.customer', body: 'Hi! Are you open today?' });
        const c = sb.db.conversations.find((k) => k.channel === 'instagram' && k.participantId === participantId);
        if (c) c.channelAccountId = accountId;
      });
    }
    account.deviceUA = typeof body.deviceUA === 'string' ? body.deviceUA.slice(0, 500) : null;
    account.consentCopyVer = typeof body.consentCopyVer === 'string' ? body.consentCopyVer : null;
    res.json({ success: true, account: serializeAccount(account) });
  });

  router.delete('/ig/accounts/:accountId', (req, res) => {
    const i = sb.db.igAccounts.findIndex((a) => a.id === req.params.accountId);
    if (i < 0) throw new HttpError(404, 'Account not found', { error: 'not_found' });
    sb.db.igAccounts.splice(i, 1);
    res.json({ success: true, message: 'Instagram disconnected' });
  });

  router.get('/ig/conversations/:conversationId/thread', (req, res) => {
    const c = requireInstagram(sb, req.params.conversationId);
    res.json(threadResponse(sb, c, threadLimit(req)));
  });

  router.post('/ig/conversations/:conversationId/read', (req, res) => {
    const c = requireInstagram(sb, req.params.conversationId);
    c.unreadCount = 0;
    res.json({ success: true, unreadCount: 0 });
  });

  router.delete('/ig/conversations/:conversationId', (req, res) => {
    const c = requireInstagram(sb, req.params.conversationId);
    removeConversation(sb, c);
    res.json({ success: true, message: 'Conversation deleted' });
  });

  router.put('/ig/conversations/:conversationId/mode', (req, res) => {
    const mode = parseMode(requireObjectBody(req));
    const c = requireInstagram(sb, req.params.conversationId);
    c.mode = mode;
    res.json({ success: true, mode, conversation: serializeConversation(c) });
  });

  router.post('/ig/conversations/:conversationId/suggestion/resolve', (req, res) => {
    const parsed = parseResolve(requireObjectBody(req));
    const c = requireInstagram(sb, req.params.conversationId);
    res.json(resolveDraft(c, parsed));
  });

  router.post('/ig/conversations/:conversationId/reply', (req, res) => {
    const body = requireObjectBody(req);
    if (!isNonEmptyString(body.text)) {
      res.status(400).json({ success: false, error: 'empty_text', message: 'The reply is empty.' });
      return;
    }
    if (body.idempotencyKey !== undefined && typeof body.idempotencyKey !== 'string') {
      res.status(400).json({ success: false, error: 'bad_idempotency_key', message: 'idempotencyKey must be a text.' });
      return;
    }
    const c = requireInstagram(sb, req.params.conversationId);
    const key = body.idempotencyKey ? `${c.conversationId}|${body.idempotencyKey}` : null;
    if (key && sb.idempotency.has(key)) {
      res.json({ ...sb.idempotency.get(key), duplicate: true });
      return;
    }
    const m = appendMessage(sb, c, { text: body.text, messageType: 'text', status: 'queued' });
    sb.later(DELIVERY_DELAY_MS, () => {
      if (m.status === 'queued') m.status = 'sent';
    });
    const result = { success: true, messageId: m.messageId, status: 'queued' };
    if (key) sb.idempotency.set(key, result);
    res.json(result);
  });

  router.get('/ig/avatar', (req, res) => {
    const ref = typeof req.query.ref === 'string' ? req.query.ref : '';
    const known = ref && sb.db.conversations.some((c) => c.channel === 'instagram' && c.avatarRef === ref);
    if (!known) throw new HttpError(404, 'Picture not found');
    res.type('image/png').set('Cache-Control', 'private, max-age=3600').send(avatarPng(`ig:${ref}`));
  });
}
