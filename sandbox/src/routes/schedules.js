// Scheduled messages: the wizard's multipart create and the list's own paged requests.
import { checkPair, formField, multipart, queryAuth, unauthorized } from '../http.js';
import { HttpError, isPlainObject, paginate, parsePositiveInt, randomId } from '../util.js';

const PAGE_SIZE = 10;
const TYPES = ['daily', 'weekly', 'monthly', 'specific_days', 'specific_date'];

function parseRecurrence(text) {
  let r;
  try {
    r = JSON.parse(text);
  } catch {
    throw new HttpError(400, 'recurrence must be a JSON object');
  }
  if (!isPlainObject(r)) throw new HttpError(400, 'recurrence must be a JSON object');
  if (!TYPES.includes(r.type)) throw new HttpError(400, `recurrence type must be one of ${TYPES.join(', ')}`);
  if (typeof r.time !== 'string' || !/^([01]\d|2[0-3]):[0-5]\d$/.test(r.time)) throw new HttpError(400, 'recurrence time must be HH:mm');
  if (typeof r.date !== 'string' || !/^\d{4}-\d{2}-\d{2}$/.test(r.date) || Number.isNaN(Date.parse(r.date))) {
    throw new HttpError(400, 'recurrence date must be YYYY-MM-DD');
  }
  const days = r.days ?? [];
  if (!Array.isArray(days) || days.some((d) => !Number.isInteger(Number(d)) || Number(d) < 1 || Number(d) > 7)) {
    throw new HttpError(400, 'recurrence days must be weekday numbers 1–7');
  }
  if ((r.type === 'weekly' || r.type === 'specific_days') && days.length === 0) throw new HttpError(400, 'Pick at least one day');
  return { type: r.type, time: r.time, date: r.date, days: days.map((d) => String(Number(d))) };
}

function indexed(fields, name) {
  const re = new RegExp(`^${name}\\[(\\d+)\\]$`);
  return fields
    .map((f) => ({ m: re.exec(f.name), value: f.value }))
    .filter((x) => x.m)
    .sort((a, b) => Number(a.m[1]) - Number(b.m[1]))
    .map((x) => ({ index: Number(x.m[1]), value: x.value }));
}

export function globalRoutes(router, sb) {
  router.get('/schedule-messages', queryAuth(sb, 'tokenId'), (req, res) => {
    const page = parsePositiveInt(req.query.page, 1);
    const list = [...sb.db.schedules].sort((a, b) => (a.createdAt < b.createdAt ? 1 : -1));
    const data = paginate(list, page, PAGE_SIZE);
    res.json({ message: 'Scheduled messages fetched', result: data.length, total: list.length, page, pageSize: PAGE_SIZE, data });
  });

  router.delete('/schedule-messages/:scheduleId', queryAuth(sb, 'tokenId'), (req, res) => {
    const i = sb.db.schedules.findIndex((s) => s._id === req.params.scheduleId);
    if (i < 0) throw new HttpError(404, 'Schedule not found');
    sb.db.schedules.splice(i, 1);
    res.json({ success: true, message: 'Schedule deleted' });
  });

  // The credentials travel in the form, so the multipart body is read before they are checked.
  router.post('/schedule-message', multipart({ fileSize: 16 * 1024 * 1024 }), (req, res) => {
    if (!req.multipart) throw new HttpError(400, 'A multipart form is required');
    if (!checkPair(sb, formField(req, 'instanceId'), formField(req, 'token'))) throw unauthorized(sb);
    const fields = req.multipart.fields;
    const messageTo = indexed(fields, 'messageTo').map((x) => x.value.trim()).filter(Boolean);
    if (messageTo.length === 0) throw new HttpError(400, 'At least one recipient is required');
    const recurrence = parseRecurrence(formField(req, 'recurrence') ?? '');
    const timezone = formField(req, 'timezone') ?? '';
    try {
      new Intl.DateTimeFormat('en-US', { timeZone: timezone });
    } catch {
      throw new HttpError(400, `Unknown time zone "${timezone}"`);
    }
    const messageType = formField(req, 'messageType');
    if (messageType !== 'G' && messageType !== 'M') throw new HttpError(400, 'messageType must be G or M');
    const message = formField(req, 'message') ?? '';
    const files = (Array.isArray(req.files) ? req.files : []).filter((f) => f.fieldname === 'docs');
    if (!message.trim() && files.length === 0) throw new HttpError(400, 'A message or a document is required');
    const captions = indexed(fields, 'captions');
    const schedule = {
      _id: randomId('sch_', 6),
      recurrence,
      messageTo,
      timezone,
      message,
      messageType,
      docs: files.map((f, i) => ({ fileName: f.originalname, mimetype: f.mimetype, size: f.size, caption: captions.find((c) => c.index === i)?.value ?? '' })),
      instanceId: sb.instanceId,
      createdAt: new Date().toISOString(),
    };
    sb.db.schedules.push(schedule);
    res.json({ success: true, message: 'Message scheduled', data: schedule });
  });
}
