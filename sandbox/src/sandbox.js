// The sandbox's state and the behaviour shared by the REST routes, the realtime channel and the
// control API.
import QRCode from 'qrcode';
import { buildSeed } from './data/seed.js';
import { digitsOnly, randomId } from './util.js';

export const DEFAULTS = {
  instanceId: 'demo-instance',
  token: 'demo-token',
  data: 'demo',
  linked: false,
  linkAfterSeconds: null,
  qrIntervalMs: 20_000,
  pingIntervalMs: 25_000,
  pingTimeoutMs: 20_000,
  chatter: false,
  // Whether the service offers campaigns: when off, their list and actions answer 404, as a
  // service without the feature does.
  campaigns: true,
  // Instagram Connect: 'on'; 'off' (its account list and connect answer 404, as a service
  // without the feature does); 'unconfigured' (connect answers ig_connect_not_configured).
  igConnect: 'on',
  chatterMinMs: 8_000,
  chatterMaxMs: 20_000,
};

const REQUEST_LOG_LIMIT = 5_000;
const EVENT_LOG_LIMIT = 2_000;

export class Sandbox {
  constructor(options = {}) {
    this.config = { ...DEFAULTS, ...options };
    this.io = null; // set by the realtime module
    this.realtime = null;
    this.requestLog = [];
    this.failRules = [];
    this.serverEvents = [];
    this.requestSeq = 0;
    this.timers = new Set();
    this.reset();
  }

  get instanceId() {
    return this.config.instanceId;
  }

  get token() {
    return this.config.token;
  }

  get room() {
    return `instance:${this.config.instanceId}`;
  }

  /** Back to the seed: data, link state, logs and pending failures. */
  reset({ data } = {}) {
    if (data) this.config.data = data;
    this.cancelLinkTimer();
    this.db = buildSeed(this.config.data, { now: Date.now(), instanceId: this.instanceId });
    this.reindex();
    this.linked = Boolean(this.config.linked);
    this.deleted = false;
    this.qr = null;
    this.qrShownOnce = false;
    this.requestLog = [];
    this.failRules = [];
    this.serverEvents = [];
    this.idempotency = new Map();
    this.realtime?.clearRecords();
  }

  reindex() {
    this.waIndex = new Map();
    this.igIndex = new Map();
    for (const c of this.db.conversations) this.indexConversation(c);
    this.orderDirty = true;
  }

  indexConversation(c) {
    c.lastAt = c.messages.length ? Date.parse(c.messages[c.messages.length - 1].at) : 0;
    if (c.channel === 'instagram') this.igIndex.set(c.conversationId, c);
    else this.waIndex.set(digitsOnly(c.customerPhone), c);
  }

  /** Conversations, most recent activity first. */
  orderedConversations() {
    if (this.orderDirty) {
      this.db.conversations.sort((a, b) => b.lastAt - a.lastAt);
      this.orderDirty = false;
    }
    return this.db.conversations;
  }

  aiState() {
    const { enabled, autoReplyEnabled, autoReplyAvailable } = this.db.ai;
    return { enabled, autoReplyEnabled, autoReplyAvailable };
  }

  autoReplyEffective() {
    const ai = this.db.ai;
    return ai.enabled && ai.autoReplyEnabled && ai.autoReplyAvailable;
  }

  // ---- realtime -------------------------------------------------------------------------

  /** Sends an event to every socket in the instance's room and remembers it. */
  emit(event, payload, { to } = {}) {
    this.serverEvents.push({ at: new Date().toISOString(), event, payload, to: to ?? this.room });
    if (this.serverEvents.length > EVENT_LOG_LIMIT) this.serverEvents.splice(0, this.serverEvents.length - EVENT_LOG_LIMIT);
    if (!this.io) return;
    if (to) this.io.to(to).emit(event, payload);
    else this.io.to(this.room).emit(event, payload);
  }

  // ---- device link ----------------------------------------------------------------------

  async freshQr() {
    const qrCode = `norvik-link@${this.instanceId},${randomId('', 12)},${Date.now().toString(36)}`;
    const qrCodeUrl = await QRCode.toDataURL(qrCode, { margin: 2, width: 264, errorCorrectionLevel: 'M' });
    this.qr = { qrCode, qrCodeUrl, createdAt: Date.now() };
    return this.qr;
  }

  /** The QR code currently shown for linking; a new one when the last is older than 20 s. */
  async currentQr() {
    if (!this.qr || Date.now() - this.qr.createdAt >= this.config.qrIntervalMs) await this.freshQr();
    this.noteQrShown();
    return this.qr;
  }

  qrPayload(qr) {
    return { qrCode: qr.qrCode, qrCodeUrl: qr.qrCodeUrl, message: 'QR code generated', instanceId: this.instanceId };
  }

  async rotateQr() {
    if (this.linked) return null;
    const qr = await this.freshQr();
    this.emit('qrCode', this.qrPayload(qr));
    this.noteQrShown();
    return qr;
  }

  /** With --link-after, the first QR code shown starts the simulated scan. */
  noteQrShown() {
    if (this.linked || this.linkTimer || this.config.linkAfterSeconds == null) return;
    this.linkTimer = this.later(this.config.linkAfterSeconds * 1000, () => {
      this.linkTimer = null;
      this.link();
    });
  }

  cancelLinkTimer() {
    if (this.linkTimer) {
      clearTimeout(this.linkTimer);
      this.timers.delete(this.linkTimer);
      this.linkTimer = null;
    }
  }

  link() {
    this.cancelLinkTimer();
    const changed = !this.linked;
    this.linked = true;
    this.qr = null;
    this.emit('authStatus', 'ready');
    return changed;
  }

  unlink() {
    this.cancelLinkTimer();
    const changed = this.linked;
    this.linked = false;
    this.qr = null;
    this.emit('authStatus', 'disconnect');
    return changed;
  }

  // ---- timers ---------------------------------------------------------------------------

  later(ms, fn) {
    const t = setTimeout(() => {
      this.timers.delete(t);
      try {
        fn();
      } catch (err) {
        console.error('[sandbox] timer failed:', err);
      }
    }, ms);
    t.unref?.();
    this.timers.add(t);
    return t;
  }

  every(ms, fn) {
    const t = setInterval(() => {
      Promise.resolve()
        .then(fn)
        .catch((err) => console.error('[sandbox] periodic task failed:', err));
    }, ms);
    t.unref?.();
    this.timers.add(t);
    return t;
  }

  stopTimers() {
    for (const t of this.timers) {
      clearTimeout(t);
      clearInterval(t);
    }
    this.timers.clear();
    this.linkTimer = null;
  }

  // ---- request log ----------------------------------------------------------------------

  logRequest(entry) {
    entry.seq = ++this.requestSeq;
    this.requestLog.push(entry);
    if (this.requestLog.length > REQUEST_LOG_LIMIT) this.requestLog.splice(0, this.requestLog.length - REQUEST_LOG_LIMIT);
    return entry;
  }

  /** The first pending failure rule that matches, consumed by one use. */
  takeFailRule(method, rawPath, decodedPath) {
    const i = this.failRules.findIndex((r) => {
      if (r.method && r.method !== method) return false;
      if (r.exact) return r.path === rawPath || r.path === decodedPath;
      return rawPath.includes(r.path) || decodedPath.includes(r.path);
    });
    if (i < 0) return null;
    const rule = this.failRules[i];
    rule.remaining -= 1;
    if (rule.remaining <= 0) this.failRules.splice(i, 1);
    return rule;
  }
}
