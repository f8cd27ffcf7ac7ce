// A load that cannot finish says so on the page, in the browser's language, instead of leaving
// a blank or frozen canvas.
import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { launch } from './lib/browser.mjs';
import { serveSite } from './lib/server.mjs';
import { siteDir, openGame, waitForPhase } from './lib/game.mjs';
import { decodePng, pixel } from './lib/png.mjs';

const HANGUL = /[\uAC00-\uD7A3]/;
const wasmBytes = () => fs.statSync(path.join(siteDir(), 'wobblebus.wasm')).size;

const CASES = [
  { name: 'no data file', serve: () => ({ hide: ['wobblebus.data'] }), locale: 'en-US' },
  { name: 'no data file, Korean browser', serve: () => ({ hide: ['wobblebus.data'] }), locale: 'ko-KR' },
  { name: 'a wasm cut to half', serve: () => ({ truncate: { 'wobblebus.wasm': Math.floor(wasmBytes() / 2) } }), locale: 'en-US' },
  { name: 'a wasm cut to half, Korean browser', serve: () => ({ truncate: { 'wobblebus.wasm': Math.floor(wasmBytes() / 2) } }), locale: 'ko-KR' },
];

// Distinct colours in a picture, counted coarsely: a blank page has one or two.
function colourCount(img) {
  const seen = new Set();
  for (let y = 0; y < img.height; y += 2) {
    for (let x = 0; x < img.width; x += 2) {
      const [r, g, b] = pixel(img, x, y);
      seen.add((r >> 4) * 256 + (g >> 4) * 16 + (b >> 4));
    }
  }
  return seen.size;
}

for (const c of CASES) {
  test(`a failed load shows its message: ${c.name}`, { timeout: 60000 }, async () => {
    const site = await serveSite(siteDir(), c.serve());
    const browser = await launch({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true, locale: c.locale });
    try {
      const { page } = await openGame(browser.context, site.url);
      const state = await waitForPhase(page, ['failed', 'running'], 30000);
      assert.equal(state.phase, 'failed', 'the page knows the load failed');
      assert.equal(state.error.kind, 'load-failed');

      const box = page.locator('#load-error');
      assert.equal(await box.getAttribute('data-kind'), 'load-failed');
      assert.ok(await box.isVisible(), 'the message is shown');
      const text = (await box.innerText()).trim();
      if (c.locale.startsWith('ko')) assert.match(text, HANGUL, `in Korean: ${text}`);
      else {
        assert.doesNotMatch(text, HANGUL, `in English: ${text}`);
        assert.match(text, /Wobblebus/);
      }
      const bounds = await box.boundingBox();
      assert.ok(bounds.width > 200 && bounds.height > 50, `a message box a parent can read (${bounds.width} x ${bounds.height})`);
      assert.ok(bounds.x >= 0 && bounds.y >= 0 && bounds.x + bounds.width <= 844 && bounds.y + bounds.height <= 390, 'inside the screen');

      const shot = decodePng(await page.screenshot());
      assert.ok(colourCount(shot) > 20, 'the page is not blank');
      const inside = decodePng(await page.screenshot({ clip: bounds }));
      assert.ok(colourCount(inside) > 4, 'the message box has its words drawn');
    } finally {
      await browser.close();
      await site.close();
    }
  });
}
