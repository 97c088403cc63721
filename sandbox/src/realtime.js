// The Socket.IO side: rooms per instance, the QR code rotation, a record of every socket, and
// switches that starve or cut connections so that heartbeat and reconnection can be tested.
import { Server } from 'socket.io';

const EMITTED_LIMIT = 500;
const CLOSED_LIMIT = 50;

function silence(engineSocket) {
  if (engineSocket.norvikSilenced) return;
  engineSocket.norvikSilenced = true;
  // engine.io drives the heartbeat from these two methods and timers; without them the server
  // neither pings nor gives up on the client, so only the client's own timeout can notice.
  engineSocket.schedulePing = () => {};
  engineSocket.resetPingTimeout = () => {};
  clearTimeout(engineSocket.pingIntervalTimer);
  clearTimeout(engineSocket.pingTimeoutTimer);
  engineSocket.pingIntervalTimer = null;
  engineSocket.pingTimeoutTimer = null;
}

function unsilence(engineSocket) {
  if (!engineSocket.norvikSilenced) return;
  delete engineSocket.schedulePing;
  delete engineSocket.resetPingTimeout;
  delete engineSocket.norvikSilenced;
  if (engineSocket.readyState === 'open') engineSocket.schedulePing();
}

export function attachRealtime(httpServer, sb) {
  const io = new Server(httpServer, {
    pingInterval: sb.config.pingIntervalMs,
    pingTimeout: sb.config.pingTimeoutMs,
    serveClient: false,
    maxHttpBufferSize: 1e6,
    cors: { origin: true },
  });
  sb.io = io;

  const records = new Map();
  let closed = [];
  let silenceNew = false;
  // Namespace connections still to be refused with a CONNECT_ERROR packet.
  let refuseLeft = 0;

  const engineSockets = () => Object.values(io.engine.clients);

  io.engine.on('connection', (engineSocket) => {
    if (silenceNew) silence(engineSocket);
  });

  io.use((socket, next) => {
    if (refuseLeft > 0) {
      refuseLeft -= 1;
      next(new Error('refused by the sandbox'));
      return;
    }
    next();
  });

  io.on('connection', (socket) => {
    const rec = {
      id: socket.id,
      connected: true,
      connectedAt: new Date().toISOString(),
      transport: socket.conn.transport.name,
      headers: { ...socket.handshake.headers },
      query: { ...socket.handshake.query },
      joined: [],
      emitted: [],
    };
    records.set(socket.id, rec);
    socket.conn.on('upgrade', () => {
      rec.transport = socket.conn.transport.name;
    });

    socket.onAny((event, ...args) => {
      rec.emitted.push({ at: new Date().toISOString(), event, args });
      if (rec.emitted.length > EMITTED_LIMIT) rec.emitted.splice(0, rec.emitted.length - EMITTED_LIMIT);
    });

    socket.on('join', async (instanceId) => {
      try {
        if (typeof instanceId !== 'string' || !instanceId || instanceId.length > 200) return;
        await socket.join(`instance:${instanceId}`);
        rec.joined.push(instanceId);
        if (instanceId !== sb.instanceId || !socket.connected) return;
        // A joining screen learns the link state at once instead of waiting for the next change.
        if (sb.linked) {
          sb.emit('authStatus', 'ready', { to: socket.id });
        } else if (!sb.deleted) {
          const qr = await sb.currentQr();
          if (socket.connected) sb.emit('qrCode', sb.qrPayload(qr), { to: socket.id });
        }
      } catch (err) {
        console.error('[sandbox] join failed:', err);
      }
    });

    // Accepted and recorded (by onAny above); the sandbox has no scheduler to wake.
    socket.on('schedule-job', () => {});

    socket.on('disconnect', (reason) => {
      rec.connected = false;
      rec.disconnectedAt = new Date().toISOString();
      rec.disconnectReason = reason;
      records.delete(socket.id);
      closed.push(rec);
      if (closed.length > CLOSED_LIMIT) closed = closed.slice(-CLOSED_LIMIT);
    });
  });

  const roomSize = () => io.sockets.adapter.rooms.get(sb.room)?.size ?? 0;

  sb.every(sb.config.qrIntervalMs, async () => {
    if (!sb.linked && !sb.deleted && roomSize() > 0) await sb.rotateQr();
  });

  const realtime = {
    io,
    get pingsStopped() {
      return silenceNew || engineSockets().some((s) => s.norvikSilenced);
    },
    stopPings({ existingOnly = false } = {}) {
      silenceNew = !existingOnly;
      const list = engineSockets();
      list.forEach(silence);
      return list.length;
    },
    resumePings() {
      silenceNew = false;
      const list = engineSockets();
      list.forEach(unsilence);
      return list.length;
    },
    /** Cuts every connection without a close frame, as a network drop would. */
    dropConnections() {
      const list = engineSockets();
      for (const s of list) {
        const ws = s.transport?.name === 'websocket' ? s.transport.socket : null;
        if (ws && typeof ws.terminate === 'function') ws.terminate();
        else s.close(true);
      }
      return list.length;
    },
    /**
     * Ends every namespace connection with a DISCONNECT packet, as a server that drops a client
     * does, and refuses the next `refuse` attempts to connect to the namespace.
     */
    disconnectSockets({ refuse = 0 } = {}) {
      refuseLeft = refuse;
      const list = [...io.sockets.sockets.values()];
      for (const s of list) s.disconnect();
      return list.length;
    },
    clearRefusals() {
      refuseLeft = 0;
    },
    clearRecords() {
      for (const rec of records.values()) rec.emitted = [];
      closed = [];
    },
    snapshot() {
      const sockets = [...records.values()].map((rec) => {
        const s = io.sockets.sockets.get(rec.id);
        return { ...rec, rooms: s ? [...s.rooms] : [] };
      });
      return { count: sockets.length, inInstanceRoom: roomSize(), pingsStopped: realtime.pingsStopped, refusalsLeft: refuseLeft, sockets, closed };
    },
  };
  sb.realtime = realtime;
  return realtime;
}
