#!/usr/bin/env node
// Renders the pages of a `lumora typelib -o FOLDER` run in headless Chromium
// and reports every resource that failed to load and every link (page or
// anchor) that leads nowhere. Talks to Chromium over its DevTools pipe, so it
// needs nothing but node and Debian's chromium (scripts/setup-deps.sh chromium).
//
//   scripts/check-typelib-pages.mjs FOLDER [--limit N]
//
// Exit status 0 when every page rendered cleanly, 1 otherwise, 3 without chromium.

import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const args = process.argv.slice(2);
const limitAt = args.indexOf('--limit');
const limit = limitAt >= 0 ? Number(args.splice(limitAt, 2)[1]) : Infinity;
if (args.length !== 1) {
  console.error('usage: check-typelib-pages.mjs FOLDER [--limit N]');
  process.exit(2);
}
const folder = resolve(args[0]);
const pages = [join(folder, 'index.html'), ...readdirSync(join(folder, 'pages')).sort().map((n) => join(folder, 'pages', n))]
  .slice(0, limit);

const profile = mkdtempSync(join(tmpdir(), 'typelib-check-'));
const flags = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
  `--user-data-dir=${profile}`, '--remote-debugging-pipe', 'about:blank'];
if (process.getuid && process.getuid() === 0) flags.unshift('--no-sandbox');
const browser = spawn('chromium', flags, { stdio: ['ignore', 'ignore', 'ignore', 'pipe', 'pipe'] });
browser.on('error', () => {
  console.error('check-typelib-pages: chromium is not installed (scripts/setup-deps.sh chromium)');
  process.exit(3);
});

// The DevTools protocol: JSON messages ended by a NUL byte.
let nextId = 1;
const waiting = new Map();
const listeners = [];
let buffer = Buffer.alloc(0);
browser.stdio[4].on('data', (chunk) => {
  buffer = Buffer.concat([buffer, chunk]);
  for (let end; (end = buffer.indexOf(0)) >= 0; buffer = buffer.subarray(end + 1)) {
    const message = JSON.parse(buffer.subarray(0, end).toString('utf8'));
    if (message.id && waiting.has(message.id)) {
      const { ok, fail } = waiting.get(message.id);
      waiting.delete(message.id);
      if (message.error) fail(new Error(message.error.message));
      else ok(message.result);
    } else {
      for (const listen of listeners) listen(message);
    }
  }
});
function send(method, params = {}, sessionId) {
  const id = nextId++;
  browser.stdio[3].write(JSON.stringify({ id, method, params, sessionId }) + '\0');
  return new Promise((ok, fail) => waiting.set(id, { ok, fail }));
}
function once(sessionId, method) {
  return new Promise((ok) => {
    const listen = (m) => {
      if (m.sessionId === sessionId && m.method === method) {
        listeners.splice(listeners.indexOf(listen), 1);
        ok(m.params);
      }
    };
    listeners.push(listen);
  });
}

// Anchors a page offers, read from its text once.
const anchorsOf = new Map();
function anchors(file) {
  if (!anchorsOf.has(file)) {
    const text = existsSync(file) ? readFileSync(file, 'latin1') : '';
    anchorsOf.set(file, new Set([...text.matchAll(/\b(?:name|id)="([^"]*)"/gi)].map((m) => m[1])));
  }
  return anchorsOf.get(file);
}

const problems = [];
const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
await send('Page.enable', {}, sessionId);
await send('Network.enable', {}, sessionId);
const failed = [];
listeners.push((m) => {
  if (m.sessionId === sessionId && m.method === 'Network.loadingFailed' && !m.params.canceled) failed.push(m.params);
});
const requests = new Map();
listeners.push((m) => {
  if (m.sessionId === sessionId && m.method === 'Network.requestWillBeSent') requests.set(m.params.requestId, m.params.request.url);
});

let links = 0;
for (const page of pages) {
  failed.length = 0;
  const loaded = once(sessionId, 'Page.loadEventFired');
  await send('Page.navigate', { url: pathToFileURL(page).href }, sessionId);
  await loaded;
  for (const f of failed) problems.push(`${page}: ${requests.get(f.requestId) ?? '?'} did not load (${f.errorText})`);
  const { result } = await send('Runtime.evaluate', {
    expression: `JSON.stringify({
      links: [...document.querySelectorAll('a[href], link[href]')].map((a) => a.href),
      heading: document.querySelector('h1')?.textContent ?? '',
      styled: getComputedStyle(document.body).backgroundColor !== 'rgba(0, 0, 0, 0)'
    })`,
    returnByValue: true,
  }, sessionId);
  const found = JSON.parse(result.value);
  if (!found.heading) problems.push(`${page}: no heading rendered`);
  if (!found.styled) problems.push(`${page}: the style sheet was not applied`);
  for (const href of found.links) {
    ++links;
    const url = new URL(href);
    if (url.protocol !== 'file:') continue;
    const target = fileURLToPath(url);
    if (!existsSync(target)) problems.push(`${page}: broken link ${href}`);
    else if (url.hash && !anchors(target).has(decodeURIComponent(url.hash.slice(1)))) problems.push(`${page}: no anchor for ${href}`);
  }
}
const exited = new Promise((ok) => browser.once('exit', ok));
await send('Browser.close').catch(() => browser.kill());
await exited;
rmSync(profile, { recursive: true, force: true });

for (const p of problems.slice(0, 50)) console.log(p);
console.log(`check-typelib-pages: ${pages.length} pages rendered, ${links} links followed, ${problems.length} problems`);
process.exit(problems.length ? 1 : 0);
