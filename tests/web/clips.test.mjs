// The reward clip in the browser, as a child sees it: the game plays a script in the canvas
// (?script=NAME&window) with the page's clip player and links kept in the browser's settings.
// A video file served here on 127.0.0.1 plays beneath the canvas after a finished game, the game
// counts its play time from the real begin and steps back; back and home during the clip work
// and a tap over the clip reaches the game, never the video; a hidden page holds the clip and a
// resized one moves it; a clip that cannot be loaded shows the failed picture and steps back by
// itself; offline there is no clip. Two runs finish a game; the others start the clip from
// within the shape game (clip_direct), as the celebration does, to keep the suite short. The
// video service's embed is checked with a stand-in for its player API (tests/web/lib/yt-standin.js)
// served in place of the real one: no test reaches the network.
import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import http from 'node:http';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { launch, collectConsole, waitFor, sleep } from './lib/browser.mjs';
import { serveSite } from './lib/server.mjs';
import { siteDir, waitForEnd, waitForPhase, readOut } from './lib/game.mjs';
import { viewMapping } from './lib/view.mjs';
import { decodePng } from './lib/png.mjs';
import { near } from './lib/colours.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const OUT = path.join(here, 'out');
// The game's own shape (a script's drags by object land where the scene puts them in 16:9); the
// clip's rectangle is the whole reference view.
const VIEWPORT = { width: 1024, height: 576 };
const map = viewMapping(VIEWPORT, 1);
const CLIP_BOX = { x: 0, y: 0, width: 1024, height: 576 };
const GREEN = [0x22, 0xcc, 0x44];  // the test clip's one colour
const FRAME = 1 / 60;              // a scripted window run's frame of game time
const LINKS = '/persist/wobblebus/youtube_list.json';
const SELECTION = 3;               // the game type NONE: the game choice
const BACK = [-800, 400], HOME = [-630, 400];  // FunctionBtn/BackBtn and HomeBtn, canvas units

// An 8-second green clip, made here with Debian's ffmpeg.
function makeClip(dir) {
  const file = path.join(dir, 'clip.webm');
  execFileSync('ffmpeg', ['-loglevel', 'error', '-f', 'lavfi', '-i', 'color=c=0x22cc44:s=320x180:r=30:d=8',
    '-c:v', 'libvpx', '-b:v', '200k', '-an', '-y', file]);
  return file;
}

