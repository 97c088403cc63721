// Delivery reports (paged, filtered) and the analytics summary computed from them.
import { queryAuth } from '../http.js';
import { HttpError, paginate, parsePositiveInt } from '../util.js';

const DAY_MS = 86_400_000;
const YMD = /^\d{4}-\d{2}-\d{2}$/;

function dayStart(ymd, name) {
  if (!YMD.test(ymd) || Number.isNaN(Date.parse(`${ymd}T00:00:00Z`))) throw new HttpError(400, `${name} must be yyyy-MM-dd`);
  return Date.parse(`${ymd}T00:00:00Z`);
}

/** A time stamp without a zone is read as UTC, the zone the summary counts in. */
function parseStamp(text, name) {
  const t = /[zZ]|[+-]\d{2}:?\d{2}$/.test(text) ? Date.parse(text) : Date.parse(`${text}${text.length === 10 ? 'T00:00:00' : ''}Z`);
  if (Number.isNaN(t)) throw new HttpError(400, `${name} is not a date`, { success: false });
  return t;
}

export function globalRoutes(router, sb) {
  router.get('/message-reports', queryAuth(sb, 'tokenId'), (req, res) => {
    const page = parsePositiveInt(req.query.page, 1);
    const pageSize = parsePositiveInt(req.query.pageSize, 25, { max: 500 });
    let list = sb.db.reports;
    const { startDate, endDate, status, messageType } = req.query;
    if (typeof startDate === 'string' && startDate) {
      const from = dayStart(startDate, 'startDate');
      list = list.filter((r) => Date.parse(r.createdAt) >= from);
    }
    if (typeof endDate === 'string' && endDate) {
      const to = dayStart(endDate, 'endDate') + DAY_MS;
      list = list.filter((r) => Date.parse(r.createdAt) < to);
    }
    if (typeof status === 'string' && status) list = list.filter((r) => r.status === status);
    if (typeof messageType === 'string' && messageType) list = list.filter((r) => r.messageType === messageType);
    const data = paginate(list, page, pageSize);
    res.json({ message: 'Reports fetched', result: data.length, total: list.length, page, pageSize, data });
  });
}

export function instanceRoutes(router, sb) {
  router.get('/analytics/summary', (req, res) => {
    const now = Date.now();
    const to = typeof req.query.to === 'string' && req.query.to ? parseStamp(req.query.to, 'to') : now;
    const from = typeof req.query.from === 'string' && req.query.from ? parseStamp(req.query.from, 'from') : to - 30 * DAY_MS;
    if (from > to) throw new HttpError(400, 'from must not be after to', { success: false });
    if (to - from > 400 * DAY_MS) throw new HttpError(400, 'The range is limited to 400 days', { success: false });

    const rows = sb.db.reports.filter((r) => {
      const t = Date.parse(r.createdAt);
      return t >= from && t <= to;
    });
    const totals = { total: rows.length, sent: 0, failed: 0, pending: 0, successRate: 0 };
    const daily = new Map();
    for (let d = Math.floor(from / DAY_MS) * DAY_MS; d <= to; d += DAY_MS) {
      const key = new Date(d).toISOString().slice(0, 10);
      daily.set(key, { date: key, total: 0, sent: 0, failed: 0 });
    }
    const hourly = Array.from({ length: 24 }, (_, hour) => ({ hour, total: 0, sent: 0, failed: 0 }));
    for (const r of rows) {
      const sent = r.status === 'SENT';
      const failed = r.status === 'ERROR';
      if (sent) totals.sent++;
      else if (failed) totals.failed++;
      else totals.pending++;
      const day = daily.get(r.createdAt.slice(0, 10));
      const hour = hourly[new Date(r.createdAt).getUTCHours()];
      for (const bucket of [day, hour]) {
        if (!bucket) continue;
        bucket.total++;
        if (sent) bucket.sent++;
        if (failed) bucket.failed++;
      }
    }
    totals.successRate = totals.total ? Math.round((totals.sent / totals.total) * 1000) / 10 : 0;
    const peak = hourly.reduce((best, h) => (h.total > best.total ? h : best), hourly[0]);
    res.json({
      success: true,
      range: { from: new Date(from).toISOString(), to: new Date(to).toISOString(), tz: 'UTC' },
      totals,
      daily: [...daily.values()],
      hourly,
      ...(totals.total > 0 ? { peakHour: peak.hour } : {}),
    });
  });
}
