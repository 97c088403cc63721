#!/usr/bin/env node
// The sandbox with one extra event for the realtime bench: a client that emits "bench-start"
// gets a stream of "bench" events shaped like an inbound WhatsApp message. Takes the sandbox's
// own options and prints the sandbox's address line.
//
//   {mode: "burst", count}              count events back to back
//   {mode: "paced", count, intervalMs}  count events, one every intervalMs
//
// Every event carries `t`, the emit time in microseconds of the monotonic clock (the same clock
// as the client's on this machine), and for bursts `t0`, the start of the burst.
import { createSandboxServer } from '../sandbox/src/app.js';
import { parseArgs } from '../sandbox/src/args.js';

const nowUs = () => Number(process.hrtime.bigint() / 1000n);

const template = {
  channel: 'whatsapp',
  from: '971501234567@c.us',
  fromPhone: '+971501234567',
  customerPhone: '+971501234567',
  pushName: 'Layla Haddad',
  body: 'Hi! Do you have any slots for a haircut tomorrow afternoon? مرحبا، هل لديكم موعد غدا؟',
  timestamp: 1712345678,
  messageId: 'wamid.HBgMOTcxNTAxMjM0NTY3FQIAEhggQjY0RkQ5',
  hasMedia: false,
};

function burst(socket, count) {
  const t0 = nowUs();
  for (let seq = 0; seq < count; seq++) socket.emit('bench', { ...template, seq, count, t0, t: nowUs() });
}

function paced(socket, count, intervalMs) {
  let seq = 0;
  const next = () => {
    if (!socket.connected || seq >= count) return;
    socket.emit('bench', { ...template, seq, count, t: nowUs() });
    seq += 1;
    setTimeout(next, intervalMs);
  };
  next();
}

const { host, port, ...options } = parseArgs(process.argv.slice(2));
const server = createSandboxServer(options);
server.sb.io.on('connection', (socket) => {
  socket.on('bench-start', (request) => {
    const count = Math.max(1, Math.min(1_000_000, Number(request?.count) || 1000));
    if (request?.mode === 'paced') paced(socket, count, Math.max(0, Number(request.intervalMs) || 0));
    else burst(socket, count);
  });
});
const { url } = await server.listen(port, host);
process.stdout.write(`NORVIK_SANDBOX url=${url} instanceId=${server.sb.instanceId} token=${server.sb.token}\n`);
const stop = async () => {
  setTimeout(() => process.exit(0), 2000).unref();
  await server.close().catch(() => {});
  process.exit(0);
};
process.on('SIGINT', stop);
process.on('SIGTERM', stop);
