import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startSandbox, INSTANCE, TOKEN, Q } from '../test-support/sandbox-client.js';
import { parseArgs } from '../src/args.js';

const creds = `instanceId=${INSTANCE}&tokenId=${TOKEN}`;

describe('audience, schedules, reports and knowledge', () => {
  let ctx;
  before(async () => { ctx = await startSandbox(); });
  after(() => ctx.close());

  test('contacts page with a total, search and sort', async () => {
    const first = await ctx.call('GET', `/api/all-contacts?page=1&pageSize=25&${creds}&sort=name&order=desc`);
    assert.equal(first.json.total, ctx.sb.db.contacts.length);
    assert.equal(first.json.data.length, 25);
    const names = first.json.data.map((c) => c.name.trim());
    assert.deepEqual(names, [...names].sort((a, b) => b.localeCompare(a, 'en', { sensitivity: 'base' })));
    const last = await ctx.call('GET', `/api/all-contacts?page=3&pageSize=25&${creds}`);
    assert.equal(last.json.data.length, first.json.total - 50);
    const found = await ctx.call('GET', `/api/all-contacts?page=1&pageSize=100&${creds}&strSearch=ANN`);
    assert.deepEqual(found.json.data.map((c) => c.name.trim()).sort(), ['Ann', 'Joanna Fox']);

    const large = await startSandbox({ data: 'large' });
    try {
      const all = await large.call('GET', `/api/all-contacts?page=20&pageSize=100&${creds}&priority=10`);
      assert.deepEqual([all.json.total, all.json.data.length], [2000, 100]);
      assert.equal((await large.api('GET', 'conversations?page=1&pageSize=25&filter=all')).json.total, 10000);
      const sched = (await large.call('GET', `/api/schedule-messages?page=3&instanceId=${INSTANCE}&tokenId=${TOKEN}`)).json;
      assert.equal(sched.total, 25);
      assert.equal(sched.data.length, 5);
      const groups = (await large.api('GET', 'groups?pageSize=100&page=1')).json;
      assert.deepEqual([groups.total, groups.groupDetails.length], [150, 100]);
      const lists = (await large.api('GET', 'contact-groups?page=3&pageSize=50')).json;
      assert.deepEqual([lists.total, lists.data.length], [120, 20]);
      assert.ok(lists.data.every((g) => typeof g.memberCount === 'number' && g._id.startsWith('cg_')));
    } finally {
      await large.close();
    }
  });

  test('contacts exported page by page without a sort, and the band of every contact', async () => {
    const pages = [];
    for (let page = 1; page <= 500; page++) {
      const got = (await ctx.call('GET', `/api/all-contacts?page=${page}&pageSize=100&${creds}&strSearch=a`)).json;
      pages.push(...got.data);
      if (got.data.length === 0 || pages.length >= got.total) break;
    }
    const matching = ctx.sb.db.contacts.filter((c) => `${c.name} ${c.username}`.toLowerCase().includes('a'));
    assert.equal(pages.length, matching.length);
    assert.ok(pages.every((c) => 'name' in c && 'username' in c));
    const phones = ctx.sb.db.contacts.map((c) => c.username).filter((p) => p && p !== '0');
    const { bands } = (await ctx.api('POST', 'contacts/reputation', { phones })).json;
    assert.deepEqual(Object.keys(bands).sort(), [...new Set(phones)].sort());
    const seen = new Set(Object.values(bands));
    for (const band of ['warm', 'cold', 'excluded']) assert.ok(seen.has(band), `no contact is ${band}`);
    assert.equal((await ctx.api('POST', 'contacts/reputation', { phones: 'x' })).status, 400);
  });

  test('contact groups count what a pasted text added and keep their members', async () => {
    const created = await ctx.api('POST', 'contact-groups', { name: ' Regulars ', description: '', numbers: '+971501234567\n971501234567, 12 +447700900999' });
    assert.deepEqual([created.json.added, created.json.invalid, created.json.duplicates], [2, 1, 1]);
    const id = encodeURIComponent(created.json.group._id);
    const more = await ctx.api('POST', `contact-groups/${id}/members`, { numbers: '+971501234567 +971500000777' });
    assert.deepEqual([more.json.added, more.json.alreadyPresent, more.json.invalid], [1, 1, 0]);
    await ctx.api('DELETE', `contact-groups/${id}/members`, { numbers: ['447700900999'] });
    const group = (await ctx.api('GET', `contact-groups/${id}`)).json.group;
    assert.deepEqual([group.name, group.members], ['Regulars', ['+971501234567', '+971500000777']]);
    assert.equal((await ctx.api('POST', `contact-groups/${id}/send?interval=10`, { message: 'Hi all' })).json.queued, 2);
    assert.equal((await ctx.api('POST', 'contact-groups', { name: '  ' })).status, 400);
    const empty = (await ctx.api('GET', 'contact-groups?page=1&pageSize=50')).json.data.find((g) => g.memberCount === 0);
    assert.equal((await ctx.api('POST', `contact-groups/${empty._id}/send?interval=10`, { message: 'x' })).status, 400);
    assert.equal((await ctx.api('DELETE', `contact-groups/${id}`)).status, 200);
    assert.equal((await ctx.api('GET', `contact-groups/${id}`)).status, 404);
  });

  test('a scheduled message is stored from the form, listed ten to a page and deleted', async () => {
    const form = (fields) => {
      const f = new FormData();
      for (const [k, v] of fields) f.append(k, v);
      return f;
    };
    const good = [
      ['messageTo[0]', '971501234567'], ['messageTo[1]', '971504445566'], ['instanceId', INSTANCE], ['token', TOKEN],
      ['recurrence', '{ "type": "weekly", "time": "09:05", "days": [ 1, 4 ], "date": "2025-03-01" }'],
      ['timezone', 'Asia/Dubai'], ['message', 'Weekly hello'], ['messageType', 'M'],
    ];
    const post = (fields) => fetch(`${ctx.url}/api/schedule-message`, { method: 'POST', body: form(fields) });
    assert.equal((await post(good)).status, 200);
    const swap = (key, value) => good.map(([k, v]) => [k, k === key ? value : v]);
    for (const [fields, status] of [
      [swap('token', 'wrong'), 401],
      [swap('recurrence', '{ "type": "weekly", "time": "9:5", "days": [ 1 ], "date": "2025-03-01" }'), 400],
      [swap('recurrence', '{ "type": "weekly", "time": "09:05", "days": [  ], "date": "2025-03-01" }'), 400],
      [swap('timezone', 'Mars/Olympus'), 400],
      [good.filter(([k]) => !k.startsWith('messageTo')), 400],
    ]) {
      assert.equal((await post(fields)).status, status);
    }
    const page1 = (await ctx.call('GET', `/api/schedule-messages?page=1&${creds}`)).json;
    for (const key of ['total', 'page', 'pageSize', 'result']) assert.ok(Number.isInteger(page1[key]), key);
    assert.equal(typeof page1.message, 'string');
    assert.equal(page1.total, 7);
    const mine = page1.data[0];
    assert.deepEqual(mine.recurrence, { type: 'weekly', time: '09:05', date: '2025-03-01', days: ['1', '4'] });
    assert.equal((await ctx.call('GET', `/api/schedule-messages?page=1&instanceId=${INSTANCE}&tokenId=x`)).status, 401);
    assert.equal((await ctx.call('DELETE', `/api/schedule-messages/${mine._id}?${creds}`)).status, 200);
    assert.equal((await ctx.call('DELETE', `/api/schedule-messages/${mine._id}?${creds}`)).status, 404);
  });

  test('reports filter by date, status and type, and analytics add up to them', async () => {
    const all = (await ctx.call('GET', `/api/message-reports?page=1&pageSize=500&${creds}`)).json;
    const errors = (await ctx.call('GET', `/api/message-reports?page=1&pageSize=500&${creds}&status=ERROR&messageType=TEXT`)).json;
    assert.ok(errors.total > 0 && errors.data.every((r) => r.status === 'ERROR' && r.messageType === 'TEXT'));
    const day = all.data[10].createdAt.slice(0, 10);
    const oneDay = (await ctx.call('GET', `/api/message-reports?page=1&pageSize=500&${creds}&startDate=${day}&endDate=${day}`)).json;
    assert.ok(oneDay.total > 0 && oneDay.data.every((r) => r.createdAt.startsWith(day)));
    assert.equal((await ctx.call('GET', `/api/message-reports?page=1&pageSize=25&${creds}&startDate=03/04/2025`)).status, 400);

    const to = new Date().toISOString().slice(0, 10);
    const summary = (await ctx.api('GET', `analytics/summary?from=2020-01-01T00:00:00&to=${to}T23:59:59`)).status;
    assert.equal(summary, 400, 'ranges over 400 days are refused');
    const from = new Date(Date.now() - 30 * 86_400_000).toISOString().slice(0, 10);
    const s = (await ctx.api('GET', `analytics/summary?from=${from}T00:00:00&to=${to}T23:59:59`)).json;
    assert.equal(s.success, true);
    assert.equal(s.totals.total, s.totals.sent + s.totals.failed + s.totals.pending);
    assert.equal(s.daily.reduce((a, d) => a + d.total, 0), s.totals.total);
    assert.equal(s.hourly.length, 24);
    assert.equal(s.hourly[s.peakHour].total, Math.max(...s.hourly.map((h) => h.total)));
  });

  test('knowledge items derive their title, switch status and carry product photos', async () => {
    const before = (await ctx.api('GET', 'knowledge/summary')).json;
    const faq = await ctx.api('POST', 'knowledge', {
      type: 'faq', structured: { question: 'Do you have Wi-Fi?', answer: 'Yes, ask for the password.', altQuestions: ['Wifi?', ''] },
      language: 'en', category: '', tags: ['wifi', ' internet '], priority: 2.5,
    });
    assert.equal(faq.status, 200);
    assert.deepEqual([faq.json.item.title, faq.json.item.content, faq.json.item.tags], ['Do you have Wi-Fi?', 'Yes, ask for the password.', ['wifi', 'internet']]);
    const id = faq.json.item._id;
    assert.equal((await ctx.api('POST', 'ai/test', { q: 'wifi password' })).json.retrieval.items[0].id, id);

    await ctx.api('PUT', `knowledge/${id}`, { status: 'disabled' });
    const after = (await ctx.api('GET', 'knowledge/summary')).json;
    assert.deepEqual([after.total, after.counts.faq.disabled], [before.total + 1, before.counts.faq.disabled + 1]);
    assert.equal((await ctx.api('POST', 'ai/test', { q: 'wifi password' })).json.noKnowledge, true);

    for (const body of [{ type: 'faq', structured: { question: 'Q only' } }, { type: 'recipe', structured: {} }, { type: 'faq', structured: 'x' }]) {
      assert.equal((await ctx.api('POST', 'knowledge', body)).status, 400, JSON.stringify(body));
    }

    const upload = (itemId, type = 'image/png') => {
      const f = new FormData();
      f.append('image', new Blob([Buffer.from([0x89, 0x50])], { type }), 'photo.png');
      return fetch(`${ctx.url}/api/${INSTANCE}/knowledge/${itemId}/images?${Q}`, { method: 'POST', body: f });
    };
    assert.equal((await upload(id)).status, 400, 'only products have photos');
    assert.equal((await upload('kb_004', 'text/plain')).status, 400);
    const up = await (await upload('kb_004')).json();
    assert.equal(up.item.imageUrls.length, 3);
    assert.equal((await fetch(up.item.imageUrls[2])).status, 200);
    for (let i = 0; i < 2; i++) assert.equal((await upload('kb_004')).status, 200);
    assert.equal((await upload('kb_004')).status, 409);
    const removed = await ctx.api('DELETE', 'knowledge/kb_004/images', { key: up.key });
    assert.equal(removed.json.item.imageUrls.length, 4);
    const list = (await ctx.api('GET', 'knowledge?page=1&pageSize=50&type=product')).json;
    assert.ok(list.items.every((k) => k.type === 'product'));
    assert.equal(list.items.find((k) => k._id === 'kb_004').structured.images.length, 4);
    assert.equal((await ctx.api('DELETE', `knowledge/${id}`)).status, 200);
  });

  test('photo storage can be switched off (503) and the AI test can run out of budget', async () => {
    const upload = () => {
      const f = new FormData();
      f.append('image', new Blob([Buffer.from([0x89, 0x50])], { type: 'image/png' }), 'photo.png');
      return fetch(`${ctx.url}/api/${INSTANCE}/knowledge/kb_004/images?${Q}`, { method: 'POST', body: f });
    };
    assert.equal((await ctx.control('POST', 'knowledge-photos', { available: 'no' })).status, 400);
    await ctx.control('POST', 'knowledge-photos', { available: false });
    const refused = await upload();
    assert.equal(refused.status, 503);
    assert.equal((await refused.json()).message, 'Photo storage is not available yet');
    await ctx.control('POST', 'knowledge-photos', { available: true });
    assert.notEqual((await upload()).status, 503);

    await ctx.control('POST', 'ai', { budgetExhausted: true });
    const skipped = await ctx.api('POST', 'ai/test', { q: 'Is there parking?' });
    assert.deepEqual([skipped.status, skipped.json.skipped, skipped.json.reply], [200, 'budget', undefined]);
    await ctx.control('POST', 'ai', { budgetExhausted: false });
    assert.equal((await ctx.api('POST', 'ai/test', { q: 'Is there parking?' })).json.skipped, undefined);
  });

  test('campaigns progress, obey actions, and the preview rates the risk', async () => {
    const action = (id, verb) => ctx.call('POST', `/api/${INSTANCE}/campaigns/${id}/${verb}?${Q}`);
    assert.equal((await action('cmp_001', 'pause')).json.campaign.status, 'paused');
    assert.equal((await action('cmp_001', 'pause')).status, 409);
    assert.equal((await action('cmp_001', 'resume')).json.campaign.status, 'running');
    assert.equal((await action('cmp_005', 'cancel')).status, 409);
    assert.equal((await action('cmp_001', 'explode')).status, 400);
    assert.equal((await action('nope', 'pause')).status, 404);
    assert.equal((await action('cmp_001', 'cancel')).json.campaign.status, 'cancelled');

    await ctx.api('POST', 'messages/chat?to=x&priority=10&interval=2', { numbers: ['+971500000001', '+971500000002', '+971500000003'], message: 'Hello' });
    const started = (await ctx.api('GET', 'campaigns')).json.campaigns[0];
    assert.deepEqual([started.status, started.recipientsTotal], ['running', 3]);

    const cold = Array.from({ length: 12 }, (_, i) => `+97155900${String(i).padStart(4, "0")}`);
    const p = (await ctx.api('POST', 'campaigns/preview', { numbers: cold, messageType: 'TEXT', message: 'Huge sale today', hasMedia: false })).json;
    assert.deepEqual([p.recipientsTotal, p.cold, p.riskLevel, p.forceDrip, p.dripPacingOn], [12, 12, 'HIGH', true, true]);
    const warm = (await ctx.api('POST', 'campaigns/preview', { numbers: ['+971501234567', '+971552223344'], messageType: 'TEXT', message: 'See you' })).json;
    assert.deepEqual([warm.riskLevel, warm.warm, warm.dripProjectedDays], ['LOW', 2, 0]);
  });

  test('bulk sending: groups in both id forms, a risk preview for every warning, sends reported', async () => {
    const groups = (await ctx.api('GET', 'groups?pageSize=100&page=1')).json.groupDetails;
    assert.ok(groups.some((g) => typeof g.id === 'string' && g.id.endsWith('@g.us')));
    assert.ok(groups.some((g) => typeof g.id === 'object' && g.id._serialized.endsWith('@g.us')));
    assert.ok(groups.some((g) => g.name === undefined), 'a group without a subject');

    // Numbers by their history: excluded ones from the address book, warm ones from the inbox,
    // and numbers nobody has heard from.
    const excluded = [...ctx.sb.db.excludedPhones];
    const warm = ['+971501234567', '+971552223344'];
    const cold = (n) => Array.from({ length: n }, (_, i) => `+97155800${String(i).padStart(4, '0')}`);
    const preview = async (numbers, message = 'See you') =>
      (await ctx.api('POST', 'campaigns/preview', { numbers, messageType: 'TEXT', message, hasMedia: false })).json;
    const cases = [
      ['low', warm, 'Hello', ['LOW', false, false, 0]],
      ['a few cold: an unnamed level', [...warm, ...cold(3)], 'Hello', ['MEDIUM', false, false, 0]],
      ['opted out: high, nothing paced', [...warm, ...excluded.slice(0, 5)], 'Hello', ['HIGH', false, false, 0]],
      ['cold: paced gradually', cold(6), 'Hello', ['HIGH', true, false, 1]],
      ['many cold: paced over days', cold(30), 'Hello', ['HIGH', true, false, 2]],
      ['promotion to the unengaged', cold(12), 'Big sale today', ['HIGH', true, true, 1]],
      ['extreme', cold(60), 'Hello', ['EXTREME', true, false, 3]],
    ];
    for (const [name, numbers, message, expected] of cases) {
      const p = await preview(numbers, message);
      assert.deepEqual([p.riskLevel, p.dripPacingOn, p.forceDrip, p.dripProjectedDays], expected, name);
      assert.equal(p.recipientsTotal, numbers.length, name);
    }
    assert.equal((await preview([...warm, ...excluded.slice(0, 5)])).excluded, 5);

    const before = (await ctx.call('GET', `/api/message-reports?page=1&pageSize=5&${creds}`)).json.total;
    await ctx.api('POST', 'messages/chat?to=x&priority=10&interval=4', { numbers: ['971500001234', '971500005678'], message: 'Bulk hello' });
    const after = (await ctx.call('GET', `/api/message-reports?page=1&pageSize=5&${creds}`)).json;
    assert.equal(after.total, before + 2);
    assert.deepEqual(after.data.slice(0, 2).map((r) => r.message), ['Bulk hello', 'Bulk hello']);
  });

  test('the webhook address is validated and can be cleared', async () => {
    for (const [url, status] of [['ftp://files.example/x', 400], ['example.com/hook', 400], [' https://hooks.example/webhook/whatsapp ', 200], ['', 200]]) {
      assert.equal((await ctx.api('POST', 'webhook', { webhookUrl: url })).status, status, url);
    }
    assert.equal((await ctx.api('GET', 'webhook')).json.webhookUrl, '');
  });

  test('the demo has a webhook address to show, the empty data none, and a saved one reads back trimmed', async () => {
    await ctx.control('POST', 'reset');
    assert.match((await ctx.api('GET', 'webhook')).json.webhookUrl, /^https:\/\/.+\/webhook\/whatsapp$/);
    const saved = await ctx.api('POST', 'webhook', { webhookUrl: '  http://10.0.0.5:8080/webhook/whatsapp ' });
    assert.deepEqual([saved.json.success, saved.json.webhookUrl], [true, 'http://10.0.0.5:8080/webhook/whatsapp']);
    assert.equal((await ctx.api('GET', 'webhook')).json.webhookUrl, 'http://10.0.0.5:8080/webhook/whatsapp');
    assert.equal((await ctx.api('POST', 'webhook', { webhookUrl: 42 })).status, 400);
    const empty = await startSandbox({ data: 'empty' });
    try {
      assert.equal((await empty.api('GET', 'webhook')).json.webhookUrl, '');
    } finally {
      await empty.close();
    }
  });

  test('campaigns answer 404 while switched off, for the settings probe; the preview stays', async () => {
    await ctx.control('POST', 'reset');
    assert.equal((await ctx.api('GET', 'campaigns')).status, 200);
    assert.equal((await ctx.control('POST', 'campaigns', { enabled: 'no' })).status, 400);
    assert.equal((await ctx.control('POST', 'campaigns', { enabled: false })).json.campaigns, false);
    const off = await ctx.api('GET', 'campaigns');
    assert.equal(off.status, 404);
    assert.equal(typeof off.json.message, 'string');
    assert.equal((await ctx.api('POST', 'campaigns/cmp_001/pause')).status, 404);
    assert.equal((await ctx.api('POST', 'campaigns/preview', { numbers: ['+971501234567'], messageType: 'TEXT', message: 'Hi' })).status, 200);
    // A reset keeps the switch, as it keeps the link setting.
    await ctx.control('POST', 'reset');
    assert.equal((await ctx.control('GET', 'state')).json.campaigns, false);
    assert.equal((await ctx.api('GET', 'campaigns')).status, 404);
    await ctx.control('POST', 'campaigns', { enabled: true });
    assert.equal((await ctx.api('GET', 'campaigns')).status, 200);

    const without = await startSandbox(parseArgs(['--no-campaigns']));
    try {
      assert.equal((await without.api('GET', 'campaigns')).status, 404);
    } finally {
      await without.close();
    }
  });

  test('a deleted account reads and saves nothing until reset', async () => {
    await ctx.control('POST', 'reset');
    assert.equal((await ctx.call('GET', `/api/customer-delete-account?instanceId=${INSTANCE}&token=${TOKEN}`)).json.success, true);
    assert.equal((await ctx.control('GET', 'state')).json.deleted, true);
    for (const [method, resource] of [['GET', 'webhook'], ['POST', 'webhook'], ['GET', 'campaigns']]) {
      const res = await ctx.api(method, resource, method === 'POST' ? { webhookUrl: '' } : undefined);
      assert.deepEqual([res.status, res.json.message], [401, 'This account has been deleted'], `${method} ${resource}`);
    }
    await ctx.control('POST', 'reset');
    assert.equal((await ctx.api('GET', 'webhook')).status, 200);
  });
});
