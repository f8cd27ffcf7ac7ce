// A hidden page holds still: its sound is suspended at once and the game says it holds; shown
// again, both go on. Headless Chromium never hides a tab by itself, so the page is told it is
// hidden the way the browser tells it: document.hidden and a visibilitychange event.
import test from 'node:test';
import assert from 'node:assert/strict';
import { launch, collectConsole, waitFor, sleep } from './lib/browser.mjs';
import { serveSite } from './lib/server.mjs';
import { siteDir } from './lib/game.mjs';

async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { get: () => h, configurable: true });
    Object.defineProperty(document, 'visibilityState', { get: () => (h ? 'hidden' : 'visible'), configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

const audioState = (page) => page.evaluate(() => window.Module && Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);

test('a hidden page holds its sound and its game, and both go on when shown', { timeout: 60000 }, async () => {
  const site = await serveSite(siteDir());
  const browser = await launch({ viewport: { width: 1024, height: 768 }, deviceScaleFactor: 1, hasTouch: true });
  try {
    const page = await browser.context.newPage();
    const log = collectConsole(page);
    await page.goto(site.url);
    await waitFor(() => page.evaluate(() => window.wobblebusState && window.wobblebusState.phase === 'running'), { what: 'the first frame' });
    await page.touchscreen.tap(512, 384);
    await waitFor(async () => (await audioState(page)) === 'running', { timeout: 10000, what: 'the sound to run after a tap' });

    await setHidden(page, true);
    await waitFor(async () => (await audioState(page)) === 'suspended', { timeout: 5000, what: 'the sound to be suspended' });
    assert.ok(log.some((l) => l.text === 'audio: held (page hidden)'), 'the page says it held the sound');
    // The game hears of it at its next frame (a hidden tab gets none; this one still does).
    await waitFor(() => log.some((l) => /holding still: hidden/.test(l.text)), { timeout: 5000, what: 'the game to hold still' });
    await sleep(500);
    assert.equal(await audioState(page), 'suspended', 'nothing wakes the sound while hidden');

    await setHidden(page, false);
    await waitFor(async () => (await audioState(page)) === 'running', { timeout: 5000, what: 'the sound to go on' });
    await waitFor(() => log.some((l) => /^going on$/.test(l.text)), { timeout: 5000, what: 'the game to go on' });
  } finally {
    await browser.close();
    await site.close();
  }
});
