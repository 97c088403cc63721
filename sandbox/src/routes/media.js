// Pictures the sandbox serves itself: customers' profile pictures and knowledge photos.
import { avatarPng } from '../png.js';
import { HttpError, digitsOnly } from '../util.js';

export function routes(app, sb) {
  app.get('/media/avatar/:file', (req, res) => {
    const m = /^(\d{4,20})\.png$/.exec(req.params.file);
    const c = m ? sb.waIndex.get(m[1]) : null;
    if (!c || !c.hasAvatar) throw new HttpError(404, 'Picture not found');
    res.type('image/png').set('Cache-Control', 'public, max-age=3600').send(avatarPng(`wa:${digitsOnly(c.customerPhone)}`));
  });

  app.get('/media/knowledge/:key', (req, res) => {
    const key = req.params.key;
    const upload = sb.db.knowledgeImages.get(key);
    if (upload) {
      res.type(upload.mimetype).set('Cache-Control', 'public, max-age=3600').send(upload.buffer);
      return;
    }
    const known = sb.db.knowledge.some((k) => Array.isArray(k.structured?.images) && k.structured.images.includes(key));
    if (!known) throw new HttpError(404, 'Photo not found');
    res.type('image/png').set('Cache-Control', 'public, max-age=3600').send(avatarPng(`kb:${key}`, 240));
  });
}
