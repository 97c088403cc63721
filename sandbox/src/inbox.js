// Conversations of the shared inbox: what the lists and threads answer, and what happens when
// a customer writes or a reply goes out.
import { draftReply } from './ai.js';
import { digitsOnly, randomId, HttpError } from './util.js';

export const MODES = ['off', 'suggest', 'auto', 'human'];
export const RESOLVE_ACTIONS = { sent: 'sent', edited: 'edited', dismissed: 'dismissed', handoff: 'escalated' };

export function lastMessageOf(c) {
  return c.messages.length ? c.messages[c.messages.length - 1] : null;
}

export function serializeConversation(c) {
  const last = lastMessageOf(c);
  const out = {
    customerPhone: c.customerPhone,
    customerName: c.customerName ?? '',
    lastMessage: last ? last.text || `[${last.messageType}]` : '',
    lastMessageAt: last ? last.at : null,
    lastMessageDirection: last ? last.direction : 'inbound',
    mode: c.mode,
    status: c.status,
    unreadCount: c.unreadCount,
    lastAiAction: c.lastAiAction,
    pendingSuggestion: c.pendingSuggestion ?? null,
    channel: c.channel,
  };
  if (c.channel === 'instagram') {
    Object.assign(out, {
      conversationId: c.conversationId,
      participantId: c.participantId,
      participantHandle: c.participantHandle ?? '',
      displayName: c.displayName ?? '',
      avatarRef: c.avatarRef ?? null,
      channelAccountId: c.channelAccountId ?? null,
      threadId: c.threadId ?? null,
    });
  }
  return out;
}

export function serializeMessage(m) {
  return {
    messageId: m.messageId,
    direction: m.direction,
    text: m.text,
    messageType: m.messageType,
    hasMedia: m.hasMedia,
    status: m.status,
    at: m.at,
  };
}

export function threadResponse(sb, c, limit) {
  return {
    customerPhone: c.customerPhone,
    conversationId: c.conversationId,
    data: c.messages.slice(-limit).map(serializeMessage),
    conversation: {
      mode: c.mode,
      lastAiAction: c.lastAiAction,
      pendingSuggestion: c.pendingSuggestion ?? null,
    },
    ai: sb.aiState(),
  };
}

export function findWhatsApp(sb, phone) {
  const digits = digitsOnly(phone);
  return digits ? sb.waIndex.get(digits) ?? null : null;
}

export function findInstagram(sb, conversationId) {
  return sb.igIndex.get(String(conversationId)) ?? null;
}

export function requireWhatsApp(sb, phone) {
  const c = findWhatsApp(sb, phone);
  if (!c) throw new HttpError(404, 'Conversation not found');
  return c;
}

export function requireInstagram(sb, conversationId) {
  const c = findInstagram(sb, conversationId);
  if (!c) throw new HttpError(404, 'Conversation not found', { error: 'not_found' });
  return c;
}

function contactName(sb, digits) {
  const contact = sb.db.contacts.find((k) => digitsOnly(k.username) === digits);
  return contact ? String(contact.name).trim() : '';
}

export function createWhatsApp(sb, phone, name = '') {
  const digits = digitsOnly(phone);
  const c = {
    channel: 'whatsapp',
    customerPhone: `+${digits}`,
    customerName: name || contactName(sb, digits),
    mode: 'suggest',
    status: 'open',
    unreadCount: 0,
    lastAiAction: 'none',
    pendingSuggestion: null,
    hasAvatar: false,
    messages: [],
  };
  sb.db.conversations.push(c);
  sb.indexConversation(c);
  sb.orderDirty = true;
  return c;
}

function createInstagram(sb, participantId, { name = '', handle = '' } = {}) {
  const account = sb.db.igAccounts.find((a) => a.tokenStatus === 'active') ?? sb.db.igAccounts[0];
  const c = {
    channel: 'instagram',
    customerPhone: '',
    customerName: '',
    conversationId: randomId('igc_', 6),
    participantId,
    participantHandle: handle,
    displayName: name,
    avatarRef: null,
    channelAccountId: account ? account.id : null,
    threadId: randomId('thr_', 6),
    mode: 'suggest',
    status: 'open',
    unreadCount: 0,
    lastAiAction: 'none',
    pendingSuggestion: null,
    hasAvatar: false,
    messages: [],
  };
  sb.db.conversations.push(c);
  sb.indexConversation(c);
  sb.orderDirty = true;
  return c;
}

export function appendMessage(sb, c, fields) {
  const m = {
    messageId: randomId('msg_', 8),
    direction: 'outbound',
    text: '',
    messageType: 'TEXT',
    hasMedia: false,
    status: 'SENT',
    at: new Date().toISOString(),
    autoSent: false,
    ...fields,
  };
  c.messages.push(m);
  c.lastAt = Date.parse(m.at);
  sb.orderDirty = true;
  return m;
}

export function removeConversation(sb, c) {
  const i = sb.db.conversations.indexOf(c);
  if (i >= 0) sb.db.conversations.splice(i, 1);
  if (c.channel === 'instagram') sb.igIndex.delete(c.conversationId);
  else sb.waIndex.delete(digitsOnly(c.customerPhone));
}

