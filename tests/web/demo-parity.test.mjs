// The desktop's headless demo played in the browser gives the desktop's screenshots and trace.
// The two builds rasterise the SVG art with different maths libraries (musl-style in the
// browser, glibc on the desktop), so anti-aliased edges may round a few levels apart; under the
// two dimming overlays that rounding reaches every pixel of the frame.
import test from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { launch } from './lib/browser.mjs';
import { serveSite } from './lib/server.mjs';
import { REPO, siteDir, openGame, waitForEnd, readOut } from './lib/game.mjs';
import { decodePng } from './lib/png.mjs';

const run = promisify(execFile);

// Every channel of every pixel within this many levels of the desktop's.
const CHANNEL_TOLERANCE = 8;
// Outside the screens below, fewer than this share of the pixels differ at all.
const CHANGED_SHARE = 0.10;
// Screens where a semi-transparent layer covers the whole frame, so rounding may touch it all.
const DIMMED = new Map([
  ['16_quit_question.png', 'the quit question dims the lobby under it'],
  ['draw_5_popup.png', 'the screenshot popup dims the painting under it'],
]);
// The saved painting is named by the local time, so the two runs name it differently.
const SAVED = /^Wobblebus\/Screenshot_\d{2}-\d{2}-\d{4}-\d{2}-\d{2}-\d{2}\.png$/;
const normalName = (name) => (SAVED.test(name) ? 'Wobblebus/Screenshot_<time>.png' : name);

function desktopBinary() {
  const bin = path.resolve(REPO, process.env.WOBBLEBUS_BIN || 'build/wobblebus');
  if (!fs.existsSync(bin)) throw new Error(`no desktop build at ${bin}: run make build, or set WOBBLEBUS_BIN`);
  return bin;
}

function listFiles(dir, base = dir) {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) => {
    const p = path.join(dir, e.name);
    return e.isDirectory() ? listFiles(p, base) : [path.relative(base, p)];
  });
}

async function desktopDemo() {
  const out = fs.mkdtempSync(path.join(os.tmpdir(), 'wobblebus-desktop-demo-'));
  await run(desktopBinary(), ['--demo', '--out', out], {
    env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' },
    timeout: 120000,
    maxBuffer: 16 << 20,
  });
  const files = Object.fromEntries(listFiles(out).map((f) => [f, fs.readFileSync(path.join(out, f))]));
  fs.rmSync(out, { recursive: true, force: true });
  return files;
}

async function browserDemo() {
  const site = await serveSite(siteDir());
  const browser = await launch({ viewport: { width: 1280, height: 720 } });
  try {
    const { page } = await openGame(browser.context, site.url, 'script=demo');
    assert.equal(await waitForEnd(page), 0, 'the demo in the browser ends with exit code 0');
    return await readOut(page);
  } finally {
    await browser.close();
    await site.close();
  }
}

function comparePictures(name, desktopBytes, webBytes) {
  const a = decodePng(desktopBytes), b = decodePng(webBytes);
  assert.deepEqual([b.width, b.height], [a.width, a.height], `${name}: the same size`);
  let changed = 0, worst = 0, worstAt = null, translucent = 0;
  for (let i = 0, n = a.width * a.height; i < n; ++i) {
    let d = 0;
    for (let c = 0; c < 3; ++c) d = Math.max(d, Math.abs(a.data[i * a.channels + c] - b.data[i * b.channels + c]));
    if (b.channels === 4 && b.data[i * 4 + 3] !== 255) ++translucent;
    if (a.channels === 4 && a.data[i * 4 + 3] !== 255) ++translucent;
    if (!d) continue;
    ++changed;
    if (d > worst) {
      worst = d;
      worstAt = [i % a.width, Math.floor(i / a.width)];
    }
  }
  const share = changed / (a.width * a.height);
  assert.equal(translucent, 0, `${name}: a screenshot is opaque`);
  assert.ok(worst <= CHANNEL_TOLERANCE, `${name}: a channel differs by ${worst} at ${worstAt} (at most ${CHANNEL_TOLERANCE} allowed)`);
  if (!DIMMED.has(name)) {
    assert.ok(share < CHANGED_SHARE, `${name}: ${(share * 100).toFixed(1)} % of the pixels differ (under ${CHANGED_SHARE * 100} % allowed outside ${[...DIMMED.keys()].join(', ')})`);
  }
  return { share, worst };
}

