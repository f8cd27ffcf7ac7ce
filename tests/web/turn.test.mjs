// A tablet or phone held upright shows a picture of the bus on a tablet turning on its side
// instead of a squeezed game, and the game waits; turned back, it goes on where it was. The
// first tap asks for full screen where the browser has it, once, and not where the page is
// full screen already or the browser has no element full screen (the iPhone).
import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { launch, waitFor, sleep } from './lib/browser.mjs';
import { serveSite } from './lib/server.mjs';
import { REPO, siteDir, openGame, waitForPhase } from './lib/game.mjs';
import { viewMapping } from './lib/view.mjs';
import { pageShot } from './lib/screen.mjs';
import { decodePng, pixel } from './lib/png.mjs';
import { near } from './lib/colours.mjs';

const OUT = path.join(REPO, 'tests/web/out');
const LANDSCAPE = { width: 844, height: 390 };
const PORTRAIT = { width: 390, height: 844 };
const COLOURS = ['yellow', 'red', 'blue', 'green'];
const START = [0, -250];                       // Intro/StartBtn after its slide-in
const CARD = (i) => [-700 + 450 * i, 0];        // MainLobby/.../Package_<i>, the list at its start
const box = ([x, y], w, h) => [x - w / 2, y - h / 2, x + w / 2, y + h / 2];
const hex = (h) => [1, 3, 5].map((i) => parseInt(h.slice(i, i + 2), 16));

function dominant(shot, b) {
  const entries = Object.entries(shot.colours(...b)).sort((p, q) => q[1].share - p[1].share);
  return entries.length ? entries[0][0] : null;
}

// No element full screen, as on the iPhone: nothing here may change the page's size by itself.
const NO_FULL_SCREEN = () => {
  delete Element.prototype.requestFullscreen;
  delete Element.prototype.webkitRequestFullscreen;
};

const turnShown = (page) => page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none');

