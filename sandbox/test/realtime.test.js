import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { startSandbox, nextEvent, recordEvents, waitFor, connectedAndJoined, INSTANCE, TOKEN } from '../test-support/sandbox-client.js';

describe('realtime events', () => {
  let ctx;
  before(async () => { ctx = await startSandbox({ qrIntervalMs: 300 }); });
  after(() => ctx.close());

  test('joining shows a QR code, fresh ones follow, and link and unlink report the status', async () => {
    const socket = ctx.connect();
    await nextEvent(socket, 'connect');
    const firstQr = nextEvent(socket, 'qrCode');
    socket.emit('join', INSTANCE);
    const qr = await firstQr;
    assert.equal(typeof qr.qrCode, 'string');
    assert.match(qr.qrCodeUrl, /^data:image\/png;base64,[A-Za-z0-9+/]+=*$/);
    const next = await nextEvent(socket, 'qrCode');
    assert.notEqual(next.qrCode, qr.qrCode);

    const rest = await ctx.api('GET', 'instance/qrCode');
    assert.equal(typeof rest.json.qrCode, 'string');

    const ready = nextEvent(socket, 'authStatus');
    await ctx.control('POST', 'link');
    assert.equal(await ready, 'ready');
    assert.equal((await ctx.api('GET', 'instance/qrCode')).json.message, 'Session already logged in');

    const gone = nextEvent(socket, 'authStatus');
    await ctx.control('POST', 'unlink');
    assert.equal(await gone, 'disconnect');
    assert.equal(typeof (await nextEvent(socket, 'qrCode')).qrCode, 'string');

    socket.emit('schedule-job', '');
    const snapshot = await waitFor(async () => {
      const s = (await ctx.control('GET', 'sockets')).json;
      const me = s.sockets.find((k) => k.id === socket.id);
      return me && me.emitted.some((e) => e.event === 'schedule-job') ? me : null;
    });
    assert.equal(snapshot.headers.foo, 'bar');
    assert.equal(snapshot.transport, 'websocket');
    assert.deepEqual(snapshot.emitted.map((e) => e.event), ['join', 'schedule-job']);
    assert.deepEqual(snapshot.emitted[0].args, [INSTANCE]);
    assert.ok(snapshot.rooms.includes(`instance:${INSTANCE}`));
    socket.disconnect();
    await waitFor(async () => (await ctx.control('GET', 'sockets')).json.count === 0);
  });

  test('an inbound message is followed by a draft, an automatic reply or nothing, as the mode says', async () => {
    await ctx.control('POST', 'link');
    const socket = await connectedAndJoined(ctx);
    const events = recordEvents(socket);
    const cases = [
      // [conversation, mode, body, expected events]
      ['+971501234567', 'suggest', 'Is there parking?', ['message', 'aiSuggestionReady']],
      ['+971552223344', 'auto', 'Do you take walk-ins?', ['message', 'aiAutoSent']],
      ['+971504445566', 'off', 'Is there parking?', ['message']],
      ['+966501112233', 'human', 'هل تستقبلون بدون موعد؟', ['message']],
      ['+971501234567', 'suggest', 'zebra quantum', ['message']],
    ];
    for (const [phone, mode, body, expected] of cases) {
      await ctx.api('PUT', `conversations/${encodeURIComponent(phone)}/mode`, { mode });
      events.length = 0;
      const res = await ctx.control('POST', 'inbound', { channel: 'whatsapp', from: phone, body });
      assert.deepEqual(res.json.events, expected, `${mode}: ${body}`);
      await waitFor(() => events.length >= expected.length);
      await new Promise((r) => setTimeout(r, 50));
      assert.deepEqual(events.map((e) => e.event), expected, `${mode}: ${body}`);
      const message = events[0].payload;
      assert.equal(message.fromPhone, phone);
      assert.equal(message.from, `${phone.slice(1)}@c.us`);
      assert.equal(message.body, body);
      assert.equal(message.channel, 'whatsapp');
    }

    events.length = 0;
    await ctx.control('POST', 'inbound', { channel: 'whatsapp', from: '+971501234567', body: 'Is there parking?' });
    await waitFor(() => events.length >= 2);
    const draft = events[1].payload;
    assert.equal(draft.customerPhone, '+971501234567');
    assert.equal(draft.safety.verdict, 'strong');
    assert.equal(draft.knowledgeItemsUsed[0].title, 'Address');
    assert.equal(typeof draft.knowledgeItemsUsed[0].score, 'number');
    assert.match(draft.aiRequestId, /^air_/);
    const thread = await ctx.api('GET', 'conversations/%2B971501234567/thread?limit=50');
    assert.equal(thread.json.conversation.pendingSuggestion.aiRequestId, draft.aiRequestId);

    events.length = 0;
    await ctx.control('POST', 'inbound', { channel: 'whatsapp', from: '+971552223344', body: 'Are you open today?' });
    await waitFor(() => events.length >= 2);
    const auto = events[1].payload;
    assert.deepEqual([auto.customerPhone, typeof auto.text, typeof auto.sentAt], ['+971552223344', 'string', 'string']);

    events.length = 0;
    await ctx.control('POST', 'inbound', { channel: 'instagram', from: '17841400000001', body: 'Any offers this month?' });
    await waitFor(() => events.length >= 2);
    assert.deepEqual(events.map((e) => e.event), ['message', 'aiSuggestionReady']);
    assert.deepEqual([events[0].payload.channel, events[0].payload.participantId], ['instagram', '17841400000001']);
    assert.equal(events[1].payload.participantId, '17841400000001');

    for (const bad of [{ channel: 'sms', from: '1', body: 'x' }, { channel: 'whatsapp', body: 'x' }, { channel: 'whatsapp', from: 'abc', body: 'x' }]) {
      assert.equal((await ctx.control('POST', 'inbound', bad)).status, 400, JSON.stringify(bad));
    }
  });

  test('an injected draft reaches the room and the thread', async () => {
    const socket = await connectedAndJoined(ctx);
    const ready = nextEvent(socket, 'aiSuggestionReady');
    const res = await ctx.control('POST', 'draft', { phone: '+447700900123', text: 'Draft!', verdict: 'weak', reasons: ['unverified_number'] });
    const event = await ready;
    assert.equal(event.aiRequestId, res.json.suggestion.aiRequestId);
    assert.deepEqual(event.safety, { verdict: 'weak', reasons: ['unverified_number'] });
    const thread = await ctx.api('GET', 'conversations/%2B447700900123/thread?limit=50');
    assert.equal(thread.json.conversation.pendingSuggestion.text, 'Draft!');
    assert.equal((await ctx.control('POST', 'draft', { phone: '+1000' })).status, 404);
  });
});

