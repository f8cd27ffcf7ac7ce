// The page as an app for the home screen: Chromium reads its manifest without an error and finds
// nothing in the way of installing it; the icons are there at the sizes the manifest and the page
// name, opaque where a launcher or iOS needs them opaque, and the maskable one keeps its bus
// inside the circle launchers cut it to.
import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { launch, waitFor } from './lib/browser.mjs';
import { serveSite } from './lib/server.mjs';
import { siteDir, openGame, waitForPhase } from './lib/game.mjs';
import { decodePng, pixel } from './lib/png.mjs';
import { near } from './lib/colours.mjs';

const BUS_YELLOW = [0xff, 0xd2, 0x1f];

function readIcon(name) {
  return decodePng(fs.readFileSync(path.join(siteDir(), name)));
}

const alphaAt = (img, x, y) => (img.channels === 4 ? img.data[(y * img.width + x) * 4 + 3] : 255);

test('Chromium reads the manifest without errors and finds the page installable', { timeout: 60000 }, async () => {
  const site = await serveSite(siteDir());
  const browser = await launch({ viewport: { width: 1280, height: 720 } });
  try {
    const { page } = await openGame(browser.context, site.url);
    await waitForPhase(page, 'running');
    const cdp = await browser.context.newCDPSession(page);
    const manifest = await cdp.send('Page.getAppManifest');
    assert.equal(manifest.url, site.url + 'manifest.webmanifest');
    assert.deepEqual(manifest.errors, [], 'no manifest errors');
    const data = JSON.parse(manifest.data);
    assert.equal(data.name, 'Wobblebus');
    assert.equal(data.short_name, 'Wobblebus');
    assert.equal(data.display, 'fullscreen');
    assert.equal(data.orientation, 'landscape');
    // The sky of the game's loading picture and icon.
    assert.equal(data.theme_color, '#7fd3ff');
    assert.equal(data.background_color, '#c9efff');

    // What Chromium found in the way of installing, once the page has had its chance to register.
    let errors = null;
    await waitFor(async () => {
      errors = (await cdp.send('Page.getInstallabilityErrors')).installabilityErrors;
      return errors.length === 0;
    }, { timeout: 20000, interval: 500, what: `no installability errors (last: ${JSON.stringify(errors)})` }).catch(() => {});
    assert.deepEqual(errors, [], 'installable');

    // Every icon the manifest names is served as a PNG of the size it says.
    const purposes = new Set();
    for (const icon of data.icons.filter((i) => i.type === 'image/png')) {
      const response = await page.request.get(new URL(icon.src, site.url).href);
      assert.equal(response.status(), 200, icon.src);
      assert.equal(response.headers()['content-type'], 'image/png');
      const img = decodePng(await response.body());
      assert.equal(`${img.width}x${img.height}`, icon.sizes, `${icon.src} is ${icon.sizes}`);
      purposes.add(`${icon.purpose}:${icon.sizes}`);
    }
    for (const need of ['any:192x192', 'any:512x512', 'maskable:512x512']) assert.ok(purposes.has(need), `an icon for ${need}`);

    // The page names the iOS icon and its size.
    const touch = await page.evaluate(() => {
      const link = document.querySelector('link[rel="apple-touch-icon"]');
      return link && { href: link.getAttribute('href'), sizes: link.getAttribute('sizes') };
    });
    assert.deepEqual(touch, { href: 'icons/apple-touch-icon.png', sizes: '180x180' });
  } finally {
    await browser.close();
    await site.close();
  }
});

test('the maskable and the iOS icon are opaque to the edges with the bus inside the safe zone', () => {
  for (const [name, size] of [['icons/maskable-512.png', 512], ['icons/apple-touch-icon.png', 180]]) {
    const img = readIcon(name);
    assert.equal(img.width, size);
    assert.equal(img.height, size);
    for (const [x, y] of [[0, 0], [size - 1, 0], [0, size - 1], [size - 1, size - 1], [size >> 1, 0], [0, size >> 1]]) {
      assert.equal(alphaAt(img, x, y), 255, `${name}: opaque at ${x},${y}`);
    }
  }
  // Launchers keep a circle of 80 % of the side: every bit of the bus's (and sun's) yellow is in it.
  const img = readIcon('icons/maskable-512.png');
  let yellow = 0, outside = 0;
  for (let y = 0; y < img.height; ++y) {
    for (let x = 0; x < img.width; ++x) {
      if (!near(pixel(img, x, y), BUS_YELLOW, 24)) continue;
      ++yellow;
      if (Math.hypot(x + 0.5 - 256, y + 0.5 - 256) > 0.4 * 512) ++outside;
    }
  }
  assert.ok(yellow > 512 * 512 * 0.02, `the bus is there (${yellow} yellow pixels)`);
  assert.equal(outside, 0, 'no yellow outside the safe circle');
  // The plain icons keep the icon's own rounded frame: transparent in the corners.
  for (const [name, size] of [['icons/icon-192.png', 192], ['icons/icon-512.png', 512]]) {
    const icon = readIcon(name);
    assert.equal(`${icon.width}x${icon.height}`, `${size}x${size}`);
    assert.equal(alphaAt(icon, 0, 0), 0, `${name}: the corner is outside the frame`);
    assert.ok(near(pixel(icon, size >> 1, size >> 1), BUS_YELLOW, 60) || alphaAt(icon, size >> 1, size >> 1) === 255, `${name}: drawn in the middle`);
  }
});
