// The knowledge base the AI answers from: summary, paged lists, CRUD and product photos.
import { baseUrl, multipart, requireObjectBody } from '../http.js';
import {
  KNOWLEDGE_CAP, KNOWLEDGE_TYPES, TRIGGER_LABELS, deriveTitleContent, knowledgeSummary, serializeItem,
} from '../knowledge.js';
import { HttpError, isPlainObject, paginate, parsePositiveInt, randomId } from '../util.js';

const MAX_PHOTOS = 5;
const MAX_PHOTO_BYTES = 5 * 1024 * 1024;
// Photos live in memory; a ceiling keeps a runaway test from exhausting it.
const MAX_STORED_BYTES = 256 * 1024 * 1024;
const PHOTO_TYPES = { 'image/jpeg': 'jpg', 'image/png': 'png', 'image/webp': 'webp', 'image/gif': 'gif' };

const REQUIRED = {
  business_info: ['value'],
  product: ['name'],
  faq: ['question', 'answer'],
  policy: ['text'],
  example_reply: ['customerQuestion', 'idealReply'],
  offer: ['offerName'],
  handoff_rule: ['trigger'],
};
const LIST_KEYS = new Set(['links', 'altQuestions']);

/** The structured fields as sent, minus what belongs to the service; texts and text lists only. */
function cleanStructured(type, value) {
  if (value === undefined) return {};
  if (!isPlainObject(value)) throw new HttpError(400, 'structured must be an object');
  const out = {};
  for (const [key, v] of Object.entries(value)) {
    if (key === 'images') continue;
    if (LIST_KEYS.has(key)) {
      if (!Array.isArray(v) || v.some((x) => typeof x !== 'string')) throw new HttpError(400, `${key} must be a list of texts`);
      out[key] = v.map((x) => x.trim()).filter(Boolean);
    } else if (typeof v === 'string') {
      out[key] = v.trim();
    } else if (v !== null && v !== undefined) {
      throw new HttpError(400, `${key} must be a text`);
    }
  }
  const missing = (REQUIRED[type] || []).filter((k) => !out[k]);
  if (missing.length) throw new HttpError(400, `Please fill in: ${missing.join(', ')}`);
  if (type === 'handoff_rule' && !Object.hasOwn(TRIGGER_LABELS, out.trigger)) throw new HttpError(400, 'Unknown handoff trigger');
  return out;
}

/** Validates the shared details; returns only what the body carries. */
function cleanDetails(body) {
  const out = {};
  if (body.language !== undefined) {
    if (!['ar', 'en', 'both'].includes(body.language)) throw new HttpError(400, 'language must be ar, en or both');
    out.language = body.language;
  }
  if (body.category !== undefined) {
    if (typeof body.category !== 'string') throw new HttpError(400, 'category must be a text');
    out.category = body.category.trim();
  }
  if (body.tags !== undefined) {
    if (!Array.isArray(body.tags) || body.tags.some((t) => typeof t !== 'string')) throw new HttpError(400, 'tags must be a list of texts');
    out.tags = body.tags.map((t) => t.trim()).filter(Boolean);
  }
  if (body.priority !== undefined) {
    if (typeof body.priority !== 'number' || !Number.isFinite(body.priority)) throw new HttpError(400, 'priority must be a number');
    out.priority = body.priority;
  }
  if (body.status !== undefined) {
    if (!['active', 'disabled'].includes(body.status)) throw new HttpError(400, 'status must be active or disabled');
    out.status = body.status;
  }
  return out;
}

function rederive(item) {
  Object.assign(item, deriveTitleContent(item.type, item.structured, item.language));
  item.updatedAt = new Date().toISOString();
}

