// Direct sends: text and documents to numbers or WhatsApp groups.
import { formField, multipart, requireObjectBody } from '../http.js';
import { createCampaign, deliverDocument, deliverText, deliverToGroups } from '../outbox.js';
import { HttpError, digitsOnly, isNonEmptyString } from '../util.js';

const MAX_RECIPIENTS = 5_000;

function cleanList(values) {
  return values.map((v) => String(v).trim()).filter(Boolean);
}

/** The recipients of a JSON send: a non-empty list of texts. */
function jsonRecipients(body, { phones }) {
  if (!Array.isArray(body.numbers) || body.numbers.some((n) => typeof n !== 'string')) {
    throw new HttpError(400, 'numbers must be a list of texts');
  }
  const list = cleanList(body.numbers);
  return checkRecipients(list, { phones });
}

function checkRecipients(list, { phones }) {
  if (list.length === 0) throw new HttpError(400, 'At least one recipient is required');
  if (list.length > MAX_RECIPIENTS) throw new HttpError(400, `At most ${MAX_RECIPIENTS} recipients per send`);
  if (phones) {
    const bad = list.filter((n) => digitsOnly(n).length < 6 || digitsOnly(n).length > 15);
    if (bad.length) throw new HttpError(400, `Invalid phone number: ${bad[0]}`);
  }
  return list;
}

function formRecipients(req, { phones }) {
  const raw = formField(req, 'numbers');
  if (typeof raw !== 'string') throw new HttpError(400, 'numbers is required');
  return checkRecipients(cleanList(raw.split(',')), { phones });
}

function uploadedFile(req) {
  const file = Array.isArray(req.files) ? req.files.find((f) => f.fieldname === 'file') : null;
  if (!file) throw new HttpError(400, 'A file is required in the field "file"');
  return file;
}

function textOf(body) {
  if (!isNonEmptyString(body.message)) throw new HttpError(400, 'message is required');
  return body.message;
}

export function instanceRoutes(router, sb) {
  router.post('/messages/chat', (req, res) => {
    const body = requireObjectBody(req);
    const numbers = jsonRecipients(body, { phones: true });
    const text = textOf(body);
    if (numbers.length > 1) createCampaign(sb, { numbers, message: text, messageType: 'TEXT' });
    const queued = deliverText(sb, numbers, text);
    res.json({ success: true, message: 'Message is being sent in background', queued });
  });

  router.post('/messages/group', (req, res) => {
    const body = requireObjectBody(req);
    const groups = jsonRecipients(body, { phones: false });
    const text = textOf(body);
    const queued = deliverToGroups(sb, groups, text);
    res.json({ success: true, message: 'Message Sent', queued });
  });

  const upload = multipart();

  router.post('/messages/document', upload, (req, res) => {
    const numbers = formRecipients(req, { phones: true });
    const file = uploadedFile(req);
    const caption = formField(req, 'caption') ?? '';
    if (numbers.length > 1) createCampaign(sb, { numbers, message: caption || file.originalname, messageType: 'DOCUMENT' });
    const queued = deliverDocument(sb, numbers, caption, file);
    res.json({ success: true, message: 'Document is being sent in background', queued });
  });

  router.post('/messages/group/document', upload, (req, res) => {
    const groups = formRecipients(req, { phones: false });
    const file = uploadedFile(req);
    const caption = formField(req, 'caption') ?? '';
    const queued = deliverToGroups(sb, groups, caption, file);
    res.json({ success: true, message: 'Document is being sent in background', queued });
  });
}
