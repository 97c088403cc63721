// Middleware shared by every route: the request log, scripted failures, authentication,
// multipart parsing and JSON errors.
import multer from 'multer';
import { HttpError, isPlainObject, safeEqual } from './util.js';

const CONTROL_PREFIX = '/__sandbox';

function splitUrl(originalUrl) {
  const q = originalUrl.indexOf('?');
  return q < 0 ? [originalUrl, ''] : [originalUrl.slice(0, q), originalUrl.slice(q + 1)];
}

function safeDecode(path) {
  try {
    return decodeURIComponent(path);
  } catch {
    return path;
  }
}

const isControl = (req) => req.path === CONTROL_PREFIX || req.path.startsWith(`${CONTROL_PREFIX}/`);

/** Records every request except the control API's own, filled in when the answer is sent. */
export function requestLogger(sb) {
  return (req, res, next) => {
    if (isControl(req)) return next();
    const [path, rawQuery] = splitUrl(req.originalUrl);
    const entry = sb.logRequest({
      at: new Date().toISOString(),
      method: req.method,
      path,
      decodedPath: safeDecode(path),
      rawQuery,
      query: { ...req.query },
      headers: { ...req.headers },
      body: null,
      multipart: null,
      status: null,
    });
    req.logEntry = entry;
    res.on('finish', () => {
      entry.status = res.statusCode;
      if (req.multipart) {
        const files = Array.isArray(req.files)
          ? req.files.map((f) => ({ field: f.fieldname, filename: f.originalname, mimetype: f.mimetype, size: f.size }))
          : req.multipart.files;
        entry.multipart = {
          fieldNames: req.multipart.fields.map((f) => f.name),
          fields: req.multipart.fields,
          fileNames: files.map((f) => f.filename),
          files,
        };
      } else if (req.body !== undefined && req.is('application/json')) {
        entry.body = req.body;
      }
    });
    next();
  };
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** Answers a request as a pending failure rule says, instead of the route. */
export function failNext(sb) {
  return async (req, res, next) => {
    if (isControl(req)) return next();
    const [path] = splitUrl(req.originalUrl);
    const rule = sb.takeFailRule(req.method, path, safeDecode(path));
    if (!rule) return next();
    if (req.logEntry) req.logEntry.failRule = { status: rule.status ?? null, drop: Boolean(rule.drop), delayMs: rule.delayMs || 0 };
    if (rule.delayMs) await sleep(rule.delayMs);
    if (rule.drop) {
      req.socket.destroy();
      return undefined;
    }
    if (rule.status == null) return next();
    res.status(rule.status);
    if (rule.raw != null) return res.type(rule.contentType || 'text/html').send(String(rule.raw));
    if (rule.body !== undefined) return res.json(rule.body);
    return res.json({ message: 'Simulated failure' });
  };
}

export function checkPair(sb, instanceId, token) {
  // Both comparisons always run so that the time taken does not tell which one failed.
  const idOk = safeEqual(instanceId, sb.instanceId);
  const tokenOk = safeEqual(token, sb.token);
  return idOk && tokenOk && !sb.deleted;
}

export function unauthorized(sb) {
  return new HttpError(401, sb.deleted ? 'This account has been deleted' : 'Invalid instance ID or token');
}

/** Guards /api/<instanceId>/...: the path's instance and the query's token must both match. */
export function instanceAuth(sb) {
  return (req, res, next) => {
    if (!checkPair(sb, req.params.instanceId, req.query.token)) throw unauthorized(sb);
    next();
  };
}

/** Guards the global requests that carry the pair in the query (token under `tokenName`). */
export function queryAuth(sb, tokenName = 'tokenId') {
  return (req, res, next) => {
    if (!checkPair(sb, req.query.instanceId, req.query[tokenName])) throw unauthorized(sb);
    next();
  };
}

/** Multipart bodies held in memory; the raw field and file names are kept, in order, for the log. */
export function multipart({ fileSize = 64 * 1024 * 1024 } = {}) {
  const parse = multer({
    storage: multer.memoryStorage(),
    limits: { fileSize, files: 10, fields: 2000, fieldSize: 2 * 1024 * 1024 },
    streamHandler(req, busboy) {
      const parts = { fields: [], files: [] };
      req.multipart = parts;
      busboy.on('field', (name, value) => {
        parts.fields.push({ name, value: value.length > 4000 ? `${value.slice(0, 4000)}…` : value });
      });
      busboy.on('file', (name, stream, info) => {
        parts.files.push({ field: name, filename: info.filename, mimetype: info.mimeType });
      });
      req.pipe(busboy);
    },
  }).any();
  return (req, res, next) => parse(req, res, (err) => {
    if (!err || err instanceof multer.MulterError || err instanceof HttpError) return next(err);
    // busboy's complaints (no boundary, truncated body) are the sender's fault.
    return next(new HttpError(400, `Malformed multipart body: ${err.message}`));
  });
}

/** The multipart text field of that name (first occurrence), or undefined. */
export function formField(req, name) {
  return req.multipart?.fields.find((f) => f.name === name)?.value;
}

export function requireObjectBody(req) {
  if (!isPlainObject(req.body)) throw new HttpError(400, 'A JSON object body is required');
  return req.body;
}

/** Absolute address of this server as the client reached it, for media links. */
export function baseUrl(req) {
  return `${req.protocol}://${req.get('host')}`;
}

export function notFoundHandler(req, res) {
  res.status(404).json({ message: `Not found: ${req.method} ${req.path}` });
}

// Express recognises error handlers by their four parameters.
// eslint-disable-next-line no-unused-vars
export function errorHandler(err, req, res, next) {
  if (res.headersSent) {
    req.socket.destroy();
    return;
  }
  let status = 500;
  let body;
  if (err instanceof HttpError) {
    status = err.status;
    body = { message: err.message, ...err.extra };
  } else if (err instanceof multer.MulterError) {
    status = err.code === 'LIMIT_FILE_SIZE' ? 413 : 400;
    body = { message: `Upload rejected: ${err.message}`, code: err.code };
  } else if (err && err.type === 'entity.parse.failed') {
    status = 400;
    body = { message: 'Malformed JSON body' };
    if (req.logEntry && typeof err.body === 'string') req.logEntry.rawBody = err.body.slice(0, 10_000);
  } else if (err && Number.isInteger(err.status) && err.status >= 400 && err.status < 500) {
    status = err.status;
    body = { message: err.expose && err.message ? err.message : 'Bad request' };
  } else {
    console.error('[sandbox] request failed:', req.method, req.path, err);
    body = { message: 'Internal sandbox error' };
  }
  res.status(status).json(body);
}
