// The real game (no script) played by a finger through the DevTools protocol: title, lobby, the
// shape game assembled to its celebration, then fast painting in the drawing game. Each step
// waits for the game's own trace line that says it took (the probe asks the page for a trace),
// so a tap that missed is a named failure, not a measurement of the wrong screen.
import path from 'node:path';

// Targets in the game's 1920 x 1080 reference view, from its lower left (as a script's "view").
export const TARGETS = {
  start: [960, 290],
  firstPackage: [260, 540],
  shapeGame: [799, 533],
  drawGame: [1639, 533],
  car: [320, 360],
  // The pools, CarStartPos[0..4].
  pools: [[880, 410], [1085, 150], [1290, 410], [1495, 150], [1700, 410]],
  // Where a new piece waits (the garden).
  piece: [460, 540],
  firstPicture: [439, 556],
  yellowPen: [158, 461],
  // The paper of the drawing game.
  paper: { left: 540, right: 1400, bottom: 300, top: 700 },
};
const REFERENCE = { width: 1920, height: 1080 };

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Where the game puts a reference point on the page: the canvas holds CSS size x
// devicePixelRatio pixels and the reference view is fitted into them uniformly, centred.
export function viewMapper(g) {
  const unitsToCanvas = Math.min(g.width / REFERENCE.width, g.height / REFERENCE.height);
  const cssPerCanvas = g.rect.width / g.width;
  const k = unitsToCanvas * cssPerCanvas;
  const cx = g.rect.left + g.rect.width / 2, cy = g.rect.top + g.rect.height / 2;
  return ([vx, vy]) => ({ x: cx + (vx - REFERENCE.width / 2) * k, y: cy - (vy - REFERENCE.height / 2) * k });
}

class TourError extends Error {}