export function instanceRoutes(router, sb) {
  const find = (id) => {
    const item = sb.db.knowledge.find((k) => k._id === id);
    if (!item) throw new HttpError(404, 'Item not found');
    return item;
  };

  router.get('/knowledge/summary', (req, res) => {
    res.json({ success: true, ...knowledgeSummary(sb.db.knowledge) });
  });

  router.get('/knowledge', (req, res) => {
    const page = parsePositiveInt(req.query.page, 1);
    const pageSize = parsePositiveInt(req.query.pageSize, 50, { max: 200 });
    const type = typeof req.query.type === 'string' && req.query.type ? req.query.type : null;
    const list = type ? sb.db.knowledge.filter((k) => k.type === type) : sb.db.knowledge;
    const base = baseUrl(req);
    res.json({ success: true, items: paginate(list, page, pageSize).map((k) => serializeItem(k, base)), total: list.length, page, pageSize });
  });

  router.post('/knowledge', (req, res) => {
    const body = requireObjectBody(req);
    if (!KNOWLEDGE_TYPES.includes(body.type)) throw new HttpError(400, `type must be one of ${KNOWLEDGE_TYPES.join(', ')}`);
    if (sb.db.knowledge.length >= KNOWLEDGE_CAP) throw new HttpError(409, `The knowledge base is limited to ${KNOWLEDGE_CAP} items`);
    const structured = cleanStructured(body.type, body.structured);
    const item = {
      _id: randomId('kb_', 6),
      type: body.type,
      language: 'both',
      category: '',
      tags: [],
      priority: 0,
      status: 'active',
      ...cleanDetails(body),
      structured: body.type === 'product' ? { ...structured, images: [] } : structured,
    };
    rederive(item);
    sb.db.knowledge.push(item);
    res.json({ success: true, item: serializeItem(item, baseUrl(req)) });
  });

  router.put('/knowledge/:itemId', (req, res) => {
    const body = requireObjectBody(req);
    const item = find(req.params.itemId);
    if (body.type !== undefined && body.type !== item.type) throw new HttpError(400, 'The type of an item cannot change');
    const details = cleanDetails(body);
    const structured = body.structured !== undefined ? cleanStructured(item.type, body.structured) : null;
    Object.assign(item, details);
    if (structured) {
      // Photos belong to the service and survive an edit of the fields.
      item.structured = item.type === 'product' ? { ...structured, images: item.structured.images ?? [] } : structured;
    }
    rederive(item);
    res.json({ success: true, item: serializeItem(item, baseUrl(req)) });
  });

  router.delete('/knowledge/:itemId', (req, res) => {
    const item = find(req.params.itemId);
    sb.db.knowledge.splice(sb.db.knowledge.indexOf(item), 1);
    for (const key of item.structured?.images ?? []) sb.db.knowledgeImages.delete(key);
    res.json({ success: true, message: 'Item deleted' });
  });

  router.post('/knowledge/:itemId/images', multipart({ fileSize: MAX_PHOTO_BYTES }), (req, res) => {
    const item = find(req.params.itemId);
    if (sb.db.photosUnavailable) throw new HttpError(503, 'Photo storage is not available yet');
    if (item.type !== 'product') throw new HttpError(400, 'Only products can have photos');
    const file = Array.isArray(req.files) ? req.files.find((f) => f.fieldname === 'image') : null;
    if (!file) throw new HttpError(400, 'A photo is required in the field "image"');
    const ext = PHOTO_TYPES[file.mimetype];
    if (!ext) throw new HttpError(400, 'Photos must be JPEG, PNG, WebP or GIF');
    const images = item.structured.images ?? (item.structured.images = []);
    if (images.length >= MAX_PHOTOS) throw new HttpError(409, `An item can have at most ${MAX_PHOTOS} photos`);
    let stored = 0;
    for (const photo of sb.db.knowledgeImages.values()) stored += photo.buffer.length;
    if (stored + file.size > MAX_STORED_BYTES) throw new HttpError(413, 'Photo storage of the sandbox is full; reset it');
    const key = `kb/${item._id}/${randomId('', 6)}.${ext}`;
    sb.db.knowledgeImages.set(key, { buffer: file.buffer, mimetype: file.mimetype });
    images.push(key);
    item.updatedAt = new Date().toISOString();
    res.json({ success: true, key, item: serializeItem(item, baseUrl(req)) });
  });

  router.delete('/knowledge/:itemId/images', (req, res) => {
    const { key } = requireObjectBody(req);
    if (typeof key !== 'string' || !key) throw new HttpError(400, 'key is required');
    const item = find(req.params.itemId);
    const images = item.structured.images ?? [];
    const i = images.indexOf(key);
    if (i < 0) throw new HttpError(404, 'Photo not found');
    images.splice(i, 1);
    sb.db.knowledgeImages.delete(key);
    item.updatedAt = new Date().toISOString();
    res.json({ success: true, item: serializeItem(item, baseUrl(req)) });
  });
}
