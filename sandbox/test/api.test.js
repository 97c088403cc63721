import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startSandbox, INSTANCE, TOKEN, Q } from '../test-support/sandbox-client.js';

describe('REST rules', () => {
  let ctx;
  before(async () => { ctx = await startSandbox(); });
  after(() => ctx.close());

  test('authentication, unknown routes and bad bodies answer JSON with the right status', async () => {
    const cases = [
      ['GET', `/api/validate-instance?instanceId=${INSTANCE}&token=${TOKEN}`, undefined, 200],
      ['GET', `/api/validate-instance?instanceId=${INSTANCE}&token=wrong`, undefined, 401],
      ['GET', `/api/validate-instance?instanceId=${INSTANCE}&token=${TOKEN}&token=${TOKEN}`, undefined, 401],
      ['GET', `/api/${INSTANCE}/conversations?token=wrong`, undefined, 401],
      ['GET', `/api/other-instance/conversations?${Q}`, undefined, 401],
      ['GET', `/api/${INSTANCE}/conversations`, undefined, 401],
      ['GET', `/api/all-contacts?page=1&pageSize=5&instanceId=${INSTANCE}&tokenId=wrong`, undefined, 401],
      ['GET', `/api/${INSTANCE}/no-such-thing?${Q}`, undefined, 404],
      ['GET', '/api/no-such-thing', undefined, 404],
      ['DELETE', `/api/${INSTANCE}/company-profile?${Q}`, undefined, 404],
      ['PUT', `/api/${INSTANCE}/conversations/%2B971501234567/mode?${Q}`, '{"mode": ', 400],
      ['PUT', `/api/${INSTANCE}/conversations/%2B971501234567/mode?${Q}`, '["auto"]', 400],
      ['PUT', `/api/${INSTANCE}/conversations/%2B971501234567/mode?${Q}`, { mode: 'turbo' }, 400],
      ['GET', `/api/${INSTANCE}/conversations/%E0%A4%A/thread?${Q}`, undefined, 400],
      ['GET', '/api/admin-message', undefined, 200],
    ];
    for (const [method, path, body, status] of cases) {
      const res = await ctx.call(method, path, body);
      assert.equal(res.status, status, `${method} ${path}`);
      assert.ok(res.json && typeof res.json === 'object', `${method} ${path} answers JSON`);
      if (status >= 400) assert.equal(typeof res.json.message, 'string', `${method} ${path} has a message`);
    }
    const ok = await ctx.call('GET', `/api/validate-instance?instanceId=${INSTANCE}&token=${TOKEN}`);
    assert.equal(ok.json.data.status, 'valid');
  });

  test('deleting the account makes the pair invalid until reset', async () => {
    assert.equal((await ctx.call('GET', `/api/customer-delete-account?instanceId=${INSTANCE}&token=${TOKEN}`)).status, 200);
    assert.equal((await ctx.call('GET', `/api/validate-instance?instanceId=${INSTANCE}&token=${TOKEN}`)).status, 401);
    await ctx.control('POST', 'reset');
    assert.equal((await ctx.call('GET', `/api/validate-instance?instanceId=${INSTANCE}&token=${TOKEN}`)).json.data.status, 'valid');
  });
});

