// A child's play with a finger on a phone and on a tablet: the title, a bus, each of the three
// games to its celebration, and back, with touch taps and drags only. Where things are comes
// from the scene (assets/scene/*.json: canvas units of the 1920 x 1080 reference view, origin at
// the centre); what the screen shows is read from screenshots by colour.
import os from 'node:os';
import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { launch, waitFor, sleep } from './lib/browser.mjs';
import { serveSite } from './lib/server.mjs';
import { REPO, siteDir, openGame, waitForPhase } from './lib/game.mjs';
import { viewMapping } from './lib/view.mjs';
import { touchDriver } from './lib/touch.mjs';
import { pageShot, unitsPicture, celebrating } from './lib/screen.mjs';
import { near } from './lib/colours.mjs';

import { decodePng } from './lib/png.mjs';

// Waits are long: a slow or busy machine draws these pixel counts at a few frames a second.
const SLOW = 3;

const scene = (name) => JSON.parse(fs.readFileSync(path.join(REPO, 'assets/scene', name), 'utf8'));
const hex = (h) => [1, 3, 5].map((i) => parseInt(h.slice(i, i + 2), 16));
const PACKAGES = ['tuvak', 'orvel', 'quindo', 'sabrel', 'fennik'];
// The colour numbers of the game: a package's bus and its pool have the colour of its number.
const COLOURS = ['yellow', 'red', 'blue', 'green', 'white'];
// The tint a house piece takes from the pool it dives into (n/255 per channel).
const TINT = { yellow: [255, 217, 0], red: [255, 59, 59], blue: [0, 165, 255], green: [105, 224, 58], white: [255, 244, 227] };
const PEN = { yellow: hex('#ffd900'), blue: hex('#1e90ff') };
const OUT = path.join(REPO, 'tests/web/out');
const SAVED_NAME = /^Screenshot_(\d{2})-(\d{2})-(\d{4})-(\d{2})-(\d{2})-(\d{2})\.png$/;

// Positions from the scene, in canvas units.
const AT = {
  start: [0, -250],                          // Intro/StartBtn after its slide-in
  card: (i) => [-700 + 450 * i, 0],          // MainLobby/.../Package_<name>, the list at its start
  gameBus: [-650, -420],                     // MainLobby/GameSelect/SDSpine (its feet)
  game: (g) => [-160 + 420 * g, -10],        // MainLobby/GameSelect/GameBtn<g>
  back: [-800, 400],                         // FunctionBtn/BackBtn
  car: [-640, -180],                         // ChangeManager/Car
  // The pools (BGStrip/Garden/Pool_<i>) with the strip at rest at x 1200.
  pool: (i) => [1200 + [-1280, -1075, -870, -665, -460][i], [-130, -390, -130, -390, -130][i]],
  newPiece: [1200 - 1700, 0],                // HOUSE_FIRST_POS in the garden
  house: [1140 - 1200, -60],                 // Garden/House_<name> with the strip at -1200
  fillThumb: [0, -10],                       // FillManager/SelectPicture/Thumbs/Thumb_1
  fillPen: (i) => [790, [330, 110, -110, -330][i]],
  drawThumb: [-520, 10],                     // DrawManager/SelectPicture/Thumb_0
  drawPen: { rainbow: [-790, 250], yellow: [-790, -80], blue: [-790, -300] },
  camera: [800, -50],
  popupOk: [-180, -410],                     // OverlayCanvas/ScreenShotPopup/OkBtn
};

const DEVICES = [
  { name: 'phone', viewport: { width: 844, height: 390 }, scale: 3, packageNum: 0, pools: [1, 2, 3, 1, 2] },
  { name: 'tablet', viewport: { width: 1024, height: 768 }, scale: 2, packageNum: 2, pools: [0, 1, 3, 0] },
];

function housePieces(packageName) {
  const field = packageName[0].toUpperCase() + packageName.slice(1) + 'Pos';
  const count = scene('shape.json').components.find((c) => c.type === 'ChangeManager')[field].length;
  assert.ok(count >= 3, `the scene has the ${packageName} house's slots`);
  return count;
}

function fillColours(packageName) {
  const data = scene('fill_data.json').components.find((c) => c.type === 'FillData');
  const list = data[packageName[0].toUpperCase() + packageName.slice(1) + 'list'];
  return list[1].PartsColorData.map((p) => p.CorrectColor);
}

