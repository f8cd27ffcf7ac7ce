// The site kept for playing without a network: stored whole on the first visit, it starts and
// plays with the network cut; a new version replaces it on the start after it came, whole, and
// a version that did not come whole leaves the one before playing.
import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { launch, waitFor, sleep } from './lib/browser.mjs';
import { serveSite } from './lib/server.mjs';
import { REPO, siteDir, openGame, waitForEnd, readOut } from './lib/game.mjs';
import { decodePng } from './lib/png.mjs';
import { unitsPicture, celebrating } from './lib/screen.mjs';

const WORKER = 'service-worker.js';

// Every file of a site folder but the worker: name -> size.
function siteFiles(dir) {
  const out = {};
  const walk = (d) => {
    for (const e of fs.readdirSync(d, { withFileTypes: true })) {
      const p = path.join(d, e.name);
      if (e.isDirectory()) walk(p);
      else out[path.relative(dir, p).split(path.sep).join('/')] = fs.statSync(p).size;
    }
  };
  walk(dir);
  delete out[WORKER];
  return out;
}

// What the browser keeps: cache name -> { name -> stored bytes }.
function stored(page) {
  return page.evaluate(async () => {
    const out = {};
    for (const key of await caches.keys()) {
      const cache = await caches.open(key);
      const files = {};
      for (const request of await cache.keys()) {
        const body = await (await cache.match(request)).arrayBuffer();
        files[new URL(request.url).pathname.slice(1)] = body.byteLength;
      }
      out[key] = files;
    }
    return out;
  });
}

// The page's version marks (none in the site as built; a test's new version adds both).
const marks = (page) => page.evaluate(() => ({
  html: (document.querySelector('meta[name="wobblebus-test-version"]') || {}).content || '1',
  css: getComputedStyle(document.documentElement).getPropertyValue('--test-version').trim() || '1',
}));

// The page running, across the reload a new version taking over makes.
async function running(page) {
  await waitFor(() => page.evaluate(() => window.wobblebusState && window.wobblebusState.phase).then((p) => {
    if (p === 'failed') throw new Error('the page failed to start');
    return p === 'running';
  }, () => false), { timeout: 60000, what: 'the game to run' });
}

// Once the page's worker is in charge of it, with its version stored.
async function controlled(page) {
  await waitFor(() => page.evaluate(() => !!(navigator.serviceWorker && navigator.serviceWorker.controller)),
    { timeout: 30000, what: 'the service worker to take the page' });
}

// After a start, the worker update it set off (if any) to its end: 'waiting' (stored whole) or 'none'.
function updateSettled(page) {
  return page.evaluate(async () => {
    const reg = await navigator.serviceWorker.getRegistration();
    await reg.update().catch(() => {});
    for (let i = 0; reg.installing && i < 600; ++i) await new Promise((r) => setTimeout(r, 100));
    return reg.waiting ? 'waiting' : 'none';
  });
}

function copySite() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'wobblebus-site-'));
  fs.cpSync(siteDir(), dir, { recursive: true });
  return dir;
}

// A new version of the site in `dir`: the page and its style each carry a mark, and the worker
// lists the new files, as a build would write it.
function newVersion(dir) {
  const html = path.join(dir, 'index.html');
  fs.writeFileSync(html, fs.readFileSync(html, 'utf8').replace('<title>', '<meta name="wobblebus-test-version" content="2">\n<title>'));
  fs.appendFileSync(path.join(dir, 'page.css'), '\n:root { --test-version: 2; }\n');
  execFileSync('/usr/bin/python3', [path.join(REPO, 'tools/web/stamp-site'), dir, path.join(REPO, 'web/service-worker.js.in')]);
}