describe('conversations and drafts', () => {
  let ctx;
  before(async () => { ctx = await startSandbox(); });
  after(() => ctx.close());

  test('the list pages, filters unread, reports total and the AI switches', async () => {
    const all = await ctx.api('GET', 'conversations?page=1&pageSize=25&filter=all');
    assert.equal(all.status, 200);
    assert.equal(all.json.total, ctx.sb.db.conversations.length);
    assert.deepEqual(Object.keys(all.json.ai).sort(), ['autoReplyAvailable', 'autoReplyEnabled', 'enabled']);
    const times = all.json.data.map((c) => Date.parse(c.lastMessageAt));
    assert.deepEqual(times, [...times].sort((a, b) => b - a), 'most recent first');
    const channels = new Set(all.json.data.map((c) => c.channel));
    assert.ok(channels.has('whatsapp') && channels.has('instagram'));
    const modes = new Set(all.json.data.map((c) => c.mode));
    for (const m of ['off', 'suggest', 'auto', 'human']) assert.ok(modes.has(m), `mode ${m} present`);
    const verdicts = new Set(all.json.data.filter((c) => c.pendingSuggestion?.safety).map((c) => c.pendingSuggestion.safety.verdict));
    for (const v of ['strong', 'weak', 'handoff']) assert.ok(verdicts.has(v), `verdict ${v} present`);

    const page2 = await ctx.api('GET', 'conversations?page=2&pageSize=5&filter=all');
    assert.deepEqual(page2.json.data.map((c) => c.customerPhone + c.conversationId), all.json.data.slice(5, 10).map((c) => c.customerPhone + c.conversationId));

    const unread = await ctx.api('GET', 'conversations?page=1&pageSize=25&filter=unread');
    assert.ok(unread.json.total > 0 && unread.json.total < all.json.total);
    assert.ok(unread.json.data.every((c) => c.unreadCount > 0));
  });

  test('a thread is found by the phone in any spelling, read clears unread, delete removes it', async () => {
    for (const phone of ['%2B971501234567', '971501234567', '%2B971%2050%20123%204567']) {
      const t = await ctx.api('GET', `conversations/${phone}/thread?limit=2`);
      assert.equal(t.status, 200, phone);
      assert.equal(t.json.data.length, 2);
      assert.equal(t.json.conversation.mode, 'suggest');
      assert.equal(t.json.conversation.pendingSuggestion.aiRequestId, 'air_seed_001');
      assert.equal(typeof t.json.ai.enabled, 'boolean');
    }
    assert.equal((await ctx.api('POST', 'conversations/%2B971501234567/read')).status, 200);
    const row = (await ctx.api('GET', 'conversations?page=1&pageSize=50&filter=all')).json.data.find((c) => c.customerPhone === '+971501234567');
    assert.equal(row.unreadCount, 0);
    assert.equal((await ctx.api('DELETE', 'conversations/%2B971581112222')).status, 200);
    assert.equal((await ctx.api('DELETE', 'conversations/%2B971581112222')).status, 404);
    assert.equal((await ctx.api('GET', 'conversations/%2B971581112222/thread?limit=50')).status, 404);
  });

  test('resolving names the draft: a stale id keeps the newer draft, handoff hands the thread to a person', async () => {
    const stale = await ctx.api('POST', 'conversations/%2B447700900123/suggestion/resolve', { action: 'sent', aiRequestId: 'air_old' });
    assert.equal(stale.json.cleared, false);
    assert.equal(stale.json.conversation.pendingSuggestion.aiRequestId, 'air_seed_003');

    const handoff = await ctx.api('POST', 'conversations/%2B447700900123/suggestion/resolve', { action: 'handoff', aiRequestId: 'air_seed_003' });
    assert.equal(handoff.status, 200);
    assert.equal(handoff.json.cleared, true);
    assert.equal(handoff.json.conversation.mode, 'human');
    assert.equal(handoff.json.conversation.lastAiAction, 'escalated');

    for (const body of [{ action: 'maybe', aiRequestId: 'x' }, { action: 'sent' }, { action: 'edited', aiRequestId: 'x' }]) {
      assert.equal((await ctx.api('POST', 'conversations/%2B447700900123/suggestion/resolve', body)).status, 400, JSON.stringify(body));
    }
  });

  test('regenerate drafts from the knowledge, or says why it could not', async () => {
    const ok = await ctx.api('POST', 'conversations/%2B966551234567/suggestion/regenerate');
    assert.equal(ok.json.success, true);
    assert.equal(ok.json.suggestion.language, 'ar');
    assert.ok(ok.json.suggestion.knowledgeItemsUsed.length > 0);
    assert.notEqual(ok.json.suggestion.aiRequestId, 'air_seed_002');
    const t = await ctx.api('GET', 'conversations/%2B966551234567/thread?limit=50');
    assert.equal(t.json.conversation.pendingSuggestion.aiRequestId, ok.json.suggestion.aiRequestId);

    const none = await ctx.api('POST', 'conversations/%2B923001234567/suggestion/regenerate');
    assert.equal(none.json.skipped, 'no_knowledge');
  });
});

