// The game speaks the browser's language (navigator.language), and ?lang=en|ko overrides it. Played
// as scripted runs (tests/web/scripts/title.json: the notice and the title screen), which draw
// the same frames every time, so the two languages may differ only where their words are.
import test from 'node:test';
import assert from 'node:assert/strict';
import { launch } from './lib/browser.mjs';
import { serveSite } from './lib/server.mjs';
import { siteDir, openGame, waitForEnd, readOut } from './lib/game.mjs';
import { decodePng } from './lib/png.mjs';

const CASES = [
  { name: '?lang=ko in an English browser', query: 'script=title&lang=ko', locale: 'en-US', expect: 'ko' },
  { name: '?lang=en in a Korean browser', query: 'script=title&lang=en', locale: 'ko-KR', expect: 'en' },
  { name: 'a Korean browser', query: 'script=title', locale: 'ko-KR', expect: 'ko' },
  { name: 'a British browser', query: 'script=title', locale: 'en-GB', expect: 'en' },
];

// Where the words are, in the 1920 x 1080 reference view (origin at the centre, y up): the
// notice's heading and text, and the hint under the start button, which pulses with it (up to
// 1.1 times about the button's centre at (0, -250)).
const WORDS = {
  'notice.png': { x0: -616, y0: -234, x1: 616, y1: 326 },
  'title.png': { x0: -500, y0: -460, x1: 500, y1: -330 },
};

function inBox(img, i, box) {
  const x = (i % img.width) - img.width / 2, y = img.height / 2 - Math.floor(i / img.width);
  return x >= box.x0 && x <= box.x1 && y >= box.y0 && y <= box.y1;
}

// Differing pixels inside and outside the words' box.
function difference(a, b, box) {
  assert.deepEqual([a.width, a.height], [b.width, b.height]);
  let inside = 0, outside = 0;
  for (let i = 0; i < a.width * a.height; ++i) {
    let same = true;
    for (let c = 0; c < 3; ++c) if (a.data[i * a.channels + c] !== b.data[i * b.channels + c]) same = false;
    if (same) continue;
    if (inBox(a, i, box)) ++inside;
    else ++outside;
  }
  return { inside, outside };
}

async function titleScreens(site, { query, locale }) {
  const browser = await launch({ locale, viewport: { width: 1280, height: 720 } });
  try {
    const { page } = await openGame(browser.context, site.url, query);
    assert.equal(await waitForEnd(page, 60000), 0, `${query}: the script ends with exit code 0`);
    const files = await readOut(page);
    return Object.fromEntries(Object.keys(WORDS).map((name) => {
      assert.ok(files[name], `${query}: wrote ${name}`);
      return [name, decodePng(files[name])];
    }));
  } finally {
    await browser.close();
  }
}

test('the language comes from the address, else from the browser', { timeout: 120000 }, async () => {
  const site = await serveSite(siteDir());
  try {
    const shots = await Promise.all(CASES.map((c) => titleScreens(site, c)));
    const ko = shots[CASES.findIndex((c) => c.expect === 'ko')];
    const en = shots[CASES.findIndex((c) => c.expect === 'en')];
    for (const [name, box] of Object.entries(WORDS)) {
      const d = difference(ko[name], en[name], box);
      assert.equal(d.outside, 0, `${name}: Korean and English differ only where the words are (${d.outside} pixels outside)`);
      assert.ok(d.inside > 500, `${name}: the words differ between Korean and English (${d.inside} pixels)`);
    }
    CASES.forEach((c, i) => {
      const same = c.expect === 'ko' ? ko : en;
      for (const name of Object.keys(WORDS)) {
        const d = difference(shots[i][name], same[name], { x0: 0, y0: 0, x1: -1, y1: -1 });
        assert.equal(d.outside, 0, `${c.name}: ${name} is the ${c.expect === 'ko' ? 'Korean' : 'English'} one`);
      }
    });
  } finally {
    await site.close();
  }
});