test('stored whole on the first visit, the site starts and the shape game plays to its celebration with the network cut', { timeout: 240000 }, async () => {
  const site = await serveSite(siteDir());
  const browser = await launch({ viewport: { width: 1280, height: 720 } });
  try {
    const { page } = await openGame(browser.context, site.url);
    await running(page);
    await controlled(page);

    // One cache, holding every file of the site at its size: the stored size is the site's.
    const caches = await stored(page);
    const names = Object.keys(caches);
    assert.equal(names.length, 1, `one cache (${names.join(', ')})`);
    assert.deepEqual(caches[names[0]], siteFiles(siteDir()), 'every file of the site, each whole, and nothing else');

    // What the site does not hold goes to the network: the server is asked for it.
    const asked = site.requests.length;
    assert.equal(await page.evaluate(() => fetch('no-such-file.txt').then((r) => r.status)), 404);
    assert.ok(site.requests.slice(asked).includes('no-such-file.txt'), 'an address the site does not hold reached the server');

    await browser.context.setOffline(true);
    const before = site.requests.length;
    await page.goto(site.url);
    await running(page);
    await page.goto(site.url + '?script=shape');
    assert.equal(await waitForEnd(page, 180000), 0, 'the scripted shape game ran to its end');
    const out = await readOut(page);
    const trace = out['trace.jsonl'].toString('utf8').trim().split('\n').map((l) => JSON.parse(l));
    assert.ok(trace.some((e) => e.ev === 'sound' && e.id === 'Result1'), 'the celebration sounded');
    const shot = decodePng(out['celebration.png']);
    assert.ok(celebrating(unitsPicture(shot, shot.width / 1920)), 'the buses of the celebration in a row');
    assert.deepEqual(site.requests.slice(before), [], 'nothing reached the server with the network cut');
    // Offline, an address the site does not hold fails rather than being answered from the store.
    assert.equal(await page.evaluate(() => fetch('no-such-file.txt').then(() => 'answered', () => 'failed')), 'failed');
  } finally {
    await browser.close();
    await site.close();
  }
});

// How the next version comes: as built, or broken in one of the ways a download breaks.
const VERSIONS = [
  { name: 'a new version replaces the old one whole on the start after it came', whole: true },
  { name: 'a new version with a file missing leaves the old one playing', hide: ['wobblebus.data'] },
  { name: 'a new version whose files are half the old ones leaves the old one playing', oldFile: 'page.css' },
];

for (const version of VERSIONS) {
  test(version.name, { timeout: 180000 }, async () => {
    const dir = copySite();
    const site = await serveSite(dir);
    const browser = await launch({ viewport: { width: 1280, height: 720 } });
    try {
      let { page } = await openGame(browser.context, site.url);
      await running(page);
      await controlled(page);
      const first = Object.keys(await stored(page));
      assert.deepEqual(await marks(page), { html: '1', css: '1' });

      const kept = version.oldFile && fs.readFileSync(path.join(dir, version.oldFile));
      newVersion(dir);
      if (kept) fs.writeFileSync(path.join(dir, version.oldFile), kept);
      for (const name of version.hide || []) site.hidden.add(name);

      // The start that finds the new version still plays the old one, whole, while it comes.
      await page.goto(site.url);
      await running(page);
      assert.deepEqual(await marks(page), { html: '1', css: '1' }, 'the start that finds a new version plays the old one');
      assert.equal(await updateSettled(page), version.whole ? 'waiting' : 'none', 'the new version stored whole, or not at all');
      assert.deepEqual(Object.keys(await stored(page)).filter((k) => !first.includes(k)).length, version.whole ? 1 : 0);

      // The next start (the app closed and opened again), with the network cut: the version
      // stored whole plays, and only it is kept.
      site.hidden.clear();
      await browser.context.setOffline(true);
      await page.close();
      await sleep(2000);
      ({ page } = await openGame(browser.context, site.url));
      await running(page);
      const expected = version.whole ? '2' : '1';
      assert.deepEqual(await marks(page), { html: expected, css: expected }, `version ${expected} plays, all of it`);
      const caches = await stored(page);
      assert.equal(Object.keys(caches).length, 1, `one cache kept (${Object.keys(caches).join(', ')})`);
      const files = Object.values(caches)[0];
      if (version.whole) assert.deepEqual(files, siteFiles(dir), 'the new version stored at the size of its site');
      else assert.equal(Object.keys(caches)[0], first[0], 'the old version is the one kept');
    } finally {
      await browser.close();
      await site.close();
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });
}