describe('heartbeat and linking switches', () => {
  test('stopped pings let the client time out; resumed pings keep it connected', async () => {
    const ctx = await startSandbox({ pingIntervalMs: 200, pingTimeoutMs: 300 });
    try {
      const socket = await connectedAndJoined(ctx);
      await new Promise((r) => setTimeout(r, 800));
      assert.ok(socket.connected, 'pings keep a quiet connection alive');
      const closed = nextEvent(socket, 'disconnect', 4000);
      await ctx.control('POST', 'stop-pings');
      assert.equal(await closed, 'ping timeout');

      await ctx.control('POST', 'resume-pings');
      const again = await connectedAndJoined(ctx);
      await new Promise((r) => setTimeout(r, 800));
      assert.ok(again.connected);

      const dropped = nextEvent(again, 'disconnect', 4000);
      await ctx.control('POST', 'drop-connections');
      assert.equal(await dropped, 'transport close');
    } finally {
      await ctx.close();
    }
  });

  test('the server can end connections with a disconnect packet and refuse the next ones', async () => {
    const ctx = await startSandbox();
    try {
      const socket = await connectedAndJoined(ctx);
      const ended = nextEvent(socket, 'disconnect');
      const answer = await ctx.control('POST', 'disconnect-sockets', { refuse: 1 });
      assert.equal(answer.json.disconnected, 1);
      assert.equal(await ended, 'io server disconnect');

      const refused = nextEvent(socket, 'connect_error');
      socket.connect();
      assert.equal((await refused).message, 'refused by the sandbox');
      const back = nextEvent(socket, 'connect');
      socket.connect();
      await back;
      assert.equal((await ctx.control('GET', 'sockets')).json.refusalsLeft, 0);
      assert.equal((await ctx.control('POST', 'disconnect-sockets', { refuse: -1 })).status, 400);
    } finally {
      await ctx.close();
    }
  });

  test('--link-after links once a QR code has been shown', async () => {
    const ctx = await startSandbox({ linkAfterSeconds: 0.2 });
    try {
      const socket = ctx.connect();
      await nextEvent(socket, 'connect');
      const status = nextEvent(socket, 'authStatus', 2000);
      socket.emit('join', INSTANCE);
      assert.equal(await status, 'ready');
      assert.equal((await ctx.control('GET', 'state')).json.linked, true);
    } finally {
      await ctx.close();
    }
  });
});

test('the command line prints one line with the address and the demo credentials', async () => {
  const server = fileURLToPath(new URL('../server.js', import.meta.url));
  const child = spawn(process.execPath, [server, '--port', '0', '--linked', '--data', 'empty'], { stdio: ['ignore', 'pipe', 'pipe'] });
  try {
    const line = await new Promise((resolve, reject) => {
      let out = '';
      child.stdout.on('data', (d) => {
        out += d;
        if (out.includes('\n')) resolve(out);
      });
      child.on('exit', (code) => reject(new Error(`exited with ${code}`)));
      setTimeout(() => reject(new Error('no line printed')), 20000);
    });
    const m = /^NORVIK_SANDBOX url=(http:\/\/127\.0\.0\.1:\d+) instanceId=(\S+) token=(\S+)\n$/.exec(line);
    assert.ok(m, line);
    assert.deepEqual([m[2], m[3]], [INSTANCE, TOKEN]);
    const res = await fetch(`${m[1]}/api/${m[2]}/instance/qrCode?token=${m[3]}`);
    assert.equal((await res.json()).message, 'Session already logged in');
  } finally {
    child.kill('SIGTERM');
  }
  const bad = spawn(process.execPath, [server, '--port', 'x'], { stdio: 'ignore' });
  assert.equal(await new Promise((resolve) => bad.on('exit', resolve)), 2);
});
