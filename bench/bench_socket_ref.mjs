#!/usr/bin/env node
// The reference Socket.IO client's side of the realtime bench: connects as the desktop client
// does (WebSocket only, header "foo: bar"), asks the bench driver for a run and prints one JSON
// line with what it measured.
//   node bench_socket_ref.mjs URL burst COUNT
//   node bench_socket_ref.mjs URL paced COUNT INTERVAL_MS
import { createRequire } from 'node:module';

const require = createRequire(new URL('../sandbox/package.json', import.meta.url));
const { io } = require('socket.io-client');

const [url, mode = 'burst', countText = '20000', intervalText = '2'] = process.argv.slice(2);
const count = Number(countText);
const nowUs = () => Number(process.hrtime.bigint() / 1000n);

const socket = io(url, { transports: ['websocket'], extraHeaders: { foo: 'bar' } });
const latencies = [];
let t0 = 0;
let last = 0;
let cpuStart = null;

const timer = setTimeout(() => finish('timeout'), 120_000);

function finish(error) {
  clearTimeout(timer);
  const cpu = cpuStart ? process.cpuUsage(cpuStart) : { user: 0, system: 0 };
  socket.disconnect();
  const out = {
    client: 'reference',
    mode,
    count,
    received: latencies.length,
    elapsedUs: last - t0,
    cpuUs: cpu.user + cpu.system,
    latenciesUs: mode === 'paced' ? latencies : [],
  };
  if (error) out.error = error;
  // Exit only once the line has left: stdout to a pipe is written asynchronously.
  process.stdout.write(`${JSON.stringify(out)}\n`, () => process.exit(error ? 1 : 0));
}

socket.on('bench', (payload) => {
  const now = nowUs();
  latencies.push(now - payload.t);
  if (payload.t0 !== undefined) t0 = payload.t0;
  last = now;
  if (latencies.length === count) finish();
});
socket.on('connect', () => {
  cpuStart = process.cpuUsage();
  socket.emit('bench-start', { mode, count, intervalMs: Number(intervalText) });
});
socket.on('connect_error', (err) => finish(`connect_error: ${err.message}`));
