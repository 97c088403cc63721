// Builds the sandbox server: REST, Socket.IO, control API and stand-in web pages on one port.
import http from 'node:http';
import express from 'express';
import { Sandbox } from './sandbox.js';
import { attachRealtime } from './realtime.js';
import { startChatter } from './chatter.js';
import { errorHandler, failNext, instanceAuth, notFoundHandler, requestLogger } from './http.js';
import * as session from './routes/session.js';
import * as conversations from './routes/conversations.js';
import * as ig from './routes/ig.js';
import * as sends from './routes/sends.js';
import * as profile from './routes/profile.js';
import * as contacts from './routes/contacts.js';
import * as contactGroups from './routes/contactGroups.js';
import * as campaigns from './routes/campaigns.js';
import * as schedules from './routes/schedules.js';
import * as reports from './routes/reports.js';
import * as knowledge from './routes/knowledge.js';
import * as webhook from './routes/webhook.js';
import * as control from './routes/control.js';
import * as media from './routes/media.js';
import * as site from './routes/site.js';

/** Lets a resource module register its routes while every one of them gets `guard` first. */
function guarded(router, guard) {
  const wrap = (method) => (path, ...handlers) => router[method](path, guard, ...handlers);
  return { get: wrap('get'), post: wrap('post'), put: wrap('put'), delete: wrap('delete'), patch: wrap('patch') };
}

// Each resource module may export globalRoutes (under /api) and instanceRoutes (under
// /api/<instanceId>, guarded by the instance's credentials). Later resources join this list.
const API_MODULES = [
  session, conversations, ig, sends, profile, contacts, contactGroups, campaigns, schedules, reports,
  knowledge, webhook,
];

export function createSandboxServer(options = {}) {
  const sb = new Sandbox(options);
  const app = express();
  app.disable('x-powered-by');
  app.set('etag', false);

  app.use(requestLogger(sb));
  app.use(express.json({ limit: '5mb', type: ['application/json', 'application/*+json'] }));
  app.use(failNext(sb));
  app.use('/__sandbox', control.routes(sb));

  const globalApi = express.Router();
  const instanceApi = express.Router({ mergeParams: true });
  const guardedInstanceApi = guarded(instanceApi, instanceAuth(sb));
  for (const m of API_MODULES) {
    m.globalRoutes?.(globalApi, sb);
    m.instanceRoutes?.(guardedInstanceApi, sb);
  }
  app.use('/api', globalApi);
  app.use('/api/:instanceId', instanceApi);

  media.routes(app, sb);
  site.routes(app, sb);

  app.use(notFoundHandler);
  app.use(errorHandler);

  const httpServer = http.createServer(app);
  httpServer.keepAliveTimeout = 65_000;
  attachRealtime(httpServer, sb);
  const chatter = startChatter(sb);
  if (sb.config.chatter) chatter.start();

  return {
    sb,
    app,
    httpServer,
    listen(port = 0, host = '127.0.0.1') {
      return new Promise((resolve, reject) => {
        httpServer.once('error', reject);
        httpServer.listen(port, host, () => {
          httpServer.off('error', reject);
          const { port: actual } = httpServer.address();
          const shownHost = host === '0.0.0.0' || host === '::' ? '127.0.0.1' : host.includes(':') ? `[${host}]` : host;
          resolve({ port: actual, url: `http://${shownHost}:${actual}` });
        });
      });
    },
    async close() {
      sb.stopTimers();
      await new Promise((resolve) => sb.io.close(() => resolve()));
      httpServer.closeAllConnections?.();
      await new Promise((resolve) => httpServer.close(() => resolve()));
    },
  };
}
