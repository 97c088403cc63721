import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startSandbox, INSTANCE, TOKEN, Q } from '../test-support/sandbox-client.js';

describe('control API', () => {
  let ctx;
  before(async () => { ctx = await startSandbox(); });
  after(() => ctx.close());

  test('fail-next answers the next matching request as told, then steps aside', async () => {
    await ctx.control('POST', 'fail-next', { method: 'GET', path: '/conversations', status: 503, body: { message: 'Busy' } });
    await ctx.control('POST', 'fail-next', { path: '/company-profile', status: 500, raw: '<html>oops</html>', times: 2 });
    // A rule for another method does not fire.
    await ctx.control('POST', 'fail-next', { method: 'DELETE', path: '/ig/accounts', status: 418 });

    const failed = await ctx.api('GET', 'conversations?page=1&pageSize=25&filter=all');
    assert.deepEqual([failed.status, failed.json], [503, { message: 'Busy' }]);
    assert.equal((await ctx.api('GET', 'conversations?page=1&pageSize=25&filter=all')).status, 200);

    for (let i = 0; i < 2; i++) {
      const html = await ctx.api('GET', 'company-profile');
      assert.equal(html.status, 500);
      assert.equal(html.text, '<html>oops</html>');
      assert.match(html.headers.get('content-type'), /text\/html/);
    }
    assert.equal((await ctx.api('GET', 'company-profile')).status, 200);
    assert.equal((await ctx.api('GET', 'ig/accounts')).status, 200);
    assert.equal((await ctx.control('GET', 'fail-next')).json.rules.length, 1);
    await ctx.control('DELETE', 'fail-next');

    await ctx.control('POST', 'fail-next', { path: `/api/${INSTANCE}/avatars`, exact: true, drop: true });
    await assert.rejects(ctx.api('GET', 'avatars?phones=1'));
    assert.equal((await ctx.api('GET', 'avatars?phones=1')).status, 200);

    for (const bad of [{}, { path: 'x' }, { path: 'x', status: 99 }, { path: 'x', status: 500, times: 0 }]) {
      assert.equal((await ctx.control('POST', 'fail-next', bad)).status, 400, JSON.stringify(bad));
    }
  });

  test('the request log keeps method, raw path, query, headers, JSON body and multipart names in order', async () => {
    await ctx.control('DELETE', 'requests');
    await ctx.call('PUT', `/api/${INSTANCE}/conversations/%2B971501234567/mode?${Q}`, { mode: 'human' }, { foo: 'bar' });

    const form = new FormData();
    for (const [i, to] of ['971501', '971502', '971503'].entries()) form.append(`messageTo[${i}]`, to);
    form.append('instanceId', INSTANCE);
    form.append('token', TOKEN);
    form.append('recurrence', '{ "type": "daily", "time": "09:05", "days": [  ], "date": "2026-03-01" }');
    form.append('timezone', 'Asia/Dubai');
    form.append('message', 'Hello');
    form.append('messageType', 'M');
    form.append('docs', new Blob(['a']), 'one.pdf');
    form.append('captions[0]', 'first');
    form.append('docs', new Blob(['bb']), 'two.jpg');
    form.append('captions[1]', 'second');
    await fetch(`${ctx.url}/api/schedule-message`, { method: 'POST', body: form });
    await ctx.call('GET', '/api/admin-message');

    const log = (await ctx.control('GET', 'requests')).json;
    assert.equal(log.count, 3);
    const [put, multipart, get] = log.requests;
    assert.equal(put.method, 'PUT');
    assert.equal(put.path, `/api/${INSTANCE}/conversations/%2B971501234567/mode`);
    assert.equal(put.decodedPath, `/api/${INSTANCE}/conversations/+971501234567/mode`);
    assert.equal(put.query.token, TOKEN);
    assert.equal(put.headers.foo, 'bar');
    assert.match(put.headers['content-type'], /^application\/json/);
    assert.deepEqual(put.body, { mode: 'human' });
    assert.equal(put.status, 200);

    assert.deepEqual(multipart.multipart.fieldNames, [
      'messageTo[0]', 'messageTo[1]', 'messageTo[2]', 'instanceId', 'token', 'recurrence', 'timezone',
      'message', 'messageType', 'captions[0]', 'captions[1]',
    ]);
    assert.deepEqual(multipart.multipart.fileNames, ['one.pdf', 'two.jpg']);
    assert.deepEqual(multipart.multipart.files.map((f) => [f.field, f.size]), [['docs', 1], ['docs', 2]]);
    assert.equal(get.path, '/api/admin-message');

    const filtered = await ctx.control('GET', 'requests?method=get');
    assert.equal(filtered.json.count, 1);
    await ctx.control('DELETE', 'requests');
    assert.equal((await ctx.control('GET', 'requests')).json.count, 0);
  });

  test('reset brings back the seed and clears what the tests changed', async () => {
    await ctx.api('DELETE', 'conversations/%2B971501234567');
    await ctx.control('POST', 'admin-message', { text: '' });
    await ctx.control('POST', 'fail-next', { path: '/x', status: 500 });
    assert.equal((await ctx.call('GET', '/api/admin-message')).json.data, '');

    const reset = await ctx.control('POST', 'reset');
    assert.equal(reset.status, 200);
    assert.equal((await ctx.api('GET', 'conversations/%2B971501234567/thread?limit=50')).status, 200);
    assert.notEqual((await ctx.call('GET', '/api/admin-message')).json.data, '');
    assert.equal((await ctx.control('GET', 'fail-next')).json.rules.length, 0);
    assert.equal((await ctx.control('GET', 'requests')).json.count, 2);

    await ctx.control('POST', 'reset', { data: 'empty' });
    assert.equal((await ctx.api('GET', 'conversations?page=1&pageSize=25&filter=all')).json.total, 0);
    assert.equal((await ctx.control('POST', 'reset', { data: 'huge' })).status, 400);
    await ctx.control('POST', 'reset', { data: 'demo' });
  });

  test('stand-in pages: the website sections and an Instagram login that sets the session cookies', async () => {
    const index = await ctx.call('GET', '/site/index-en.html');
    assert.match(index.text, /id="work"/);
    assert.match(index.text, /id="faq"/);
    for (const page of ['terms-conditions-en.html', 'privacy-en.html']) assert.equal((await ctx.call('GET', `/site/${page}`)).status, 200);

    const form = (await ctx.call('GET', '/ig/accounts/login/')).text;
    assert.match(form, /<form method="post" action="\/ig\/accounts\/login\/"/);
    assert.match(form, /window\._sharedData = \{"config":\{"viewer":null\}\}/);

    const refused = await fetch(`${ctx.url}/ig/accounts/login/`, {
      method: 'POST', body: new URLSearchParams({ username: 'glow.test', password: 'wrong' }), redirect: 'manual',
    });
    assert.equal(refused.status, 400);
    assert.deepEqual(refused.headers.getSetCookie(), []);

    const login = await fetch(`${ctx.url}/ig/accounts/login/`, {
      method: 'POST', body: new URLSearchParams({ username: 'glow.test', password: 'secret' }), redirect: 'manual',
    });
    assert.equal(login.status, 303);
    const cookies = Object.fromEntries(login.headers.getSetCookie().map((c) => c.split(';')[0].split('=')));
    for (const name of ['sessionid', 'ds_user_id', 'csrftoken', 'mid', 'ig_did']) assert.ok(cookies[name], `${name} set`);
    assert.match(cookies.ds_user_id, /^\d+$/);

    const home = await ctx.call('GET', '/ig/', undefined, { cookie: `sessionid=${cookies.sessionid}; ds_user_id=${cookies.ds_user_id}` });
    const shared = JSON.parse(/window\._sharedData = (.*);<\/script>/.exec(home.text)[1]);
    assert.equal(shared.config.viewer.username, 'glow.test');
  });
});
