// Contact groups ("broadcast lists"): CRUD, members, and sends to every member.
import { formField, multipart, requireObjectBody } from '../http.js';
import { createCampaign, deliverDocument, deliverText } from '../outbox.js';
import { HttpError, digitsOnly, isNonEmptyString, paginate, parsePositiveInt, randomId } from '../util.js';

/** Canonical form of a typed number: a leading plus kept, digits only; null when not a number. */
function normalizeNumber(text) {
  const t = String(text).trim();
  const digits = digitsOnly(t);
  if (digits.length < 7 || digits.length > 15) return null;
  return t.startsWith('+') ? `+${digits}` : digits;
}

/** Adds the numbers of a pasted text (commas, blanks or lines between them) to a member list. */
function addNumbers(members, text) {
  const have = new Set(members.map(digitsOnly));
  const result = { added: 0, alreadyPresent: 0, duplicates: 0, invalid: 0 };
  const seenNow = new Set();
  for (const token of String(text).split(/[\s,;]+/).filter(Boolean)) {
    const n = normalizeNumber(token);
    if (!n) {
      result.invalid++;
      continue;
    }
    const d = digitsOnly(n);
    if (seenNow.has(d)) {
      result.duplicates++;
      continue;
    }
    seenNow.add(d);
    if (have.has(d)) {
      result.alreadyPresent++;
      continue;
    }
    have.add(d);
    members.push(n);
    result.added++;
  }
  return result;
}

function summary(g) {
  return { _id: g._id, name: g.name, description: g.description, memberCount: g.members.length, createdAt: g.createdAt };
}

function full(g) {
  return { ...summary(g), members: g.members };
}

function textField(body, key, { required = false } = {}) {
  const v = body[key];
  if (v === undefined || v === null) {
    if (required) throw new HttpError(400, `${key} is required`);
    return '';
  }
  if (typeof v !== 'string') throw new HttpError(400, `${key} must be a text`);
  return v.trim();
}

export function instanceRoutes(router, sb) {
  const find = (id) => {
    const g = sb.db.contactGroups.find((k) => k._id === id);
    if (!g) throw new HttpError(404, 'List not found');
    return g;
  };

  router.get('/contact-groups', (req, res) => {
    const page = parsePositiveInt(req.query.page, 1);
    const pageSize = parsePositiveInt(req.query.pageSize, 50, { max: 200 });
    const list = [...sb.db.contactGroups].sort((a, b) => (a.createdAt < b.createdAt ? 1 : -1));
    res.json({ data: paginate(list, page, pageSize).map(summary), total: list.length, page, pageSize });
  });

  router.get('/contact-groups/:groupId', (req, res) => {
    res.json({ success: true, group: full(find(req.params.groupId)) });
  });

  router.post('/contact-groups', (req, res) => {
    const body = requireObjectBody(req);
    const name = textField(body, 'name');
    if (!name) throw new HttpError(400, 'List name is required');
    const description = textField(body, 'description');
    if (body.numbers !== undefined && typeof body.numbers !== 'string') throw new HttpError(400, 'numbers must be one text');
    const g = { _id: randomId('cg_', 5), name, description, members: [], createdAt: new Date().toISOString() };
    const counts = body.numbers ? addNumbers(g.members, body.numbers) : null;
    sb.db.contactGroups.push(g);
    res.json({ success: true, message: 'Broadcast list created', group: full(g), ...(counts ? { added: counts.added, invalid: counts.invalid, duplicates: counts.duplicates } : {}) });
  });

  router.put('/contact-groups/:groupId', (req, res) => {
    const body = requireObjectBody(req);
    const g = find(req.params.groupId);
    const name = textField(body, 'name');
    if (!name) throw new HttpError(400, 'List name is required');
    g.name = name;
    g.description = textField(body, 'description');
    res.json({ success: true, message: 'Broadcast list updated', group: full(g) });
  });

  router.delete('/contact-groups/:groupId', (req, res) => {
    const g = find(req.params.groupId);
    sb.db.contactGroups.splice(sb.db.contactGroups.indexOf(g), 1);
    res.json({ success: true, message: 'List deleted' });
  });

  router.post('/contact-groups/:groupId/members', (req, res) => {
    const body = requireObjectBody(req);
    if (!isNonEmptyString(body.numbers)) throw new HttpError(400, 'numbers must be a text with at least one number');
    const g = find(req.params.groupId);
    const counts = addNumbers(g.members, body.numbers);
    res.json({ success: true, added: counts.added, alreadyPresent: counts.alreadyPresent + counts.duplicates, invalid: counts.invalid, memberCount: g.members.length });
  });

  router.delete('/contact-groups/:groupId/members', (req, res) => {
    const body = requireObjectBody(req);
    if (!Array.isArray(body.numbers) || body.numbers.some((n) => typeof n !== 'string')) throw new HttpError(400, 'numbers must be a list of texts');
    const g = find(req.params.groupId);
    const drop = new Set(body.numbers.map(digitsOnly).filter(Boolean));
    const before = g.members.length;
    g.members = g.members.filter((m) => !drop.has(digitsOnly(m)));
    res.json({ success: true, removed: before - g.members.length, memberCount: g.members.length });
  });

  const membersOrFail = (g) => {
    if (g.members.length === 0) throw new HttpError(400, 'Add members before sending');
    return g.members;
  };

  router.post('/contact-groups/:groupId/send', (req, res) => {
    const body = requireObjectBody(req);
    if (!isNonEmptyString(body.message)) throw new HttpError(400, 'message is required');
    const members = membersOrFail(find(req.params.groupId));
    if (members.length > 1) createCampaign(sb, { numbers: members, message: body.message, messageType: 'TEXT' });
    const queued = deliverText(sb, members, body.message);
    res.json({ success: true, message: `Broadcast queued to ${queued} recipient${queued === 1 ? '' : 's'}`, queued });
  });

  router.post('/contact-groups/:groupId/send-media', multipart(), (req, res) => {
    const g = find(req.params.groupId);
    const file = Array.isArray(req.files) ? req.files.find((f) => f.fieldname === 'file') : null;
    if (!file) throw new HttpError(400, 'A file is required in the field "file"');
    const members = membersOrFail(g);
    const caption = formField(req, 'caption') ?? '';
    if (members.length > 1) createCampaign(sb, { numbers: members, message: caption || file.originalname, messageType: 'DOCUMENT' });
    const queued = deliverDocument(sb, members, caption, file);
    res.json({ success: true, message: `Broadcast queued to ${queued} recipient${queued === 1 ? '' : 's'}`, queued });
  });
}
