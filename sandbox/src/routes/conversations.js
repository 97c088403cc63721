// WhatsApp conversations of the shared inbox, their threads, modes and AI drafts, and the
// profile pictures of customers.
import { baseUrl, requireObjectBody } from '../http.js';
import {
  MODES, RESOLVE_ACTIONS, offerDraft, removeConversation, requireWhatsApp, serializeConversation,
  threadResponse,
} from '../inbox.js';
import { draftReply } from '../ai.js';
import { HttpError, digitsOnly, isNonEmptyString, paginate, parsePositiveInt } from '../util.js';

export function parseMode(body) {
  const { mode } = body;
  if (!MODES.includes(mode)) throw new HttpError(400, `mode must be one of ${MODES.join(', ')}`);
  return mode;
}

/** Validates a resolve request; shared with the Instagram routes. */
export function parseResolve(body) {
  const { action, aiRequestId, finalText } = body;
  if (!Object.hasOwn(RESOLVE_ACTIONS, action)) {
    throw new HttpError(400, `action must be one of ${Object.keys(RESOLVE_ACTIONS).join(', ')}`);
  }
  if (!isNonEmptyString(aiRequestId)) throw new HttpError(400, 'aiRequestId is required');
  if (finalText !== undefined && typeof finalText !== 'string') throw new HttpError(400, 'finalText must be a text');
  if (action === 'edited' && !isNonEmptyString(finalText)) throw new HttpError(400, 'finalText is required for an edited draft');
  return { action, aiRequestId, finalText };
}

/**
 * Settles the conversation's draft. When the request names an older draft than the one the
 * service now holds, nothing is cleared and the newer draft is returned.
 */
export function resolveDraft(c, { action, aiRequestId }) {
  const pending = c.pendingSuggestion;
  if (!pending || pending.aiRequestId !== aiRequestId) {
    return { success: true, cleared: false, conversation: { mode: c.mode, lastAiAction: c.lastAiAction, pendingSuggestion: pending ?? null } };
  }
  c.pendingSuggestion = null;
  c.lastAiAction = RESOLVE_ACTIONS[action];
  if (action === 'handoff') c.mode = 'human';
  return { success: true, cleared: true, action, conversation: { mode: c.mode, lastAiAction: c.lastAiAction, pendingSuggestion: null } };
}

export function threadLimit(req) {
  return parsePositiveInt(req.query.limit, 50, { min: 1, max: 500 });
}

export function instanceRoutes(router, sb) {
  router.get('/conversations', (req, res) => {
    const page = parsePositiveInt(req.query.page, 1);
    const pageSize = parsePositiveInt(req.query.pageSize, 25, { max: 200 });
    const filter = req.query.filter === 'unread' ? 'unread' : 'all';
    let list = sb.orderedConversations();
    if (filter === 'unread') list = list.filter((c) => c.unreadCount > 0);
    res.json({
      data: paginate(list, page, pageSize).map(serializeConversation),
      total: list.length,
      page,
      pageSize,
      filter,
      ai: sb.aiState(),
    });
  });

  router.get('/conversations/:phone/thread', (req, res) => {
    const c = requireWhatsApp(sb, req.params.phone);
    res.json(threadResponse(sb, c, threadLimit(req)));
  });

  router.post('/conversations/:phone/read', (req, res) => {
    const c = requireWhatsApp(sb, req.params.phone);
    c.unreadCount = 0;
    res.json({ success: true, unreadCount: 0 });
  });

  router.delete('/conversations/:phone', (req, res) => {
    const c = requireWhatsApp(sb, req.params.phone);
    removeConversation(sb, c);
    res.json({ success: true, message: 'Conversation deleted' });
  });

  router.put('/conversations/:phone/mode', (req, res) => {
    const mode = parseMode(requireObjectBody(req));
    const c = requireWhatsApp(sb, req.params.phone);
    c.mode = mode;
    res.json({ success: true, mode, conversation: serializeConversation(c) });
  });

  router.post('/conversations/:phone/suggestion/resolve', (req, res) => {
    const parsed = parseResolve(requireObjectBody(req));
    const c = requireWhatsApp(sb, req.params.phone);
    res.json(resolveDraft(c, parsed));
  });

  router.post('/conversations/:phone/suggestion/regenerate', (req, res) => {
    const c = requireWhatsApp(sb, req.params.phone);
    if (!sb.db.ai.enabled) {
      res.json({ success: false, skipped: 'ai_disabled', message: 'AI Assistant is off.' });
      return;
    }
    const lastInbound = [...c.messages].reverse().find((m) => m.direction === 'inbound' && m.text);
    const draft = lastInbound ? draftReply(sb.db.knowledge, lastInbound.text) : null;
    if (!draft) {
      res.json({ success: false, skipped: 'no_knowledge' });
      return;
    }
    offerDraft(sb, c, draft);
    res.json({ success: true, suggestion: draft });
  });

  router.get('/avatars', (req, res) => {
    const raw = typeof req.query.phones === 'string' ? req.query.phones : '';
    const base = baseUrl(req);
    const avatars = {};
    for (const phone of raw.split(',').slice(0, 200)) {
      const digits = digitsOnly(phone);
      if (!digits) continue;
      const c = sb.waIndex.get(digits);
      avatars[digits] = c && c.hasAvatar ? `${base}/media/avatar/${digits}.png` : null;
    }
    res.json({ avatars });
  });
}
