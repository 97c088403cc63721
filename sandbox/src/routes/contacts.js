// The linked number's contacts, its WhatsApp groups, and the engagement band of numbers.
import { queryAuth, requireObjectBody } from '../http.js';
import { bandOf } from '../outbox.js';
import { HttpError, paginate, parsePositiveInt } from '../util.js';

const SORTS = { name: 'name', username: 'username' };

export function globalRoutes(router, sb) {
  router.get('/all-contacts', queryAuth(sb, 'tokenId'), (req, res) => {
    const page = parsePositiveInt(req.query.page, 1);
    const pageSize = parsePositiveInt(req.query.pageSize, 25, { max: 500 });
    const search = typeof req.query.strSearch === 'string' ? req.query.strSearch.trim().toLowerCase() : '';
    let list = sb.db.contacts;
    if (search) {
      list = list.filter((c) => String(c.name).toLowerCase().includes(search) || String(c.username).toLowerCase().includes(search));
    }
    const sortKey = SORTS[req.query.sort];
    if (sortKey) {
      const dir = req.query.order === 'desc' ? -1 : 1;
      list = [...list].sort((a, b) => dir * String(a[sortKey]).trim().localeCompare(String(b[sortKey]).trim(), 'en', { sensitivity: 'base' }));
    }
    const data = paginate(list, page, pageSize);
    res.json({ message: 'Contacts fetched', result: data.length, total: list.length, page, pageSize, data });
  });
}

export function instanceRoutes(router, sb) {
  router.get('/groups', (req, res) => {
    const page = parsePositiveInt(req.query.page, 1);
    const pageSize = parsePositiveInt(req.query.pageSize, 100, { max: 500 });
    res.json({ groupDetails: paginate(sb.db.waGroups, page, pageSize), total: sb.db.waGroups.length, page, pageSize });
  });

  router.post('/contacts/reputation', (req, res) => {
    const { phones } = requireObjectBody(req);
    if (!Array.isArray(phones) || phones.length > 10_000) throw new HttpError(400, 'phones must be a list of at most 10000 numbers');
    const now = Date.now();
    const bands = {};
    for (const p of phones) {
      if (typeof p !== 'string' && typeof p !== 'number') continue;
      bands[String(p)] = bandOf(sb, String(p), now);
    }
    res.json({ bands });
  });
}