// The clip on a server of its own (another origin than the site), with byte ranges as browsers
// ask for them.
async function serveClip(file) {
  const body = fs.readFileSync(file);
  const server = http.createServer((req, res) => {
    if (new URL(req.url, 'http://127.0.0.1').pathname !== '/clip.webm') return res.writeHead(404).end();
    const range = /^bytes=(\d+)-(\d*)$/.exec(req.headers.range || '');
    if (!range) {
      res.writeHead(200, { 'Content-Type': 'video/webm', 'Content-Length': body.length, 'Accept-Ranges': 'bytes' });
      return res.end(body);
    }
    const start = Number(range[1]), end = range[2] ? Math.min(Number(range[2]), body.length - 1) : body.length - 1;
    res.writeHead(206, { 'Content-Type': 'video/webm', 'Content-Length': end - start + 1, 'Accept-Ranges': 'bytes',
      'Content-Range': `bytes ${start}-${end}/${body.length}` });
    res.end(body.subarray(start, end + 1));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}/clip.webm`, close: () => new Promise((r) => server.close(r)) };
}

const linksFile = (url, seconds) => JSON.stringify({ excerpts: Array.from({ length: 15 }, () => ({ url, seconds })) });

// The links as a parent's earlier visit left them in the browser's store.
async function keepLinks(context, siteUrl, text) {
  const page = await context.newPage();
  await page.goto(`${siteUrl}?script=title`);
  await waitForEnd(page, 60000);
  await page.evaluate(({ file, text }) => {
    const fs = window.Module.FS;
    if (!fs.analyzePath('/persist/wobblebus').exists) fs.mkdir('/persist/wobblebus');
    fs.writeFile(file, text);
    window.Module.wobblebusPersist();
  }, { file: LINKS, text });
  await waitFor(() => page.evaluate(({ file, text }) => new Promise((resolve) => {
    const open = indexedDB.open('/persist');
    open.onerror = () => resolve(false);
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) return resolve(false);
      const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get(file);
      get.onerror = () => resolve(false);
      get.onsuccess = () => resolve(!!get.result && new TextDecoder().decode(get.result.contents) === text);
    };
  }), { file: LINKS, text }), { timeout: 10000, what: 'the links in the browser\'s store' });
  await page.close();
}

// What the page's media and pointers did, recorded from the start.
function watchPage() {
  window.testMedia = [];
  window.testPointers = [];
  for (const type of ['playing', 'pause']) {
    document.addEventListener(type, (e) => window.testMedia.push({ type, time: e.target.currentTime, at: performance.now() }), true);
  }
  document.addEventListener('pointerdown', (e) => window.testPointers.push(e.target.tagName), true);
}

async function openRun(context, siteUrl, script) {
  const page = await context.newPage();
  await page.addInitScript(watchPage);
  const log = collectConsole(page);
  await page.goto(`${siteUrl}?script=${script}&window&seed=3`);
  return { page, log };
}

async function trace(page) {
  const out = await readOut(page);
  return { out, events: out['trace.jsonl'].toString('utf8').trim().split('\n').map((l) => JSON.parse(l)) };
}

const videoEvents = (events) => events.filter((e) => e.ev === 'video');
const clipShown = (page) => page.evaluate(() => {
  const box = document.getElementById('clip');
  const v = box && box.querySelector('video');
  if (!v || v.paused || !window.testMedia.some((m) => m.type === 'playing')) return null;
  const r = box.getBoundingClientRect();
  return { x: r.x, y: r.y, width: r.width, height: r.height, pointer: getComputedStyle(box).pointerEvents,
           videoPointer: getComputedStyle(v).pointerEvents, time: v.currentTime };
});

const pixel = (png, { x, y }) => {
  const i = (Math.round(y) * png.width + Math.round(x)) * png.channels;
  return [png.data[i], png.data[i + 1], png.data[i + 2]];
};

// A hidden page holds the clip where it is and lets it go on when shown; a smaller window (the
// game's view with it) takes the player along.
async function holdAndResize(page) {
  const setHidden = (h) => page.evaluate((hidden) => {
    Object.defineProperty(document, 'hidden', { get: () => hidden, configurable: true });
    Object.defineProperty(document, 'visibilityState', { get: () => (hidden ? 'hidden' : 'visible'), configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, h);
  const video = () => page.evaluate(() => {
    const v = document.querySelector('#clip video');
    return { paused: v.paused, time: v.currentTime };
  });
  await setHidden(true);
  const held = await video();
  assert.ok(held.paused, 'hidden: paused at once');
  await sleep(1000);
  assert.equal((await video()).time, held.time, 'hidden: it stays where it was');
  await setHidden(false);
  await waitFor(async () => !(await video()).paused, { timeout: 5000, what: 'the clip going on when shown' });
  await page.setViewportSize({ width: 800, height: 450 });
  await waitFor(async () => {
    const r = await clipShown(page);
    return r && Math.abs(r.x) < 1 && Math.abs(r.y) < 1 && Math.abs(r.width - 800) < 1 && Math.abs(r.height - 450) < 1;
  }, { timeout: 10000, what: 'the player on the resized view (800 x 450)' });
  await page.setViewportSize(VIEWPORT);
  await sleep(500);
}

test('reward clips in the browser', { timeout: 900000 }, async (t) => {
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'wobblebus-clip-'));
  const clip = await serveClip(makeClip(tmp));
  const site = await serveSite(siteDir());
  const browser = await launch({ viewport: VIEWPORT });
  const { context } = browser;
  // Nothing leaves this machine; the video service's API script is the stand-in.
  const standIn = fs.readFileSync(path.join(here, 'lib/yt-standin.js'), 'utf8');
  const asked = [];
  await context.route((url) => url.hostname !== '127.0.0.1', (route) => {
    asked.push(route.request().url());
    if (route.request().url() === 'https://www.youtube.com/iframe_api') {
      return route.fulfill({ status: 200, contentType: 'text/javascript', body: standIn });
    }
    return route.abort();
  });
  try {
    await t.test('a video file plays after a finished game and stops after its play time', async () => {
      await keepLinks(context, site.url, linksFile(`${clip.url}?t=1`, 3));
      const { page, log } = await openRun(context, site.url, 'clip_window');
      const shown = await waitFor(() => clipShown(page), { timeout: 90000, what: 'the clip playing' });
      assert.deepEqual([shown.x, shown.y, shown.width, shown.height], [CLIP_BOX.x, CLIP_BOX.y, CLIP_BOX.width, CLIP_BOX.height],
        'the player lies on the clip\'s rectangle, in CSS pixels');
      assert.equal(shown.pointer, 'none');
      assert.equal(shown.videoPointer, 'none');
      const media = await page.evaluate(() => window.testMedia);
      assert.ok(media[0].time >= 0.9, `it starts at t=1 (${media[0].time.toFixed(2)} s)`);
      // The canvas is see-through over the clip, and the back button is drawn above it.
      await sleep(300);
      const shot = await page.screenshot();
      fs.mkdirSync(OUT, { recursive: true });
      fs.writeFileSync(path.join(OUT, 'clip-playing.png'), shot);
      const screen = decodePng(shot);
      assert.ok(near(pixel(screen, map.toPage(0, 0)), GREEN, 24), `the clip shows at the centre (${pixel(screen, map.toPage(0, 0))})`);
      assert.ok(near(pixel(screen, map.toPage(300, -200)), GREEN, 24), 'and across its rectangle');
      assert.ok(!near(pixel(screen, map.toPage(...BACK)), GREEN, 60), 'the back button is above the clip');
      const top = await page.evaluate(({ x, y }) => document.elementFromPoint(x, y).id, map.toPage(0, 0));
      assert.equal(top, 'canvas', 'a finger over the clip lands on the canvas');

      assert.equal(await waitForEnd(page, 60000), 0);
      const { events } = await trace(page);
      const videos = videoEvents(events);
      assert.deepEqual(videos.map((v) => v.op), ['play', 'begin', 'stop']);
      assert.equal(videos[0].url, `${clip.url}?t=1`);
      const [play, begin, stop] = videos.map((v) => v.t);
      assert.ok(begin > play);
      assert.ok(Math.abs(stop - begin - 3) <= FRAME + 1e-3, `stopped 3 s after the begin (${(stop - begin).toFixed(4)} s)`);
      assert.ok(events.some((e) => e.ev === 'sound' && e.op === 'bgm' && e.id === 'SelectBGM' && e.t >= stop), 'the music of the selection');
      const after = events.filter((e) => e.ev === 'state' && e.t >= stop);
      assert.ok(after.length && after[after.length - 1].game === SELECTION && !after[after.length - 1].video, 'the game steps back');
      assert.equal(await page.evaluate(() => document.querySelectorAll('#clip video').length), 0, 'the player is gone');
      assert.deepEqual(log.filter((l) => l.type === 'error' || l.type === 'pageerror'), []);
      await page.close();
    });

    await t.test('back and home during the clip, and a tap over it, reach the game; a hidden page holds it', async () => {
      await keepLinks(context, site.url, linksFile(`${clip.url}?t=0`, 60));
      for (const [button, at] of [['back', BACK], ['home', HOME]]) {
        const { page } = await openRun(context, site.url, 'clip_direct');
        await waitFor(() => clipShown(page), { timeout: 90000, what: 'the clip playing' });
        const centre = map.toPage(0, 0);
        await page.mouse.click(centre.x, centre.y);
        await sleep(500);
        assert.ok(await clipShown(page), `${button}: a tap over the clip leaves it playing`);
        if (button === 'back') await holdAndResize(page);
        await page.mouse.click(map.toPage(...at).x, map.toPage(...at).y);
        assert.equal(await waitForEnd(page, 30000), 0, `${button}: the clip ends at the press, long before its 60 s`);
        const targets = await page.evaluate(() => window.testPointers);
        assert.deepEqual([...new Set(targets)], ['CANVAS'], `${button}: every pointer went to the canvas`);
        const { events } = await trace(page);
        const videos = videoEvents(events);
        assert.deepEqual(videos.map((v) => v.op), ['play', 'begin', 'stop']);
        assert.ok(videos[2].t - videos[1].t < 30, `${button}: stopped by the press`);
        const last = events.filter((e) => e.ev === 'state').pop();
        assert.equal(last.video, false);
        if (button === 'back') assert.equal(last.game, SELECTION, 'back: the game choice');
        else assert.equal(last.package, 'NONE', 'home: the bus choice');
        await page.close();
      }
    });

    await t.test('a clip that cannot be loaded shows the failed picture, then steps back by itself', async () => {
      const missing = clip.url.replace('clip.webm', 'missing.webm');
      await keepLinks(context, site.url, linksFile(missing, 3));
      const { page, log } = await openRun(context, site.url, 'clip_direct');
      const line = await waitFor(() => log.find((l) => l.type === 'error' && l.text.includes(`video: cannot play ${missing}`)),
        { timeout: 90000, what: 'the failed clip\'s error line' });
      assert.match(line.text, /the video cannot be played/);
      await sleep(500);
      const screen = decodePng(await page.screenshot());
      fs.writeFileSync(path.join(OUT, 'clip-failed.png'), await page.screenshot());
      assert.ok(near(pixel(screen, map.toPage(700, -400)), [191, 224, 255], 6), 'the canvas covers the player: the failed picture on the container');
      assert.equal(await waitForEnd(page, 30000), 0);
      const { events } = await trace(page);
      assert.deepEqual(videoEvents(events).map((v) => v.op), ['play'], 'it never began');
      const last = events.filter((e) => e.ev === 'state').pop();
      assert.equal(last.video, false);
      assert.equal(last.game, SELECTION, 'no press: it stepped back to the game choice by itself');
      await page.close();
    });

    await t.test('offline there is no clip', async () => {
      const { page } = await openRun(context, site.url, 'clip_offline');
      await waitForPhase(page, 'running', 60000);
      await context.setOffline(true);
      try {
        assert.equal(await waitForEnd(page, 90000), 0);
      } finally {
        await context.setOffline(false);
      }
      const { events } = await trace(page);
      assert.deepEqual(videoEvents(events), [], 'no clip is asked for');
      assert.ok(events.some((e) => e.ev === 'sound' && e.id === 'Result1'), 'the game was finished');
      assert.equal(events.filter((e) => e.ev === 'state').pop().game, SELECTION, 'and it stepped back at once');
      assert.equal(await page.evaluate(() => document.querySelectorAll('#clip video, #clip iframe').length), 0);
      await page.close();
    });

    await t.test('the video service\'s embed: its address and the game\'s answer to the player\'s states', async () => {
      await keepLinks(context, site.url, linksFile('https://youtu.be/aqz-KE-bpKQ?t=18', 2));
      const { page } = await openRun(context, site.url, 'clip_direct');
      await waitFor(() => page.evaluate(() => (window.testPlayers || []).length === 1), { timeout: 90000, what: 'the embedded player' });
      const src = await page.evaluate(() => window.testPlayers[0].element.src);
      const embed = new URL(src);
      assert.equal(embed.origin + embed.pathname, 'https://www.youtube.com/embed/aqz-KE-bpKQ');
      const p = Object.fromEntries(embed.searchParams);
      assert.deepEqual(
        { start: p.start, rel: p.rel, disablekb: p.disablekb, fs: p.fs, controls: p.controls, playsinline: p.playsinline, enablejsapi: p.enablejsapi, origin: p.origin },
        { start: '18', rel: '0', disablekb: '1', fs: '0', controls: '0', playsinline: '1', enablejsapi: '1', origin: new URL(site.url).origin });
      const frameStyle = await page.evaluate(() => getComputedStyle(window.testPlayers[0].element).pointerEvents);
      assert.equal(frameStyle, 'none', 'the embedded player takes no touch');

      // Ready and buffering: still the waiting picture, no begin.
      await page.evaluate(() => {
        const pl = window.testPlayers[0];
        pl.fire('onReady');
        pl.fire('onStateChange', window.YT.PlayerState.BUFFERING);
      });
      const calls = await page.evaluate(() => window.testPlayers[0].calls.map((c) => c[0]));
      assert.ok(calls.includes('playVideo') && calls.includes('setVolume'), `the page starts the player at the game's volume (${calls})`);
      await sleep(1500);
      const waiting = decodePng(await page.screenshot());
      // The container's light blue (0.75, 0.88, 1) of the waiting picture.
      assert.ok(near(pixel(waiting, map.toPage(300, -200)), [191, 224, 255], 6), `the canvas covers the player until it plays (${pixel(waiting, map.toPage(300, -200))})`);
      await page.evaluate(() => window.testPlayers[0].fire('onStateChange', window.YT.PlayerState.PLAYING));
      assert.equal(await waitForEnd(page, 60000), 0);
      const { events } = await trace(page);
      const videos = videoEvents(events);
      assert.deepEqual(videos.map((v) => v.op), ['play', 'begin', 'stop']);
      assert.equal(videos[0].url, 'https://youtu.be/aqz-KE-bpKQ?t=18');
      const [play, begin, stop] = videos.map((v) => v.t);
      assert.ok(begin - play > 0.3, `no begin while it only buffered (${(begin - play).toFixed(2)} s)`);
      assert.ok(Math.abs(stop - begin - 2) <= FRAME + 1e-3, `stopped 2 s after the begin (${(stop - begin).toFixed(4)} s)`);
      assert.equal(events.filter((e) => e.ev === 'state').pop().game, SELECTION, 'the game stepped back');
      const destroyed = await page.evaluate(() => window.testPlayers[0].calls.some((c) => c[0] === 'destroy'));
      assert.ok(destroyed, 'the embedded player is let go');
      assert.equal(await page.evaluate(() => document.querySelectorAll('#clip iframe').length), 0);
      await page.close();
    });

    await t.test('an embed the service refuses, or that ends before it begins, fails', async () => {
      const page = await context.newPage();
      await page.goto(`${site.url}?script=title`);
      await waitForEnd(page, 60000);
      for (const [event, data, why] of [['onError', 150, /cannot play the clip \(error 150\)/], ['onStateChange', 0, /ended before it began/]]) {
        const id = await page.evaluate(() => window.wobblebusClips.play('stream', 'https://www.youtube.com/watch?v=WhWc3b3KhnY&t=17', 17, false, 1));
        await waitFor(() => page.evaluate(() => (window.testPlayers || []).length > 0 && window.testPlayers[window.testPlayers.length - 1].options.events), { timeout: 10000, what: 'the player' });
        await page.evaluate(({ event, data }) => window.testPlayers[window.testPlayers.length - 1].fire(event, data), { event, data });
        const s = await page.evaluate((n) => window.wobblebusClips.state(n), id);
        assert.equal(s.began, false);
        assert.equal(s.failed, true, `${event} ${data}: failed`);
        assert.match(s.why, why);
        await page.evaluate((n) => window.wobblebusClips.stop(n), id);
      }
      const bad = await page.evaluate(() => {
        const n = window.wobblebusClips.play('stream', 'https://www.youtube.com/watch?v=x"onload=1', 0, false, 1);
        return window.wobblebusClips.state(n);
      });
      assert.equal(bad.failed, true, 'a link without a clip id of the service is refused');
      await page.close();
    });
    assert.ok(asked.every((u) => u.startsWith('https://www.youtube.com/')), `nothing but the service was asked for (${asked})`);
  } finally {
    await browser.close();
    await site.close();
    await clip.close();
    fs.rmSync(tmp, { recursive: true, force: true });
  }
});
