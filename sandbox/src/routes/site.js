// Stand-ins for the two websites the client opens: the product website (/site/) and the
// Instagram web login (/ig/), whose form sets the session cookies the client harvests.
import express from 'express';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import crypto from 'node:crypto';
import { hashString } from '../util.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const SITE_DIR = path.resolve(here, '../../public/site');

function parseCookies(header) {
  const out = {};
  for (const part of String(header || '').split(';')) {
    const i = part.indexOf('=');
    if (i < 0) continue;
    const name = part.slice(0, i).trim();
    if (!name) continue;
    try {
      out[name] = decodeURIComponent(part.slice(i + 1).trim());
    } catch {
      out[name] = part.slice(i + 1).trim();
    }
  }
  return out;
}

const escapeHtml = (s) => String(s).replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' })[c]);
// JSON inside a script element must not be able to close it.
const scriptJson = (value) => JSON.stringify(value).replace(/</g, '\\u003c');

function page({ title, body, sharedData }) {
  return `<!doctype html>
<html lang="en"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<title>${escapeHtml(title)}</title>
<style>
  body { margin: 0; font-family: -apple-system, "Segoe UI", Roboto, Helvetica, Arial, sans-serif; background: #fafafa; color: #262626; }
  .wrap { max-width: 350px; margin: 48px auto; }
  .card { background: #fff; border: 1px solid #dbdbdb; border-radius: 2px; padding: 32px 40px; text-align: center; }
  .logo { font-family: "Brush Script MT", cursive; font-size: 42px; margin: 0 0 24px; }
  input[type=text], input[type=password] { width: 100%; box-sizing: border-box; margin: 4px 0; padding: 9px 8px; font-size: 13px; border: 1px solid #dbdbdb; border-radius: 3px; background: #fafafa; }
  button { width: 100%; margin-top: 12px; padding: 8px; border: 0; border-radius: 8px; background: #0095f6; color: #fff; font-weight: 600; font-size: 14px; cursor: pointer; }
  .error { color: #ed4956; font-size: 14px; margin: 12px 0 0; }
  .note { font-size: 12px; color: #737373; margin-top: 16px; }
  label.opt { display: block; font-size: 12px; color: #737373; margin-top: 12px; text-align: left; }
</style>
<script>window._sharedData = ${scriptJson(sharedData)};</script>
</head><body><div class="wrap">${body}</div></body></html>`;
}

export function userIdFor(username) {
  // A stable numeric account id per user name, the way the real cookie carries one.
  return String(17841400000000 + (hashString(username.toLowerCase()) % 99_999_999));
}

export function routes(app, sb) {
  app.get('/', (req, res) => res.redirect('/site/index-en.html'));
  app.use('/site', express.static(SITE_DIR, { index: 'index-en.html', fallthrough: true }));

  const sessions = () => {
    if (!sb.igWebSessions) sb.igWebSessions = new Map();
    return sb.igWebSessions;
  };
  const viewerOf = (req) => {
    const sid = parseCookies(req.headers.cookie).sessionid;
    return sid ? sessions().get(sid) ?? null : null;
  };
  const sharedData = (viewer) => ({
    config: { viewer: viewer ? (viewer.exposeName ? { username: viewer.username, id: viewer.dsUserId } : { id: viewer.dsUserId }) : null },
  });

  const loginForm = (error = '', username = '') => page({
    title: 'Login • Instagram',
    sharedData: sharedData(null),
    body: `<div class="card">
  <p class="logo">Instagram</p>
  <form method="post" action="/ig/accounts/login/" autocomplete="off">
    <input type="text" name="username" id="username" aria-label="Phone number, username, or email" placeholder="Phone number, username, or email" value="${escapeHtml(username)}" autofocus>
    <input type="password" name="password" id="password" aria-label="Password" placeholder="Password">
    <label class="opt"><input type="checkbox" name="hideName" value="1"> Hide my user name from the page</label>
    <button type="submit" id="login">Log in</button>
  </form>
  ${error ? `<p class="error" role="alert">${escapeHtml(error)}</p>` : ''}
  <p class="note">Sandbox stand-in. Any user name works; the password "wrong" is refused.</p>
</div>`,
  });

  app.get(['/ig', '/ig/'], (req, res) => {
    const viewer = viewerOf(req);
    if (!viewer) {
      res.redirect('/ig/accounts/login/');
      return;
    }
    res.type('html').send(page({
      title: 'Instagram',
      sharedData: sharedData(viewer),
      body: `<div class="card"><p class="logo">Instagram</p>
  <p>Logged in${viewer.exposeName ? ` as <b>@${escapeHtml(viewer.username)}</b>` : ''}.</p>
  <p class="note">Account ID ${escapeHtml(viewer.dsUserId)} · <a href="/ig/accounts/logout/">Log out</a></p></div>`,
    }));
  });

  app.get(['/ig/accounts/login', '/ig/accounts/login/'], (req, res) => {
    if (viewerOf(req)) {
      res.redirect('/ig/');
      return;
    }
    res.type('html').send(loginForm());
  });

  app.post(['/ig/accounts/login', '/ig/accounts/login/'], express.urlencoded({ extended: false, limit: '16kb' }), (req, res) => {
    const username = typeof req.body?.username === 'string' ? req.body.username.trim().replace(/^@/, '') : '';
    const password = typeof req.body?.password === 'string' ? req.body.password : '';
    if (!/^[A-Za-z0-9._]{1,30}$/.test(username)) {
      res.status(400).type('html').send(loginForm('Enter a valid user name.', username));
      return;
    }
    if (!password || password === 'wrong') {
      res.status(400).type('html').send(loginForm('Sorry, your password was incorrect. Please double-check your password.', username));
      return;
    }
    const dsUserId = userIdFor(username);
    const sid = `${dsUserId}:${crypto.randomBytes(12).toString('base64url')}`;
    sessions().set(sid, { username, dsUserId, exposeName: req.body.hideName !== '1' });
    const opts = { path: '/', sameSite: 'lax' };
    res.cookie('sessionid', sid, { ...opts, httpOnly: true });
    res.cookie('ds_user_id', dsUserId, opts);
    res.cookie('csrftoken', crypto.randomBytes(16).toString('hex'), opts);
    res.cookie('mid', crypto.randomBytes(14).toString('base64url'), { ...opts, httpOnly: true });
    res.cookie('ig_did', crypto.randomUUID().toUpperCase(), { ...opts, httpOnly: true });
    res.redirect(303, '/ig/');
  });

  app.get(['/ig/accounts/logout', '/ig/accounts/logout/'], (req, res) => {
    const sid = parseCookies(req.headers.cookie).sessionid;
    if (sid) sessions().delete(sid);
    for (const name of ['sessionid', 'ds_user_id', 'csrftoken', 'mid', 'ig_did']) res.clearCookie(name, { path: '/' });
    res.redirect('/ig/accounts/login/');
  });
}