// Plays the tour in `page` (already showing the game's first frame). Returns the measurement
// windows [name, from, to] in the page's performance.now() time. `log` gets progress lines.
export async function playTour(page, cdp, { shots, label, log }) {
  const g = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return { width: c.width, height: c.height, rect: { left: r.left, top: r.top, width: r.width, height: r.height } };
  });
  if (!(g.width > 0 && g.height > 0 && g.rect.width > 0)) throw new TourError(`the canvas has no size (${JSON.stringify(g)})`);
  const at = viewMapper(g);
  const windows = [];
  let cursor = 0;
  const pageNow = () => page.evaluate(() => performance.now());

  const shot = async (name) => {
    if (!shots) return;
    await page.screenshot({ path: path.join(shots, `${label}-${name}.png`), timeout: 30000 }).catch(() => {});
  };

  // The next trace line (after the last one waited for) that matches; its page time.
  const waitEvent = async (pattern, seconds, what) => {
    const until = Date.now() + seconds * 1000;
    for (;;) {
      const hit = await page.evaluate(([p, from]) => {
        const b = window.__wobblebusBench;
        const i = b.find(p, from);
        return i < 0 ? null : { i, t: b.events[i].t, f: b.events[i].e.f };
      }, [pattern, cursor]);
      if (hit) {
        cursor = hit.i + 1;
        return hit;
      }
      const phase = await page.evaluate(() => window.wobblebusState && window.wobblebusState.phase);
      if (phase !== 'running') throw new TourError(`the game is ${phase} while waiting for ${what}`);
      if (Date.now() > until) {
        await shot(`failed-${what.replace(/[^a-z0-9]+/gi, '_')}`);
        throw new TourError(`no ${what} within ${seconds} s (${JSON.stringify(pattern)})`);
      }
      await sleep(150);
    }
  };

  const touch = (type, p) =>
    cdp.send('Input.dispatchTouchEvent', {
      type,
      touchPoints: type === 'touchEnd' ? [] : [{ x: p.x, y: p.y, id: 1, radiusX: 8, radiusY: 8, force: 1 }],
    });
  // Held long enough that the press and the release land in different frames even when slow.
  const tap = async (target) => {
    const p = at(target);
    await touch('touchStart', p);
    await sleep(150);
    await touch('touchEnd', p);
  };
  const drag = async (from, to, seconds) => {
    const a = at(from), b = at(to);
    await touch('touchStart', a);
    await sleep(120);
    const t0 = Date.now();
    for (;;) {
      const k = Math.min(1, (Date.now() - t0) / (seconds * 1000));
      await touch('touchMove', { x: a.x + (b.x - a.x) * k, y: a.y + (b.y - a.y) * k });
      if (k >= 1) break;
      await sleep(16);
    }
    await sleep(150);
    await touch('touchEnd', b);
  };
  const hold = async (name, ms) => {
    const from = await pageNow();
    await sleep(ms);
    windows.push([name, from, await pageNow()]);
  };

  await waitEvent({ ev: 'show', path: 'Canvas/Intro' }, 90, 'the title');
  await sleep(600);
  await hold('title', 2500);
  await shot('title');
  await tap(TARGETS.start);
  await waitEvent({ ev: 'show', path: 'Canvas/MainLobby' }, 20, 'the lobby after Start');
  log(`${label}: lobby`);
  await sleep(600);
  await hold('lobby', 5000);
  await shot('lobby');

  await tap(TARGETS.firstPackage);
  await waitEvent({ ev: 'show', path: 'Canvas/MainLobby/GameSelect' }, 30, 'the games after a bus');
  await sleep(1200);
  await tap(TARGETS.shapeGame);
  await waitEvent({ ev: 'show', path: 'Canvas/ChangeManager' }, 20, 'the shape game');
  log(`${label}: shape game`);
  await sleep(2500);
  await drag(TARGETS.car, TARGETS.pools[0], 0.6);
  await shot('shape');
  // The assembly: from the first piece to the house.
  let from = null;
  for (let k = 0; k < 5; ++k) {
    const spawned = await waitEvent({ ev: 'spawn', path: `Canvas/ChangeManager/BGStrip/Garden/${k}` }, 60, `shape piece ${k}`);
    if (from === null) from = spawned.t;
    await sleep(900);
    await drag(TARGETS.piece, TARGETS.pools[(k + 1) % 5], 0.5);
  }
  const house = await waitEvent({ ev: 'sound', id: 'Change_MakeHouse' }, 60, 'the house');
  windows.push(['assembly', from, house.t]);
  log(`${label}: celebration`);
  const shown = await waitEvent({ ev: 'show', path: 'ResultAni' }, 60, 'the celebration');
  const hidden = await waitEvent({ ev: 'hide', path: 'ResultAni' }, 60, 'the end of the celebration');
  windows.push(['celebration', shown.t, hidden.t]);

  await waitEvent({ ev: 'sound', op: 'bgm', id: 'SelectBGM' }, 60, 'the games again');
  await sleep(1200);
  await tap(TARGETS.drawGame);
  await waitEvent({ ev: 'show', path: 'Canvas/DrawManager' }, 20, 'the drawing game');
  await sleep(1500);
  await tap(TARGETS.firstPicture);
  await waitEvent({ ev: 'show', path: 'Canvas/DrawManager/InGame' }, 20, 'the paper');
  await sleep(1200);
  await tap(TARGETS.yellowPen);
  await waitEvent({ ev: 'sound', id: 'Draw_Pen' }, 10, 'a pen');
  await sleep(500);
  log(`${label}: painting`);

  // One finger that never lifts, sweeping the paper fast (a sweep in 0.3 s), for 5 s.
  const paper = TARGETS.paper;
  const sweepMs = 300, paintMs = 5000;
  const pointAt = (ms) => {
    const sweep = Math.floor(ms / sweepMs), k = (ms % sweepMs) / sweepMs;
    const x = sweep % 2 === 0 ? paper.left + (paper.right - paper.left) * k : paper.right - (paper.right - paper.left) * k;
    const rows = 12;
    const y = paper.bottom + ((sweep % rows) / (rows - 1)) * (paper.top - paper.bottom);
    return at([x, y]);
  };
  await touch('touchStart', pointAt(0));
  const paintFrom = await pageNow();
  const t0 = Date.now();
  for (let ms = 0; ms < paintMs; ms = Date.now() - t0) {
    await touch('touchMove', pointAt(ms));
    const next = 16 - ((Date.now() - t0) % 16);
    await sleep(next);
  }
  const paintTo = await pageNow();
  await touch('touchEnd', pointAt(paintMs));
  windows.push(['painting', paintFrom, paintTo]);
  await waitEvent({ ev: 'sound', id: 'Draw_Drawing', op: 'play' }, 10, 'a painted line');
  await sleep(300);
  await shot('painting');
  return windows;
}

export { TourError };
