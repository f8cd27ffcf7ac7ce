// The keyboard in the browser: the first key shows the focus ring on the title's button, Space
// taps it, and neither Tab nor Space leaves the game or scrolls the page.
import test from 'node:test';
import assert from 'node:assert/strict';
import { launch, waitFor, sleep } from './lib/browser.mjs';
import { serveSite } from './lib/server.mjs';
import { openGame, siteDir, waitForPhase } from './lib/game.mjs';
import { decodePng } from './lib/png.mjs';

const shot = async (page) => decodePng(await page.screenshot({ scale: 'css' }));

// The share of pixels that differ clearly between two screenshots.
function changed(a, b) {
  let n = 0;
  for (let i = 0; i < a.width * a.height; ++i) {
    const d = Math.max(...[0, 1, 2].map((c) => Math.abs(a.data[i * 4 + c] - b.data[i * 4 + c])));
    if (d > 40) ++n;
  }
  return n / (a.width * a.height);
}

// Pixels of the ring's yellow (255, 217, 0) in a screenshot of the page.
async function ringPixels(page) {
  const img = await shot(page);
  let n = 0;
  for (let i = 0; i < img.width * img.height; ++i) {
    const r = img.data[i * 4], g = img.data[i * 4 + 1], b = img.data[i * 4 + 2];
    if (r > 240 && g > 200 && g < 232 && b < 20) ++n;
  }
  return n;
}

test('keys show the focus ring and tap in the browser', { timeout: 90000 }, async () => {
  const site = await serveSite(siteDir());
  const browser = await launch({ viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1 });
  try {
    const { page, log } = await openGame(browser.context, site.url);
    await waitForPhase(page, 'running');
    // The title comes after the opening clip and the notice.
    await sleep(9000);
    const before = await ringPixels(page);
    await page.keyboard.press('Tab');
    const shown = await waitFor(async () => {
      const n = await ringPixels(page);
      return n > before + 500 ? n : 0;
    }, { timeout: 10000, what: 'the focus ring after a key' });
    assert.ok(shown > before, 'the ring is drawn');
    const title = await shot(page);
    await page.keyboard.press('Space');
    // The title gives way to the lobby, and the page stays where it was.
    await waitFor(async () => changed(title, await shot(page)) > 0.3, { timeout: 10000, what: 'Space to tap the title\'s button' });
    const scrolled = await page.evaluate(() => [window.scrollX, window.scrollY]);
    assert.deepEqual(scrolled, [0, 0], 'the page does not scroll');
    const active = await page.evaluate(() => (document.activeElement ? document.activeElement.tagName : ''));
    assert.ok(['BODY', 'CANVAS', 'HTML'].includes(active), `the focus stays with the game, not ${active}`);
    assert.ok(!log.some((l) => l.type === 'pageerror'), 'no page error');
  } finally {
    await browser.close();
    await site.close();
  }
});

test('the address chooses one-switch scanning: the ring without a key, and a click anywhere taps', { timeout: 90000 }, async () => {
  const site = await serveSite(siteDir());
  const browser = await launch({ viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1 });
  try {
    const { page, log } = await openGame(browser.context, site.url, 'input=scan-1&scan-seconds=0.5');
    await waitForPhase(page, 'running');
    await sleep(9000);
    // On the title the only target is its button: the ring is there without a key.
    await waitFor(async () => (await ringPixels(page)) > 500, { timeout: 10000, what: 'the ring without a key' });
    // A click anywhere is the switch: it taps the title's button, wherever it lands.
    const title = await shot(page);
    await page.mouse.click(40, 680);
    await waitFor(async () => changed(title, await shot(page)) > 0.3, { timeout: 10000, what: 'the click to tap the title\'s button' });
    assert.ok(!log.some((l) => /ignored input/.test(l.text)), 'the address was taken');
  } finally {
    await browser.close();
    await site.close();
  }
});
