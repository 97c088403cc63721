// The address to which incoming messages would be posted. The sandbox stores it and never
// calls it: it makes no outbound requests.
import { requireObjectBody } from '../http.js';
import { HttpError } from '../util.js';

export function isHttpUrl(text) {
  try {
    const u = new URL(text);
    return (u.protocol === 'http:' || u.protocol === 'https:') && Boolean(u.hostname);
  } catch {
    return false;
  }
}

export function instanceRoutes(router, sb) {
  router.get('/webhook', (req, res) => {
    res.json({ success: true, webhookUrl: sb.db.webhookUrl });
  });

  router.post('/webhook', (req, res) => {
    const { webhookUrl } = requireObjectBody(req);
    if (typeof webhookUrl !== 'string') throw new HttpError(400, 'webhookUrl must be a text');
    const url = webhookUrl.trim();
    if (url && (!isHttpUrl(url) || url.length > 2000)) throw new HttpError(400, 'Enter a valid http(s) URL');
    sb.db.webhookUrl = url;
    res.json({ success: true, message: url ? 'Webhook saved' : 'Webhook cleared', webhookUrl: url });
  });
}