const box = ([x, y], w, h) => [x - w / 2, y - h / 2, x + w / 2, y + h / 2];

// The colour most of a box shows, with its share.
function dominant(shot, b) {
  const entries = Object.entries(shot.colours(...b)).sort((p, q) => q[1].share - p[1].share);
  return entries.length ? { colour: entries[0][0], share: entries[0][1].share } : { colour: null, share: 0 };
}

function shareNear(shot, b, rgb, tolerance) {
  let n = 0, k = 0;
  for (const p of shot.pixels(...b)) {
    ++n;
    if (near(p.rgb, rgb, tolerance)) ++k;
  }
  return n ? k / n : 0;
}

// Mean difference per channel of two pictures of the same page over a box.
function boxDifference(a, b, bx) {
  let n = 0, sum = 0;
  const pb = [...b.pixels(...bx)];
  let i = 0;
  for (const p of a.pixels(...bx)) {
    const q = pb[i++];
    for (let c = 0; c < 3; ++c) sum += Math.abs(p.rgb[c] - q.rgb[c]);
    ++n;
  }
  return n ? sum / (3 * n) : 0;
}

async function play(device) {
  const site = await serveSite(siteDir());
  const browser = await launch({ viewport: device.viewport, deviceScaleFactor: device.scale, isMobile: true, hasTouch: true, locale: 'en-GB' });
  const map = viewMapping(device.viewport, device.scale);
  const pkg = PACKAGES[device.packageNum];
  const colour = COLOURS[device.packageNum];
  const shots = [];
  try {
    // No reward clip after the finished games (the clips have a test of their own, and none of
    // them may reach the video service): each game steps back at once, as offline.
    const { page, log } = await openGame(browser.context, site.url, 'network=off');
    const finger = await touchDriver(page);
    const at = ([x, y]) => map.toPage(x, y);
    const shot = async (name) => {
      const s = await pageShot(page, map);
      if (name) shots.push(name);
      return s;
    };
    // Polls screenshots until check(shot) holds; returns that shot.
    const until = async (what, check, timeout = 20000 * SLOW) => {
      try {
        return await waitFor(async () => {
          const s = await shot();
          return (await check(s)) ? s : null;
        }, { timeout, interval: 200, what: `${device.name}: ${what}` });
      } catch (e) {
        // What the screen showed when the wait gave up, for the one who reads the failure.
        fs.mkdirSync(OUT, { recursive: true });
        const file = path.join(OUT, `${device.name}-${what.replace(/[^a-z0-9]+/gi, '_')}.png`);
        await page.screenshot({ path: file, scale: 'css' }).catch(() => {});
        e.message += ` (the screen then: ${file})`;
        throw e;
      }
    };
    // Until the screen, changed from `from`, holds still for a moment.
    const settled = async (what, from, bx = [-960, -540, 960, 540], timeout = 20000 * SLOW) => {
      let previous = null;
      return until(what, (s) => {
        const moved = boxDifference(s, from, bx) > 6;
        const still = previous && boxDifference(s, previous, bx) < 0.5;
        previous = s;
        return moved && still;
      }, timeout);
    };

    await waitForPhase(page, 'running');
    const canvas = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
    assert.deepEqual(canvas, [map.canvasPixels.width, map.canvasPixels.height], `${device.name}: the canvas holds CSS size x devicePixelRatio pixels`);

    // The title, then the start button as a child taps it.
    const v = map.view;
    const bars = v.x > 2 ? [[0, 0, Math.floor(v.x) - 1, device.viewport.height - 1], [Math.ceil(v.x + v.width) + 1, 0, device.viewport.width - 1, device.viewport.height - 1]]
      : [[0, 0, device.viewport.width - 1, Math.floor(v.y) - 1], [0, Math.ceil(v.y + v.height) + 1, device.viewport.width - 1, device.viewport.height - 1]];
    for (const [x0, y0, x1, y1] of bars) assert.ok(x1 > x0 && y1 > y0, `${device.name}: this screen is letterboxed`);
    const barsBlack = (img) => bars.every(([x0, y0, x1, y1]) => {
      for (let y = y0; y <= y1; ++y) for (let x = x0; x <= x1; ++x) {
        const i = (y * img.width + x) * img.channels;
        if (img.data[i] || img.data[i + 1] || img.data[i + 2]) return false;
      }
      return true;
    });
    // The loader's picture has green grass too: the title is the start button inside black bars.
    const title = await until('the title with its start button between black letterbox bars',
      (s) => {
        // The opening clip drives the buses over green grass where the button will be: the
        // title's own mark is its many-coloured name above the button (Intro/Title at (0, 50)).
        const name = s.colours(-500, -100, 500, 200);
        return dominant(s, box(AT.start, 300, 100)).colour === 'green' && barsBlack(s.img)
          && ['yellow', 'red', 'blue', 'green', 'purple'].every((c) => name[c] && name[c].share > 0.01);
      }, 30000);
    // Inside the bars the title fills the view to its edges.
    const edge = [...title.pixels(-955, -535, -945, 535), ...title.pixels(945, -535, 955, 535)];
    assert.ok(edge.filter((p) => p.rgb.every((c) => c < 8)).length < edge.length * 0.05, `${device.name}: the view is filled up to the bars`);

    await finger.tap(at(AT.start));
    await until('the buses of the lobby in their colours', (s) => [0, 1, 2, 3].every((i) => {
      const d = dominant(s, box(AT.card(i), 200, 80));
      return d.colour === COLOURS[i] && d.share > 0.15;
    }));

    // A bus: its own colour comes to the game choice.
    await finger.tap(at(AT.card(device.packageNum)));
    const games = await until(`the game choice with the ${colour} bus`, (s) => dominant(s, [AT.gameBus[0] - 130, AT.gameBus[1] + 90, AT.gameBus[0] + 110, AT.gameBus[1] + 220]).colour === colour, 15000);

    // The shape game: the car to its own pool, then every house piece into the pools chosen.
    await finger.tap(at(AT.game(0)));
    const garden = await until('the five pools in their colours', (s) => [0, 1, 2, 3, 4].every((i) => dominant(s, box(AT.pool(i), 140, 70)).colour === COLOURS[i]));
    const spot = box([AT.newPiece[0], AT.newPiece[1] + 30], 50, 50);
    const trees = box([80, 150], 160, 80);
    let previous = null;
    const piecePresent = (s) => {
      const ok = boxDifference(s, garden, spot) > 25 && boxDifference(s, garden, trees) < 4 && previous && boxDifference(s, previous, spot) < 1;
      previous = s;
      return ok;
    };
    await sleep(1200); // the car can be dragged one second after the start
    await finger.drag(at(AT.car), at(AT.pool(device.packageNum)), { seconds: 0.6 });
    const pieces = housePieces(pkg);
    assert.equal(device.pools.length, pieces, `${device.name}: a pool for each of the ${pieces} pieces`);
    for (let n = 0; n < pieces; ++n) {
      previous = null;
      await until(`house piece ${n} at its start`, piecePresent, 30000);
      await finger.drag(at(AT.newPiece), at(AT.pool(device.pools[n])), { seconds: 0.5 });
      await sleep(700);
      const after = await shot();
      assert.ok(boxDifference(after, garden, spot) < 25, `${device.name}: house piece ${n} was taken by pool ${device.pools[n]}`);
    }
    const chosen = [...new Set(device.pools.map((i) => COLOURS[i]))];
    // A colour no piece took is nowhere in the house (white aside: the fence and the clouds are
    // near it). The waiting bus of the package's colour leaves the house half a second in.
    const unchosen = COLOURS.filter((c) => !chosen.includes(c) && c !== 'white');
    assert.ok(unchosen.length > 0, `${device.name}: the pools chosen leave a colour out`);
    const houseBox = [AT.house[0] - 270, -420, AT.house[0] + 270, 420];
    await until(`the house in ${chosen.join(', ')}`, (s) => chosen.every((c) => shareNear(s, houseBox, TINT[c], 14) > 0.002)
      && unchosen.every((c) => shareNear(s, houseBox, TINT[c], 14) < 0.0005), 30000);
    await until('the celebration of the shape game', celebrating, 20000);
    await until('the game choice again', (s) => dominant(s, [AT.gameBus[0] - 130, AT.gameBus[1] + 90, AT.gameBus[0] + 110, AT.gameBus[1] + 220]).colour === colour
      && boxDifference(s, games, box(AT.game(1), 760, 300)) < 3, 30000);

    // The colour-fill game: picture 1, every part coloured by trying the pens in turn.
    const beforeFill = await shot();
    await finger.tap(at(AT.game(1)));
    const pictures = await settled('the pictures of the fill game', beforeFill);
    await finger.tap(at(AT.fillThumb));
    // A pen is coloured (pink, grey or light blue as much as red): unlike the paper under it.
    const inked = ([r, g, b]) => Math.max(r, g, b) - Math.min(r, g, b) > 40 || Math.max(r, g, b) < 160;
    const penShown = (s) => [0, 1, 2, 3].every((i) => {
      const px = [...s.pixels(...box(AT.fillPen(i), 160, 50))];
      return px.filter((p) => inked(p.rgb)).length > px.length * 0.5;
    });
    const stage = [-350, -420, 450, 420];
    const right = fillColours(pkg);
    const coloured = (s) => right.filter((c) => shareNear(s, stage, hex(c), 12) > 0.002).length;
    const blank = await until('the pens of the fill game', penShown, 30000);
    assert.ok(coloured(blank) < right.length, `${device.name}: the picture starts uncoloured`);
    let done = null;
    for (let round = 0; round < right.length + 2 && !done; ++round) {
      for (let i = 0; i < 4; ++i) {
        await finger.tap(at(AT.fillPen(i)));
        await sleep(250);
      }
      await sleep(300);
      const s = await shot();
      if (coloured(s) === right.length) done = s;
    }
    assert.ok(done, `${device.name}: every part shows its right colour (${right.join(', ')})`);
    await until('the celebration of the fill game', celebrating, 20000);
    await until('the pictures of the fill game again', (s) => boxDifference(s, pictures, [-800, -220, 800, 200]) < 3, 30000);
    await finger.tap(at(AT.back));
    await until('the game choice after the fill game', (s) => boxDifference(s, games, box(AT.game(1), 760, 300)) < 3);

    // The drawing game: paint as the demo does, the camera, OK: the painting arrives as a PNG.
    const beforeDraw = await shot();
    await finger.tap(at(AT.game(2)));
    await settled('the pictures of the drawing game', beforeDraw);
    const drawPictures = await shot();
    await finger.tap(at(AT.drawThumb));
    const canvasShot = await settled('the drawing canvas', drawPictures);
    const stroke = async (from, to) => finger.drag(map.fromViewPoint(...from), map.fromViewPoint(...to), { seconds: 0.3 });
    await finger.tap(at(AT.drawPen.yellow));
    await sleep(300);
    for (const y of [340, 380, 420, 460]) await stroke([540, y], [1400, y]);
    await finger.tap(at(AT.drawPen.rainbow));
    await sleep(300);
    for (const y of [560, 600, 640, 680]) await stroke([540, y], [1400, y]);
    await finger.tap(at(AT.drawPen.blue));
    await sleep(300);
    await stroke([730, 210], [1210, 210]);
    await until('the camera button', (s) => boxDifference(s, canvasShot, box(AT.camera, 160, 160)) > 20, 10000);
    const painted = await shot();
    await finger.tap(at(AT.camera));
    await settled('the picture in its popup', painted, box(AT.popupOk, 200, 100), 10000);
    // A slow machine may still be bringing the popup in (its button takes no tap until then):
    // OK again after a while, until the picture arrives. Once taken, the download follows at once.
    let file = null;
    for (let attempt = 0; attempt < 6 && !file; ++attempt) {
      const download = page.waitForEvent('download', { timeout: 4000 }).catch(() => null);
      await finger.tap(at(AT.popupOk));
      file = await download;
    }
    assert.ok(file, `${device.name}: OK on the popup hands the painting to the browser as a download`);
    const picture = await waitFor(() => page.evaluate(() => {
      const p = window.wobblebusLastPicture;
      return p ? { name: p.name, bytes: Array.from(p.bytes) } : null;
    }), { timeout: 10000, what: 'window.wobblebusLastPicture' });
    checkPainting(device, map, file.suggestedFilename(), picture);
    await until('the celebration of the drawing game', celebrating, 20000);
    await until('the pictures of the drawing game again', (s) => boxDifference(s, drawPictures, [-800, -200, 800, 220]) < 3, 30000);

    // Back to the game choice and to the buses.
    await finger.tap(at(AT.back));
    await until('the game choice after the drawing game', (s) => boxDifference(s, games, box(AT.game(1), 760, 300)) < 3);
    await finger.tap(at(AT.back));
    await until('the buses again', (s) => [0, 1, 2, 3].every((i) => dominant(s, box(AT.card(i), 200, 80)).colour === COLOURS[i]));
    const errors = log.filter((l) => l.type === 'error' || l.type === 'pageerror');
    assert.deepEqual(errors, [], `${device.name}: no error on the console`);
    await finger.detach();
  } finally {
    await browser.close();
    await site.close();
  }
}

