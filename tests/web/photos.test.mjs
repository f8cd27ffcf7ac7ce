// The painting into the photos where the browser shares files: the share path is stubbed here as
// a phone's browser offers it (canShare says yes to a PNG file, share takes it, or the parent
// cancels the sheet, or the browser refuses). OK hands over one PNG file that shows the painting,
// the popup's cancel hands nothing, and a cancelled or refused share is one error line while the
// game plays on to its pictures.
import test from 'node:test';
import assert from 'node:assert/strict';
import { launch, collectConsole } from './lib/browser.mjs';
import { serveSite } from './lib/server.mjs';
import { siteDir, waitForEnd, readOut } from './lib/game.mjs';
import { decodePng } from './lib/png.mjs';
import { near } from './lib/colours.mjs';

const W = 1280, H = 720;
const YELLOW = [0xff, 0xd9, 0x00];  // the yellow pen
const SAVED = /^Screenshot_\d{2}-\d{2}-\d{4}-\d{2}-\d{2}-\d{2}\.png$/;
const FAILED_LINE = /^\[error\] cannot save \/[a-z]+\/Wobblebus\/Screenshot_[0-9-]+\.png: (.*)$/;

// Installed before the page's own scripts; `answer` is what the share sheet does.
function stubShare(answer) {
  window.testShares = [];
  navigator.canShare = (data) => !!data && Array.isArray(data.files) && data.files.length > 0 &&
    data.files.every((f) => f instanceof File && f.type === 'image/png');
  navigator.share = async (data) => {
    const f = data.files[0];
    const bytes = Array.from(new Uint8Array(await f.arrayBuffer()));
    window.testShares.push({ name: f.name, type: f.type, count: data.files.length, bytes });
    if (answer === 'cancel') throw new DOMException('Share canceled', 'AbortError');
    if (answer === 'refuse') throw new DOMException('Permission denied', 'NotAllowedError');
  };
}

async function run(context, url, script, answer) {
  const page = await context.newPage();
  await page.addInitScript(stubShare, answer);
  const log = collectConsole(page);
  const downloads = [];
  page.on('download', (d) => downloads.push(d.suggestedFilename()));
  await page.goto(`${url}?script=${script}&size=${W}x${H}&seed=1`);
  const code = await waitForEnd(page, 120000);
  const shares = await page.evaluate(() => window.testShares);
  const out = await readOut(page);
  await page.close();
  return { code, shares, downloads, out, failed: log.map((l) => FAILED_LINE.exec(l.text)).filter(Boolean).map((m) => m[1]) };
}

// Share of the box (in picture pixels) near the pen's yellow.
function yellowShare(png, x0, y0, x1, y1) {
  let n = 0, k = 0;
  for (let y = y0; y < y1; ++y) {
    for (let x = x0; x < x1; ++x) {
      const i = (y * png.width + x) * png.channels;
      ++n;
      if (near([png.data[i], png.data[i + 1], png.data[i + 2]], YELLOW, 16)) ++k;
    }
  }
  return k / n;
}

const CASES = [
  { name: 'OK, the share sheet takes it', script: 'photo_ok', answer: 'take', shared: true, failed: null },
  { name: 'OK, the parent cancels the sheet', script: 'photo_ok', answer: 'cancel', shared: true, failed: /^the share was cancelled$/ },
  { name: 'OK, the browser refuses the share', script: 'photo_ok', answer: 'refuse', shared: true, failed: /^the browser refused the share: Permission denied$/ },
  { name: 'the popup\'s cancel', script: 'photo_cancel', answer: 'take', shared: false, failed: null },
];

test('the painting goes to the share sheet', { timeout: 600000 }, async (t) => {
  const site = await serveSite(siteDir());
  const browser = await launch({ viewport: { width: W, height: H } });
  try {
    for (const c of CASES) {
      await t.test(c.name, async () => {
        const r = await run(browser.context, site.url, c.script, c.answer);
        assert.equal(r.code, 0, 'the run plays to its end with nothing lost on the game\'s side');
        assert.ok(r.out['pictures_again.png'], 'the game goes on to the pictures of the drawing game');
        assert.deepEqual(r.downloads, [], 'nothing is downloaded where the browser shares files');
        if (!c.shared) {
          assert.deepEqual(r.shares, [], 'nothing is handed over');
          assert.deepEqual(r.failed, []);
          return;
        }
        assert.equal(r.shares.length, 1, 'one share');
        const s = r.shares[0];
        assert.equal(s.count, 1);
        assert.equal(s.type, 'image/png');
        assert.match(s.name, SAVED, 'named as on the desktop');
        const png = decodePng(Buffer.from(s.bytes));
        assert.deepEqual([png.width, png.height], [W, H], 'the picture has the screen\'s size');
        // The strokes went across view x 540..1400, y 300..740 of the 1920 x 1080 view: here 2/3 of
        // that, inside the strokes' band (the picture's own lines cross it).
        const inside = yellowShare(png, 400, 220, 900, 480);
        assert.ok(inside > 0.5, `the painted band is yellow (${(inside * 100).toFixed(0)} %)`);
        const outside = yellowShare(png, 240, 115, 320, 170);
        assert.ok(outside < 0.01, `no yellow where no stroke went (${(outside * 100).toFixed(1)} %)`);
        if (c.failed) {
          assert.equal(r.failed.length, 1, 'one line for the failed share');
          assert.match(r.failed[0], c.failed);
        } else {
          assert.deepEqual(r.failed, []);
        }
      });
    }
  } finally {
    await browser.close();
    await site.close();
  }
});