describe('sends, Instagram and the profile', () => {
  let ctx;
  before(async () => { ctx = await startSandbox(); });
  after(() => ctx.close());

  test('a chat send lands in each thread, starting one for a new number', async () => {
    const res = await ctx.api('POST', 'messages/chat?to=%2B971501234567,%2B971500001111&priority=10&interval=2', {
      numbers: ['+971501234567', '+971500001111'], message: 'See you soon!',
    });
    assert.equal(res.status, 200);
    assert.match(res.json.message.toLowerCase(), /background|success/);
    for (const phone of ['%2B971501234567', '971500001111']) {
      const t = await ctx.api('GET', `conversations/${phone}/thread?limit=50`);
      const last = t.json.data.at(-1);
      assert.deepEqual([last.direction, last.text, last.messageType], ['outbound', 'See you soon!', 'TEXT']);
    }
    for (const body of [{ numbers: [], message: 'x' }, { numbers: '+971', message: 'x' }, { numbers: ['+971501234567'], message: '  ' }]) {
      const bad = await ctx.api('POST', 'messages/chat?to=x&priority=10&interval=2', body);
      assert.equal(bad.status, 400, JSON.stringify(body));
      assert.equal(typeof bad.json.message, 'string');
    }
  });

  test('a document send needs a file and keeps its caption', async () => {
    const form = new FormData();
    form.append('numbers', '+971501234567');
    form.append('message', '');
    form.append('caption', 'Price list');
    form.append('file', new Blob([Buffer.from('%PDF-1.4')], { type: 'application/pdf' }), 'prices.pdf');
    const res = await fetch(`${ctx.url}/api/${INSTANCE}/messages/document?interval=2&${Q}`, { method: 'POST', body: form });
    assert.equal(res.status, 200);
    const t = await ctx.api('GET', 'conversations/971501234567/thread?limit=1');
    assert.deepEqual([t.json.data[0].messageType, t.json.data[0].hasMedia, t.json.data[0].text], ['DOCUMENT', true, 'Price list']);

    const noFile = new FormData();
    noFile.append('numbers', '+971501234567');
    const bad = await fetch(`${ctx.url}/api/${INSTANCE}/messages/document?interval=2&${Q}`, { method: 'POST', body: noFile });
    assert.equal(bad.status, 400);
  });

  test('Instagram connect checks consent and cookies; replies are idempotent; pictures need a known reference', async () => {
    const base = { bundle: { sessionid: 's', ds_user_id: '123456' }, consentRiskAck: true, consentCopyVer: 'ig-connect-v1-2026-06-11' };
    const cases = [
      [{ ...base, consentRiskAck: false }, 'consent_required'],
      [{ ...base, bundle: { ds_user_id: '123456' } }, 'missing_sessionid'],
      [{ ...base, bundle: { sessionid: 's', ds_user_id: '' } }, 'missing_ds_user_id'],
    ];
    for (const [body, error] of cases) {
      const res = await ctx.api('POST', 'ig/connect', body);
      assert.equal(res.status, 400);
      assert.equal(res.json.error, error);
    }
    const ok = await ctx.api('POST', 'ig/connect', { ...base, igUsername: 'new.shop' });
    assert.equal(ok.json.account.igUsername, 'new.shop');
    const accounts = (await ctx.api('GET', 'ig/accounts')).json.accounts;
    assert.ok(accounts.some((a) => a.igUserId === '123456' && a.tokenStatus === 'active'));
    assert.equal((await ctx.api('DELETE', `ig/accounts/${encodeURIComponent(ok.json.account.id)}`)).status, 200);

    const before = (await ctx.api('GET', 'ig/conversations/igc_1001/thread?limit=50')).json.data.length;
    for (let i = 0; i < 2; i++) {
      const r = await ctx.api('POST', 'ig/conversations/igc_1001/reply', { text: 'Yes! 20% off.', idempotencyKey: 'app-1-42' });
      assert.equal(r.json.success, true);
    }
    const thread = (await ctx.api('GET', 'ig/conversations/igc_1001/thread?limit=50')).json.data;
    assert.equal(thread.length, before + 1);
    assert.equal(thread.at(-1).status, 'queued');

    const pic = await fetch(`${ctx.url}/api/${INSTANCE}/ig/avatar?ref=igpic_lina&${Q}`);
    assert.equal(pic.headers.get('content-type'), 'image/png');
    assert.equal((await ctx.call('GET', `/api/${INSTANCE}/ig/avatar?ref=nope&${Q}`)).status, 404);
    assert.equal((await ctx.call('GET', `/api/${INSTANCE}/ig/avatar?ref=igpic_lina&token=wrong`)).status, 401);
  });

  test('auto-reply switches on only with enough knowledge and an acknowledgement', async () => {
    await ctx.control('POST', 'ai', { autoReplyEnabled: false, acknowledged: false });
    const profile = await ctx.api('GET', 'company-profile');
    assert.equal(profile.json.profile.businessName, 'Glow Salon');
    assert.ok(profile.json.kb.activeCount >= 3);
    assert.equal(profile.json.profile.autoReplyAcknowledgedAt, null);

    const refused = await ctx.api('PUT', 'company-profile', { autoReplyEnabled: true });
    assert.equal(refused.status, 400);
    const on = await ctx.api('PUT', 'company-profile', { autoReplyEnabled: true, acknowledgeAutoReply: true });
    assert.equal(on.status, 200);
    assert.equal(on.json.ai.autoReplyEnabled, true);
    assert.ok(Date.parse(on.json.profile.autoReplyAcknowledgedAt));

    const off = await ctx.api('PUT', 'company-profile', { aiEnabled: false });
    assert.deepEqual([off.json.ai.enabled, off.json.ai.autoReplyEnabled], [false, true]);
    assert.equal((await ctx.api('PUT', 'company-profile', { aiEnabled: 'no' })).status, 400);
    assert.equal((await ctx.api('PUT', 'company-profile', { workingHours: [{ day: 9, isOpen: true, open: '09:00', close: '17:00' }] })).status, 400);
  });

  test('the AI test grounds answers in the knowledge and stays silent without a match', async () => {
    const hit = await ctx.api('POST', 'ai/test', { q: 'Is there parking?' });
    assert.equal(hit.json.noKnowledge, false);
    assert.equal(hit.json.gate.verdict, 'strong');
    assert.equal(hit.json.retrieval.items[0].title, 'Address');
    const handoff = await ctx.api('POST', 'ai/test', { q: 'I want a refund' });
    assert.equal(handoff.json.gate.verdict, 'handoff');
    assert.match(handoff.json.gate.reasons[0], /^handoff_rule:/);
    const miss = await ctx.api('POST', 'ai/test', { q: 'zebra quantum' });
    assert.equal(miss.json.noKnowledge, true);
    assert.equal((await ctx.api('POST', 'ai/test', { q: '   ' })).status, 400);
  });
});