function checkPainting(device, map, downloaded, picture) {
  assert.match(picture.name, SAVED_NAME, `${device.name}: named as on the desktop`);
  assert.equal(downloaded, picture.name, `${device.name}: the browser's download has the picture's name`);
  const [, dd, MM, yyyy, HH, mm, ss] = SAVED_NAME.exec(picture.name).map(Number);
  const when = new Date(yyyy, MM - 1, dd, HH, mm, ss).getTime();
  assert.ok(Math.abs(Date.now() - when) < 5 * 60 * 1000, `${device.name}: named by the local time now (${picture.name})`);

  fs.mkdirSync(OUT, { recursive: true });
  fs.writeFileSync(path.join(OUT, `${device.name}-painting.png`), Buffer.from(picture.bytes));
  const img = decodePng(Buffer.from(picture.bytes));
  // The game's own 16:9 picture at the screen's resolution, without the bars beside or above it.
  const { width: sw, height: sh } = map.canvasPixels;
  const game = [Math.min(sw, sh * 16 / 9), Math.min(sh, sw * 9 / 16)];
  assert.ok(Math.abs(img.width - game[0]) <= 1 && Math.abs(img.height - game[1]) <= 1,
    `${device.name}: the picture is the game's 16:9 picture of the screen (${img.width} x ${img.height}, screen ${sw} x ${sh})`);
  const png = unitsPicture(img, Math.min(img.width / 1920, img.height / 1080));
  // Over the band a pen's strokes covered, its colour (the picture's own lines cross it).
  const band = (x0, y0, x1, y1, test) => {
    const px = [...png.pixels(x0 - 960, y0 - 540, x1 - 960, y1 - 540)];
    return px.filter((p) => test(p.rgb)).length / px.length;
  };
  const yellow = band(580, 330, 1360, 470, (c) => near(c, PEN.yellow, 16));
  assert.ok(yellow > 0.6, `${device.name}: the yellow strokes are in the picture (${(yellow * 100).toFixed(0)} % of their band)`);
  const blue = band(770, 200, 1170, 220, (c) => near(c, PEN.blue, 16));
  assert.ok(blue > 0.6, `${device.name}: the blue stroke is in the picture (${(blue * 100).toFixed(0)} %)`);
  const rainbow = band(580, 550, 1360, 690, ([r, g, b]) => Math.max(r, g, b) - Math.min(r, g, b) > 80);
  assert.ok(rainbow > 0.6, `${device.name}: the rainbow strokes are in the picture (${(rainbow * 100).toFixed(0)} %)`);
  // Where no finger went, the canvas stays unpainted.
  let yellowLeft = 0;
  for (const p of png.pixels(-600, 280, -480, 370)) if (near(p.rgb, PEN.yellow, 16) || near(p.rgb, PEN.blue, 16)) ++yellowLeft;
  assert.equal(yellowLeft, 0, `${device.name}: nothing painted where no stroke went`);
}

// The two devices play one after the other: two browsers drawing a 3x phone's and a 2x tablet's
// pixels side by side, beside the other test files, starve each other and miss their waits. On a
// slow machine every wait is long enough too.
test('touch play on a phone and a tablet', { timeout: 420000 * SLOW * 2 }, async (t) => {
  const name = (d) => `${d.name} ${d.viewport.width}x${d.viewport.height} at ${d.scale}x, the ${PACKAGES[d.packageNum]} bus`;
  for (const d of DEVICES) await t.test(name(d), { timeout: 400000 * SLOW }, () => play(d));
});
