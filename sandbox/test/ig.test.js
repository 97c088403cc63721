import { test, describe, before, after, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { startSandbox } from '../test-support/sandbox-client.js';
import { ELSEWHERE_USERNAME } from '../src/routes/ig.js';

const base = { bundle: { sessionid: 's', ds_user_id: '123456' }, consentRiskAck: true, consentCopyVer: 'ig-connect-v1-2026-06-11' };

async function logIn(ctx, username) {
  const res = await fetch(`${ctx.url}/ig/accounts/login/`, {
    method: 'POST', body: new URLSearchParams({ username, password: 'secret' }), redirect: 'manual',
  });
  assert.equal(res.status, 303);
  return Object.fromEntries(res.headers.getSetCookie().map((c) => c.split(';')[0].split('=')));
}

describe('Instagram connect', () => {
  let ctx;
  before(async () => { ctx = await startSandbox(); });
  after(() => ctx.close());
  beforeEach(async () => {
    await ctx.control('POST', 'reset');
    await ctx.control('POST', 'ig', { feature: 'on' });
  });

  test('account sets cover every session status, a missing name, a null status and a long list', async () => {
    await ctx.control('POST', 'ig', { accounts: 'every-status' });
    const accounts = (await ctx.api('GET', 'ig/accounts')).json.accounts;
    assert.deepEqual(accounts.map((a) => a.tokenStatus), ['active', 'challenge', 'expired', 'banned', 'disconnected', 'pending', 'expired', null]);
    assert.equal(accounts[6].igUsername, null);

    await ctx.control('POST', 'ig', { accounts: 'long' });
    assert.equal((await ctx.api('GET', 'ig/accounts')).json.accounts.length, 40);
    await ctx.control('POST', 'ig', { accounts: 'empty' });
    assert.deepEqual((await ctx.api('GET', 'ig/accounts')).json.accounts, []);

    for (const bad of [{ feature: 'maybe' }, { accounts: 'some' }]) {
      assert.equal((await ctx.control('POST', 'ig', bad)).status, 400, JSON.stringify(bad));
    }
  });

  test('the feature switched off answers 404; unconfigured refuses only the connect', async () => {
    await ctx.control('POST', 'ig', { feature: 'off' });
    assert.equal((await ctx.api('GET', 'ig/accounts')).status, 404);
    const off = await ctx.api('POST', 'ig/connect', base);
    assert.equal(off.status, 404);
    assert.notEqual(off.json.error, 'ig_connect_not_configured');

    await ctx.control('POST', 'ig', { feature: 'unconfigured' });
    assert.equal((await ctx.api('GET', 'ig/accounts')).status, 200);
    const unconfigured = await ctx.api('POST', 'ig/connect', base);
    assert.deepEqual([unconfigured.status, unconfigured.json.error], [503, 'ig_connect_not_configured']);
  });

  test('an account logged in at the stand-in connects once; the one held elsewhere is refused', async () => {
    const mine = await logIn(ctx, 'glow.test');
    const ok = await ctx.api('POST', 'ig/connect', { ...base, bundle: mine, igUsername: 'glow.test' });
    assert.equal(ok.status, 200);
    assert.equal(ok.json.account.igUsername, 'glow.test');
    const again = await ctx.api('POST', 'ig/connect', { ...base, bundle: mine });
    assert.equal(again.json.account.id, ok.json.account.id);
    const accounts = (await ctx.api('GET', 'ig/accounts')).json.accounts;
    assert.equal(accounts.filter((a) => a.igUserId === mine.ds_user_id).length, 1);

    // The new account's first DM reaches the inbox shortly after.
    let dm;
    for (const until = Date.now() + 5000; !dm && Date.now() < until; await new Promise((r) => setTimeout(r, 100))) {
      const list = (await ctx.api('GET', 'conversations?page=1&pageSize=50&filter=all')).json.data;
      dm = list.find((c) => c.channel === 'instagram' && c.participantHandle === 'first.customer');
    }
    assert.ok(dm, 'the connected account brought a conversation');
    assert.equal(dm.unreadCount, 1);

    const theirs = await logIn(ctx, ELSEWHERE_USERNAME);
    const refused = await ctx.api('POST', 'ig/connect', { ...base, bundle: theirs });
    assert.deepEqual([refused.status, refused.json.error], [409, 'account_active_elsewhere']);
    assert.ok(!(await ctx.api('GET', 'ig/accounts')).json.accounts.some((a) => a.igUserId === theirs.ds_user_id));
  });
});