test('held upright the game waits behind a tablet turning round, and goes on where it was', { timeout: 120000 }, async () => {
  const site = await serveSite(siteDir());
  const browser = await launch({ viewport: LANDSCAPE, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  try {
    await browser.context.addInitScript(NO_FULL_SCREEN);
    const { page, log } = await openGame(browser.context, site.url);
    await waitForPhase(page, 'running');
    assert.equal(await turnShown(page), false, 'no turning picture in landscape');
    const map = viewMapping(LANDSCAPE, 1);
    const until = async (what, check, timeout = 60000) => {
      try {
        await waitFor(async () => check(await pageShot(page, map)), { timeout, interval: 200, what });
      } catch (e) {
        fs.mkdirSync(OUT, { recursive: true });
        const file = path.join(OUT, `turn-${what.replace(/[^a-z0-9]+/gi, '_')}.png`);
        await page.screenshot({ path: file }).catch(() => {});
        e.message += ` (the screen then: ${file})`;
        throw e;
      }
    };
    const lobby = (s) => COLOURS.every((c, i) => dominant(s, box(CARD(i), 200, 80)) === c);

    // The title's own mark is its many-coloured name above the green button (the opening clip
    // before it drives green grass there too).
    await until('the title with its start button', (s) => {
      const name = s.colours(-500, -100, 500, 200);
      return dominant(s, box(START, 300, 100)) === 'green' && ['yellow', 'red', 'blue', 'green', 'purple'].every((c) => name[c] && name[c].share > 0.01);
    });
    await page.touchscreen.tap(...Object.values(map.toPage(...START)));
    await until('the buses of the lobby in their colours', lobby);
    await waitFor(() => log.some((l) => l.text === 'audio: running'), { timeout: 10000, what: 'the sound to run after the tap' });

    await page.setViewportSize(PORTRAIT);
    await waitFor(() => log.some((l) => /holding still: hidden/.test(l.text)), { timeout: 10000, what: 'the game to hold still' });
    assert.ok(await turnShown(page), 'the turning picture is shown upright');
    assert.ok(log.some((l) => l.text === 'audio: held (page turned)'), 'the sound is held');
    // The picture as it stands when the tablet in it lies on its side.
    await page.evaluate(() => document.getAnimations().forEach((a) => { a.pause(); a.currentTime = 2000; }));
    fs.mkdirSync(OUT, { recursive: true });
    const file = path.join(OUT, 'turn-portrait.png');
    const img = decodePng(await page.screenshot({ path: file }));
    assert.equal(`${img.width}x${img.height}`, '390x844');
    // The sky from top to bottom around it, the tablet's dark frame, its screen and the bus.
    assert.ok(near(pixel(img, 5, 5), hex('#7fd3ff'), 12) && near(pixel(img, 5, 838), hex('#c9efff'), 12), `sky at the top and bottom (${file})`);
    const count = (rgb, tol, x0, y0, x1, y1) => {
      let n = 0;
      for (let y = y0; y < y1; ++y) for (let x = x0; x < x1; ++x) if (near(pixel(img, x, y), rgb, tol)) ++n;
      return n;
    };
    // The tablet lies across the middle, wider than tall: its frame left and right of the bus.
    const band = [0, 300, 390, 544];
    assert.ok(count(hex('#3d3553'), 10, ...band) > 4000, `the tablet's frame (${file})`);
    assert.ok(count(hex('#ffd21f'), 16, ...band) > 1500, `the yellow bus on its screen (${file})`);
    assert.ok(count(hex("#3d3553"), 10, 0, 262, 390, 326) < 200, `nothing of the tablet high above the middle: it lies on its side (${file})`);
    assert.ok(count(hex('#ff7a3d'), 16, 0, 0, 390, 844) > 300, `the arrow that says turn (${file})`);

    await sleep(1000);
    await page.setViewportSize(LANDSCAPE);
    await waitFor(() => log.some((l) => l.text === 'going on'), { timeout: 10000, what: 'the game to go on' });
    assert.equal(await turnShown(page), false, 'the picture is gone');
    assert.ok(log.some((l) => l.text === 'audio: going on (page turned back)'), 'the sound goes on');
    await until('the lobby again, as it was', lobby, 20000);
    assert.equal((await page.evaluate(() => window.wobblebusState.phase)), 'running');
  } finally {
    await browser.close();
    await site.close();
  }
});

// What the browser offers, and whether the first tap asks for full screen.
const BROWSERS = [
  { name: 'a browser with element full screen', asks: true },
  { name: 'the iPhone, which has none', init: NO_FULL_SCREEN, asks: false },
  { name: 'the iOS home-screen app, full screen already', init: () => Object.defineProperty(navigator, 'standalone', { value: true }), asks: false },
];

for (const b of BROWSERS) {
  test(`the first tap asks for full screen once: ${b.name}`, { timeout: 60000 }, async () => {
    const site = await serveSite(siteDir());
    const browser = await launch({ viewport: { width: 1024, height: 768 }, deviceScaleFactor: 1, hasTouch: true });
    try {
      if (b.init) await browser.context.addInitScript(b.init);
      // Counts the asking, whatever the browser then does.
      await browser.context.addInitScript(() => {
        window.fullScreenAsked = 0;
        const ask = Element.prototype.requestFullscreen;
        if (ask) Element.prototype.requestFullscreen = function (...a) { ++window.fullScreenAsked; return ask.apply(this, a); };
      });
      const { page, log } = await openGame(browser.context, site.url);
      await waitForPhase(page, 'running');
      await page.touchscreen.tap(500, 380);
      if (b.asks) {
        await waitFor(() => page.evaluate(() => document.fullscreenElement === document.documentElement), { timeout: 10000, what: 'full screen' });
        assert.ok(log.some((l) => l.text === 'page: full screen'));
        await page.evaluate(() => document.exitFullscreen());
      }
      await page.touchscreen.tap(500, 380);
      await sleep(500);
      assert.equal(await page.evaluate(() => window.fullScreenAsked), b.asks ? 1 : 0, 'asked on the first tap only');
      assert.equal(await page.evaluate(() => !!document.fullscreenElement), false);
      assert.ok(!log.some((l) => l.type === 'error' || l.type === 'pageerror'), 'no errors');
      assert.equal((await page.evaluate(() => window.wobblebusState.phase)), 'running');
    } finally {
      await browser.close();
      await site.close();
    }
  });
}
