// The sound starts with the first tap of a finger. Chromium keeps a page's audio suspended until
// a real gesture and does not count touchstart as one; and any page.evaluate counts as a gesture
// in a Playwright test, so nothing here evaluates in the page: the game is watched through its
// console and screenshots, and the audio state through the page's own log line.
import test from 'node:test';
import assert from 'node:assert/strict';
import { launch, collectConsole, waitFor, sleep } from './lib/browser.mjs';
import { serveSite } from './lib/server.mjs';
import { siteDir } from './lib/game.mjs';
import { decodePng, pixel } from './lib/png.mjs';

const RUNNING = 'audio: running';

test('a touch-only tap starts the sound', { timeout: 60000 }, async () => {
  const site = await serveSite(siteDir());
  const browser = await launch({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  try {
    const page = await browser.context.newPage();
    const log = collectConsole(page);
    await page.goto(site.url);
    // The game has started once it has read its texts; then its canvas shows the opening.
    await waitFor(() => log.some((l) => /^Data loaded/.test(l.text)), { timeout: 30000, what: 'the game to start' });
    await waitFor(async () => {
      const shot = decodePng(await page.screenshot({ scale: 'css' }));
      // The loader's sky blue at the top left is gone once the game's frame is shown.
      const [r, g, b] = pixel(shot, 5, 5);
      return !(Math.abs(r - 0x7f) < 12 && Math.abs(g - 0xd3) < 12 && Math.abs(b - 0xff) < 12);
    }, { timeout: 15000, what: 'the first frame' });
    await sleep(1000);
    assert.ok(!log.some((l) => l.text === RUNNING), 'no sound before any gesture (else this test could not fail)');

    await page.touchscreen.tap(422, 195);
    await waitFor(() => log.some((l) => l.text === RUNNING), { timeout: 5000, what: `"${RUNNING}" after a tap` });
  } finally {
    await browser.close();
    await site.close();
  }
});