function addressOf(c) {
  return c.channel === 'instagram'
    ? { channel: 'instagram', customerPhone: '', conversationId: c.conversationId, participantId: c.participantId }
    : { channel: 'whatsapp', customerPhone: c.customerPhone };
}

export function suggestionEvent(c) {
  return { ...c.pendingSuggestion, ...addressOf(c), mode: c.mode };
}

/** Puts a draft on the conversation and tells the instance's sockets. */
export function offerDraft(sb, c, draft) {
  c.pendingSuggestion = draft;
  c.lastAiAction = 'suggested';
  sb.emit('aiSuggestionReady', suggestionEvent(c));
}

/**
 * What the assistant does with a customer's message, by the conversation's mode: nothing
 * (off, human, AI switched off, nothing in the knowledge matched), a draft, or — in an
 * effective auto mode with a confident draft — a reply sent at once.
 */
export function runAssistant(sb, c, text) {
  if (!sb.db.ai.enabled || c.mode === 'off' || c.mode === 'human') return null;
  const draft = draftReply(sb.db.knowledge, text);
  if (!draft) return null;
  const auto = c.mode === 'auto' && sb.autoReplyEffective();
  if (auto && draft.safety.verdict === 'strong') {
    const m = appendMessage(sb, c, {
      text: draft.text,
      messageType: 'TEXT',
      status: c.channel === 'instagram' ? 'sent' : 'SENT',
      autoSent: true,
    });
    c.pendingSuggestion = null;
    c.lastAiAction = 'auto_sent';
    if (c.channel === 'whatsapp') recordReport(sb, { recipient: digitsOnly(c.customerPhone), message: draft.text, messageType: 'TEXT' });
    sb.emit('aiAutoSent', {
      ...addressOf(c),
      text: draft.text,
      sentAt: m.at,
      aiRequestId: draft.aiRequestId,
      messageId: m.messageId,
      language: draft.language,
      mode: c.mode,
    });
    return 'aiAutoSent';
  }
  // In auto mode a matching handoff rule hands the thread to a person.
  if (auto && draft.safety.verdict === 'handoff') c.mode = 'human';
  offerDraft(sb, c, draft);
  return 'aiSuggestionReady';
}

/** A customer writes: the message joins the thread, the sockets hear it, then the assistant acts. */
export function receiveInbound(sb, { channel = 'whatsapp', from, name = '', body = '', handle = '' }) {
  if (channel !== 'whatsapp' && channel !== 'instagram') throw new HttpError(400, 'channel must be "whatsapp" or "instagram"');
  if (typeof from !== 'string' || !from.trim()) throw new HttpError(400, 'from must be a non-empty text');
  if (typeof body !== 'string') throw new HttpError(400, 'body must be a text');
  if (typeof name !== 'string' || typeof handle !== 'string') throw new HttpError(400, 'name and handle must be texts');
  const now = new Date();
  let c;
  let event;
  if (channel === 'whatsapp') {
    const digits = digitsOnly(from);
    if (!digits) throw new HttpError(400, 'from must hold a phone number');
    c = findWhatsApp(sb, digits) ?? createWhatsApp(sb, digits, name.trim());
    if (name.trim() && !c.customerName) c.customerName = name.trim();
    const m = appendMessage(sb, c, { direction: 'inbound', text: body, messageType: 'conversation', status: 'received', at: now.toISOString() });
    c.unreadCount += 1;
    event = {
      instanceId: sb.instanceId,
      channel: 'whatsapp',
      from: `${digits}@c.us`,
      fromPhone: c.customerPhone,
      customerPhone: c.customerPhone,
      pushName: c.customerName || name.trim(),
      body,
      timestamp: Math.floor(now.getTime() / 1000),
      messageId: m.messageId,
      isGroup: false,
      hasMedia: false,
      messageType: 'conversation',
    };
  } else {
    const participantId = from.trim();
    c = sb.db.conversations.find((k) => k.channel === 'instagram' && k.participantId === participantId)
      ?? createInstagram(sb, participantId, { name: name.trim(), handle: handle.trim() });
    const m = appendMessage(sb, c, { direction: 'inbound', text: body, messageType: 'text', status: 'received', at: now.toISOString() });
    c.unreadCount += 1;
    event = {
      instanceId: sb.instanceId,
      channel: 'instagram',
      from: participantId,
      participantId,
      participantHandle: c.participantHandle ?? '',
      conversationId: c.conversationId,
      pushName: c.displayName || c.customerName || '',
      body,
      timestamp: Math.floor(now.getTime() / 1000),
      messageId: m.messageId,
      hasMedia: false,
      messageType: 'text',
    };
  }
  sb.emit('message', event);
  const followUp = runAssistant(sb, c, body);
  return { conversation: serializeConversation(c), events: followUp ? ['message', followUp] : ['message'] };
}

// ---- delivery reports and campaigns, fed by every send -----------------------------------

export function recordReport(sb, { recipient, message, messageType = 'TEXT', status = 'SENT' }) {
  const at = new Date().toISOString();
  const row = {
    messageId: randomId('rep_', 8),
    recipient: String(recipient),
    message,
    messageType,
    status,
    instanceId: sb.instanceId,
    createdAt: at,
  };
  if (status === 'SENT') row.deliveryTimestamp = at;
  sb.db.reports.unshift(row);
  return row;
}
