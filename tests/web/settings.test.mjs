// The parent's settings are kept in the browser across reloads, under the desktop's keys, and a
// bad stored value is one error line and its default. Seen through the language: the notice
// screen of a window run is drawn exactly as a scripted run of the same size draws it, so the
// reloaded game's frame is compared with the Korean and the English notice of scripted runs.
import test from 'node:test';
import assert from 'node:assert/strict';
import { launch, waitFor } from './lib/browser.mjs';
import { serveSite } from './lib/server.mjs';
import { siteDir, openGame, waitForEnd, readOut, waitForPhase } from './lib/game.mjs';
import { decodePng } from './lib/png.mjs';

const VIEWPORT = { width: 1280, height: 720 };
const SETTINGS = '/persist/wobblebus/settings.json';

async function scriptedNotice(context, url, lang) {
  const { page } = await openGame(context, url, `script=title&lang=${lang}&size=${VIEWPORT.width}x${VIEWPORT.height}`);
  assert.equal(await waitForEnd(page, 60000), 0);
  const png = decodePng((await readOut(page))['notice.png']);
  await page.close();
  return png;
}

function samePixels(a, b) {
  if (a.width !== b.width || a.height !== b.height) return false;
  for (let i = 0; i < a.width * a.height; ++i) {
    for (let c = 0; c < 3; ++c) if (a.data[i * a.channels + c] !== b.data[i * b.channels + c]) return false;
  }
  return true;
}

// Which notice the window run shows: 'ko', 'en', or a timeout.
async function noticeLanguage(page, notices) {
  return waitFor(async () => {
    const frame = decodePng(await page.screenshot());
    for (const [lang, notice] of Object.entries(notices)) if (samePixels(frame, notice)) return lang;
    return null;
  }, { timeout: 20000, interval: 150, what: 'the notice screen in either language' });
}

// Writes the settings file as a parent's earlier visit would have left it, and waits until the
// browser's store holds it.
async function storeSettings(page, text) {
  await page.evaluate(({ file, text }) => {
    const fs = window.Module.FS;
    if (!fs.analyzePath('/persist/wobblebus').exists) fs.mkdir('/persist/wobblebus');
    fs.writeFile(file, text);
    window.Module.wobblebusPersist();
  }, { file: SETTINGS, text });
  await waitFor(() => page.evaluate(({ file, text }) => new Promise((resolve) => {
    const open = indexedDB.open('/persist');
    open.onerror = () => resolve(false);
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) return resolve(false);
      const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get(file);
      get.onerror = () => resolve(false);
      get.onsuccess = () => {
        const c = get.result && get.result.contents;
        resolve(!!c && new TextDecoder().decode(c) === text);
      };
    };
  }), { file: SETTINGS, text }), { timeout: 10000, what: 'the settings in IndexedDB' });
}

const errorLines = (log) => log.filter((l) => l.type === 'error');

test('settings survive a reload; a bad stored value is one error and its default', { timeout: 150000 }, async (t) => {
  const site = await serveSite(siteDir());
  const browser = await launch({ viewport: VIEWPORT, locale: 'en-US' });
  try {
    const [ko, en] = await Promise.all([scriptedNotice(browser.context, site.url, 'ko'), scriptedNotice(browser.context, site.url, 'en')]);
    assert.ok(!samePixels(ko, en), 'the Korean and the English notice are told apart');

    const { page, log } = await openGame(browser.context, site.url);
    await waitForPhase(page, 'running');
    assert.equal(await noticeLanguage(page, { ko, en }), 'en', 'an English browser without settings: English');

    await t.test('the language kept in the settings is used after a reload', async () => {
      await storeSettings(page, JSON.stringify({ music_volume: 0.6, effects_volume: 0.8, mute: false, language: 'ko', reward_clips: true }, null, 2));
      log.length = 0;
      await page.reload();
      await waitForPhase(page, 'running');
      assert.equal(await noticeLanguage(page, { ko, en }), 'ko');
      assert.deepEqual(errorLines(log), [], 'good settings log no error');
    });

    await t.test('a value of the wrong kind: one error naming its key, the rest still used', async () => {
      await storeSettings(page, JSON.stringify({ music_volume: 'loud', language: 'ko' }));
      log.length = 0;
      await page.reload();
      await waitForPhase(page, 'running');
      assert.equal(await noticeLanguage(page, { ko, en }), 'ko', 'the game starts, in the stored language');
      const errors = errorLines(log);
      assert.equal(errors.length, 1, `exactly one error line: ${JSON.stringify(errors)}`);
      assert.match(errors[0].text, /music_volume/, 'the error names the key');
    });
  } finally {
    await browser.close();
    await site.close();
  }
});
