import { io } from 'socket.io-client';
import { createSandboxServer } from '../src/app.js';

export const INSTANCE = 'demo-instance';
export const TOKEN = 'demo-token';
export const Q = `token=${TOKEN}`;

/** An in-process sandbox on a free port, with small helpers bound to it. */
export async function startSandbox(options = {}) {
  const server = createSandboxServer(options);
  const { url } = await server.listen(0, '127.0.0.1');
  const sockets = [];
  const call = async (method, path, body, headers = {}) => {
    const init = { method, headers: { ...headers } };
    if (body !== undefined) {
      init.body = typeof body === 'string' ? body : JSON.stringify(body);
      init.headers['content-type'] ??= 'application/json; charset=utf-8';
    }
    const res = await fetch(url + path, init);
    const text = await res.text();
    let json = null;
    try {
      json = JSON.parse(text);
    } catch {
      // not JSON: the caller looks at text
    }
    return { status: res.status, json, text, headers: res.headers };
  };
  return {
    url,
    sb: server.sb,
    call,
    api: (method, resource, body) => call(method, `/api/${INSTANCE}/${resource}${resource.includes('?') ? '&' : '?'}${Q}`, body),
    control: (method, path, body) => call(method, `/__sandbox/${path}`, body),
    connect(opts = {}) {
      const socket = io(url, { transports: ['websocket'], extraHeaders: { foo: 'bar' }, reconnection: false, ...opts });
      sockets.push(socket);
      return socket;
    },
    async close() {
      for (const s of sockets) s.disconnect();
      await server.close();
    },
  };
}

/** Resolves with the payload of the next `event`, or rejects after `ms`. */
export function nextEvent(socket, event, ms = 3000) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => {
      socket.off(event, on);
      reject(new Error(`no "${event}" within ${ms} ms`));
    }, ms);
    const on = (payload) => {
      clearTimeout(timer);
      resolve(payload);
    };
    socket.once(event, on);
  });
}

/** Records every event a socket receives, in order. */
export function recordEvents(socket) {
  const events = [];
  socket.onAny((event, payload) => events.push({ event, payload }));
  return events;
}

export async function waitFor(check, ms = 3000, step = 20) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error('condition not met in time');
    await new Promise((r) => setTimeout(r, step));
  }
}

export async function connectedAndJoined(ctx, opts) {
  const socket = ctx.connect(opts);
  await nextEvent(socket, 'connect');
  socket.emit('join', INSTANCE);
  await waitFor(async () => (await ctx.control('GET', 'sockets')).json.inInstanceRoom > 0);
  return socket;
}