// Every member of every line, but for the saved picture's time-stamped name and its folder.
function traceLines(bytes, outDir) {
  return bytes.toString('utf8').split('\n').filter(Boolean).map((line, i) => {
    const e = JSON.parse(line);
    if (e.ev === 'save') {
      assert.ok(SAVED.test('Wobblebus/' + e.file), `trace line ${i + 1}: saved as ${e.file}`);
      assert.ok(typeof e.path === 'string' && e.path.endsWith('/Wobblebus/' + e.file), `trace line ${i + 1}: saved at ${e.path}`);
      assert.ok(e.path.startsWith(outDir), `trace line ${i + 1}: saved under the run's output folder (${e.path})`);
      return { ...e, file: '<time>', path: '<out>' };
    }
    return e;
  });
}

// The comparison is only as good as the PNG reader: Chromium's own decoder reads the same files
// (the desktop's use filters 1 to 4, the browser's filter 0 with alpha).
async function chromiumDecodes(pngs) {
  const browser = await launch();
  try {
    const page = await browser.context.newPage();
    const out = [];
    for (const bytes of pngs) {
      const rgba = await page.evaluate(async (b64) => {
        const img = new Image();
        img.src = 'data:image/png;base64,' + b64;
        await img.decode();
        const c = document.createElement('canvas');
        c.width = img.naturalWidth;
        c.height = img.naturalHeight;
        const ctx = c.getContext('2d', { colorSpace: 'srgb' });
        ctx.drawImage(img, 0, 0);
        const d = ctx.getImageData(0, 0, c.width, c.height).data;
        let s = '';
        for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
        return { width: c.width, height: c.height, b64: btoa(s) };
      }, Buffer.from(bytes).toString('base64'));
      out.push({ ...rgba, data: Buffer.from(rgba.b64, 'base64') });
    }
    return out;
  } finally {
    await browser.close();
  }
}

test('the headless demo in the browser matches the desktop demo', { timeout: 240000 }, async (t) => {
  const [desktop, web] = await Promise.all([desktopDemo(), browserDemo()]);

  await t.test('the PNG reader reads both builds\' screenshots as Chromium does', async () => {
    const picked = [desktop['03_title.png'], web['03_title.png']];
    const theirs = await chromiumDecodes(picked);
    picked.forEach((bytes, k) => {
      const ours = decodePng(bytes);
      assert.deepEqual([ours.width, ours.height], [theirs[k].width, theirs[k].height]);
      let wrong = 0;
      for (let i = 0; i < ours.width * ours.height; ++i) {
        for (let c = 0; c < ours.channels; ++c) if (ours.data[i * ours.channels + c] !== theirs[k].data[i * 4 + c]) ++wrong;
      }
      assert.equal(wrong, 0, `${k ? 'the browser' : 'the desktop'}'s 03_title.png: every channel as Chromium reads it`);
    });
  });

  const names = (files) => Object.keys(files).map(normalName).sort();
  assert.deepEqual(names(web), names(desktop), 'the same files');
  assert.ok(Object.keys(desktop).filter((n) => n.endsWith('.png')).length >= 30, 'the demo wrote its screenshots');
  assert.ok(Object.keys(desktop).some((n) => SAVED.test(n)), 'the demo saved its painting');

  const webByName = Object.fromEntries(Object.entries(web).map(([k, v]) => [normalName(k), v]));
  const summary = [];
  for (const [name, bytes] of Object.entries(desktop)) {
    if (!name.endsWith('.png')) continue;
    const { share, worst } = comparePictures(normalName(name), bytes, webByName[normalName(name)]);
    summary.push(`${normalName(name)} ${(share * 100).toFixed(1)}% <=${worst}`);
  }
  t.diagnostic(summary.join(', '));

  const desktopTrace = traceLines(desktop['trace.jsonl'], '/');
  const webTrace = traceLines(web['trace.jsonl'], '/out/');
  assert.ok(desktopTrace.length > 500, 'the desktop trace has the whole demo');
  assert.equal(webTrace.length, desktopTrace.length, 'as many trace lines');
  for (let i = 0; i < desktopTrace.length; ++i) assert.deepEqual(webTrace[i], desktopTrace[i], `trace line ${i + 1}`);
});
