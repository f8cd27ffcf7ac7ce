#!/usr/bin/env node
// The browser build's speed and size, each figure beside its goal, measured in Debian's
// headless Chromium and, where a figure has one, beside the desktop build's twin. A benchmark
// that prints figures, not a test: it fails only when it could not measure.
//
//   node bench/web/bench.mjs SITE [DESKTOP_BINARY] [--only LIST] [--runs N] [--tours TOURS] [--out DIR]
//
//   LIST  comma-separated sections: first, size, pacing, memory, work (default: all)
//   N     runs of each first-frame figure (default 3; the median is shown)
//   TOURS the touch tours of the pacing section, device@CPU slowdown: tablet@4,phone@4 by
//         default; tablet@1 or phone@1 for the same without the slowdown
//   DIR   where the figures (bench.json) and the tour's screenshots go
//         (default: beside the site, SITE/../bench)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import { serveSite, siteFiles, gzip, brotli } from './server.mjs';
import { playTour, sleep } from './tour.mjs';
import { runNative, nativeHome } from './native.mjs';

const HERE = path.dirname(fileURLToPath(import.meta.url));
const REPO = path.resolve(HERE, '..', '..');
const PROBE = path.join(HERE, 'probe.js');
const SCREENS_SCRIPT = path.join(REPO, 'tests', 'web', 'scripts', 'bench_screens.json');

// ---- the command line -------------------------------------------------------------------------
function parseTours(text) {
  return text.split(',').filter(Boolean).map((t) => {
    const m = /^(tablet|phone)@(\d+)$/.exec(t);
    if (!m || Number(m[2]) < 1 || Number(m[2]) > 20) throw new Error(`--tours: "${t}" is not tablet@N or phone@N (N from 1 to 20)`);
    return [m[1], Number(m[2])];
  });
}
const SECTIONS = ['first', 'size', 'pacing', 'memory', 'work'];
function parseArgs(argv) {
  const o = { site: null, desktop: null, only: new Set(SECTIONS), runs: 3, out: null, tours: parseTours('tablet@4,phone@4') };
  const rest = [];
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${a} needs a value`);
      return argv[++i];
    };
    if (a === '--only') {
      const wanted = value().split(',').filter(Boolean);
      for (const w of wanted) if (!SECTIONS.includes(w)) throw new Error(`--only: no section "${w}" (${SECTIONS.join(', ')})`);
      o.only = new Set(wanted);
    } else if (a === '--runs') {
      o.runs = Number(value());
      if (!Number.isInteger(o.runs) || o.runs < 1 || o.runs > 20) throw new Error('--runs needs 1 to 20');
    } else if (a === '--tours') {
      o.tours = parseTours(value());
    } else if (a === '--out') {
      o.out = value();
    } else if (a === '--help' || a === '-h') {
      o.help = true;
    } else if (a.startsWith('--')) {
      throw new Error(`unknown option ${a}`);
    } else {
      rest.push(a);
    }
  }
  if (o.help) return o;
  if (rest.length < 1 || rest.length > 2) throw new Error('usage: bench.mjs SITE [DESKTOP_BINARY] [--only LIST] [--runs N] [--tours TOURS] [--out DIR]');
  o.site = path.resolve(rest[0]);
  o.desktop = rest[1] ? path.resolve(rest[1]) : null;
  o.out = path.resolve(o.out || path.join(path.dirname(o.site), 'bench'));
  return o;
}

// ---- figures ------------------------------------------------------------------------------------
const MB = 1e6; // goals read strictly: 1 MB = 10^6 bytes
const GOALS = {
  firstLocal: { max: 0.5, unit: 's', text: '≤ 0.5 s' },
  firstSlow: { max: 1.5, unit: 's', text: '≤ 1.5 s' },
  site: { max: 6 * MB, text: '≤ 6 MB' },
  pacing: { max: 20, text: 'p95 ≤ 20 ms' },
  memory: { max: 160 * MB, text: '≤ 160 MB' },
};
const verdicts = [];
function verdict(name, value, goal) {
  if (value === null || value === undefined || Number.isNaN(value)) {
    verdicts.push([name, 'n/a']);
    return 'n/a';
  }
  const v = value <= goal.max ? 'ok' : 'over';
  verdicts.push([name, v]);
  return v;
}

function quantile(sorted, q) {
  if (!sorted.length) return null;
  const i = Math.min(sorted.length - 1, Math.max(0, Math.ceil(q * sorted.length) - 1));
  return sorted[i];
}
const sortNum = (a) => [...a].sort((x, y) => x - y);
const median = (a) => quantile(sortNum(a), 0.5);
const mean = (a) => (a.length ? a.reduce((s, x) => s + x, 0) / a.length : null);

const f1 = (x) => (x === null || x === undefined ? '—' : x.toFixed(1));
const f2 = (x) => (x === null || x === undefined ? '—' : x.toFixed(2));
const f3 = (x) => (x === null || x === undefined ? '—' : x.toFixed(3));
const mb = (bytes) => (bytes === null || bytes === undefined ? '—' : `${(bytes / MB).toFixed(2)} MB`);
const kb = (bytes) => `${(bytes / 1000).toFixed(1)} kB`;

function table(head, rows) {
  const all = [head, ...rows].map((r) => r.map((c) => String(c ?? '—')));
  const widths = head.map((_, i) => Math.max(...all.map((r) => [...r[i]].length)));
  const line = (r) => '  ' + r.map((c, i) => (i === 0 ? c.padEnd(widths[i]) : c.padStart(widths[i]))).join('  ');
  return [line(all[0]), '  ' + widths.map((w) => '-'.repeat(w)).join('  '), ...all.slice(1).map(line)].join('\n');
}

// Set once a signal asked the run to stop: what is cut off then is no figure to print.
let exiting = false;
function say(text) {
  if (!exiting) process.stdout.write(text + '\n');
}
function progress(text) {
  if (!exiting) process.stderr.write(`  … ${text}\n`);
}
// Playwright's messages carry the browser's whole log after the first line.
const firstLine = (e) => String(e?.message || e).split('\n')[0];

// ---- the browser --------------------------------------------------------------------------------
const FLAGS = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync'];

function loadPlaywright() {
  const require = createRequire(path.join(REPO, 'tests', 'web', 'package.json'));
  try {
    return require('playwright-core');
  } catch {
    throw new Error('playwright-core is not installed: run `cd tests/web && npm ci` first');
  }
}

const open = { browsers: new Set(), servers: new Set(), children: new Set() };

async function launchBrowser(chromium) {
  const args = [...FLAGS];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  // Each launch has a fresh temporary profile of its own, removed when it closes.
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args, timeout: 60000 });
  open.browsers.add(browser);
  return browser;
}
async function closeBrowser(browser) {
  open.browsers.delete(browser);
  await browser.close().catch(() => {});
}
async function startServer(root, options) {
  const server = await serveSite(root, options);
  open.servers.add(server);
  return server;
}
async function stopServer(server) {
  open.servers.delete(server);
  await server.close().catch(() => {});
}
async function closeEverything() {
  for (const c of open.children) c.kill('SIGKILL');
  await Promise.all([...open.browsers].map((b) => b.close().catch(() => {})));
  await Promise.all([...open.servers].map((s) => s.close().catch(() => {})));
  open.browsers.clear();
  open.servers.clear();
}

const TABLET = { name: 'tablet 1024×768 @2', viewport: { width: 1024, height: 768 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const PHONE = { name: 'phone 844×390 @3', viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const canvasSize = (d) => `${d.viewport.width * d.deviceScaleFactor}x${d.viewport.height * d.deviceScaleFactor}`;

// A page with the probe in it, and a DevTools session of its own.
async function probedPage(browser, device, config = {}) {
  const context = await browser.newContext(device ? {
    viewport: device.viewport, deviceScaleFactor: device.deviceScaleFactor, isMobile: device.isMobile, hasTouch: device.hasTouch,
  } : {});
  const page = await context.newPage();
  page.setDefaultTimeout(60000);
  await page.addInitScript({ content: `window.__wobblebusBenchConfig = ${JSON.stringify(config)};` });
  await page.addInitScript({ path: PROBE });
  const cdp = await context.newCDPSession(page);
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  return { context, page, cdp, errors };
}

async function waitPhase(page, phases, seconds) {
  await page.waitForFunction((p) => window.wobblebusState && p.includes(window.wobblebusState.phase), phases,
    { timeout: seconds * 1000, polling: 50 });
  return page.evaluate(() => ({ phase: window.wobblebusState.phase, code: window.wobblebusState.code, error: window.wobblebusState.error }));
}

// ---- 1. first drawn frame -------------------------------------------------------------------
async function firstFrameOnce(browser, server, { slow }) {
  const { context, page, cdp, errors } = await probedPage(browser, TABLET);
  try {
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
    if (slow) {
      await cdp.send('Network.emulateNetworkConditions', {
        offline: false, latency: 60, downloadThroughput: (20e6 / 8), uploadThroughput: (20e6 / 8),
      });
    }
    const before = server.log.length;
    await page.goto(`${server.url}?lang=en`, { waitUntil: 'commit', timeout: 60000 });
    const end = await waitPhase(page, ['running', 'failed', 'ended'], 60);
    if (end.phase !== 'running') throw new Error(`the page is ${end.phase}: ${JSON.stringify(end.error)} ${errors.slice(0, 3).join(' | ')}`);
    const times = await page.evaluate(() => {
      const b = window.__wobblebusBench;
      const ends = performance.getEntriesByType('resource').filter((r) => /wobblebus\.(js|wasm|data)$/.test(r.name)).map((r) => r.responseEnd);
      return { first: b.firstFrame, runtime: b.runtimeAt, files: ends.length ? Math.max(...ends) : null };
    });
    const sent = server.log.slice(before);
    return {
      seconds: times.first / 1000,
      filesIn: times.files === null ? null : times.files / 1000,
      mainAt: times.runtime === null ? null : times.runtime / 1000,
      bytes: sent.reduce((s, r) => s + r.bytes, 0),
      encodings: [...new Set(sent.filter((r) => r.bytes > 1000).map((r) => r.encoding))],
    };
  } finally {
    await context.close().catch(() => {});
  }
}

// From the site the service worker stored on a visit before, with the network cut: the start a
// tablet in the car makes. One context for all runs, so that the store stays.
async function firstFramesStored(browser, server, runs) {
  const { context, page, cdp, errors } = await probedPage(browser, TABLET);
  try {
    await page.goto(`${server.url}?lang=en`, { timeout: 60000 });
    await waitPhase(page, ['running'], 60);
    await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller, null, { timeout: 60000, polling: 100 });
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
    await context.setOffline(true);
    const out = [];
    for (let i = 0; i < runs; ++i) {
      progress(`first frame, stored site, network cut, run ${i + 1}/${runs}`);
      const before = server.log.length;
      await page.goto(`${server.url}?lang=en`, { waitUntil: 'commit', timeout: 60000 });
      const end = await waitPhase(page, ['running', 'failed', 'ended'], 60);
      if (end.phase !== 'running') throw new Error(`the page is ${end.phase}: ${JSON.stringify(end.error)} ${errors.slice(0, 3).join(' | ')}`);
      const first = await page.evaluate(() => window.__wobblebusBench.firstFrame);
      if (server.log.length !== before) throw new Error('the server was asked for files with the network cut');
      out.push(first / 1000);
    }
    return out;
  } finally {
    await context.close().catch(() => {});
  }
}

async function desktopStart(desktop, home, size, headless) {
  const args = ['--time-start', '--size', size, '--lang', 'en'];
  if (headless) args.push('--headless');
  const r = await runNative(desktop, args, { home, timeoutMs: 60000, children: open.children });
  const m = /start: ([\d.]+) s from launch/.exec(r.stdout);
  if (r.code !== 0 || !m) throw new Error(`desktop --time-start: exit ${r.code}: ${(r.stderr || r.stdout).trim().split('\n').pop()}`);
  return Number(m[1]);
}

async function sectionFirst(ctx) {
  const { chromium, opts, encoded } = ctx;
  const browser = await launchBrowser(chromium);
  const local = await startServer(opts.site, {});
  const slow = await startServer(opts.site, { compress: true, encoded });
  const res = { local: [], slow: [], desktopHeadless: [], desktopWindow: [] };
  try {
    for (let i = 0; i < opts.runs; ++i) {
      progress(`first frame, localhost, run ${i + 1}/${opts.runs}`);
      res.local.push(await firstFrameOnce(browser, local, { slow: false }));
    }
    for (let i = 0; i < opts.runs; ++i) {
      progress(`first frame, 20 Mbit/s 60 ms cold, run ${i + 1}/${opts.runs}`);
      res.slow.push(await firstFrameOnce(browser, slow, { slow: true }));
    }
    res.stored = await firstFramesStored(browser, local, opts.runs);
  } finally {
    await closeBrowser(browser);
    await stopServer(local);
    await stopServer(slow);
  }
  if (opts.desktop) {
    const home = nativeHome();
    try {
      for (let i = 0; i < opts.runs; ++i) {
        res.desktopHeadless.push(await desktopStart(opts.desktop, home, canvasSize(TABLET), true));
        res.desktopWindow.push(await desktopStart(opts.desktop, home, canvasSize(TABLET), false));
      }
    } finally {
      fs.rmSync(home, { recursive: true, force: true });
    }
  }
  const spread = (xs) => (xs.length ? `${f3(median(xs))} s (${f3(Math.min(...xs))}–${f3(Math.max(...xs))})` : '—');
  const localS = res.local.map((r) => r.seconds), slowS = res.slow.map((r) => r.seconds);
  say(`\n1. First drawn frame — navigation start → wobblebusState.phase 'running' (performance.now() at that moment); ` +
    `${TABLET.name}, canvas ${canvasSize(TABLET)}; median of ${opts.runs} (min–max)`);
  const rows = [
    ['browser, localhost (uncompressed)', spread(localS), mb(median(res.local.map((r) => r.bytes))),
      GOALS.firstLocal.text, verdict('first frame, localhost', median(localS), GOALS.firstLocal)],
    [`browser, 20 Mbit/s, 60 ms, cold cache (${res.slow[0]?.encodings.join('/') || '?'})`, spread(slowS),
      mb(median(res.slow.map((r) => r.bytes))), GOALS.firstSlow.text, verdict('first frame, 20 Mbit/s', median(slowS), GOALS.firstSlow)],
    ['browser, the stored site (service worker), network cut', spread(res.stored), '0', GOALS.firstLocal.text,
      verdict('first frame, stored site offline', median(res.stored), GOALS.firstLocal)],
  ];
  if (res.desktopHeadless.length) {
    rows.push([`desktop twin: --time-start --headless --size ${canvasSize(TABLET)}`, spread(res.desktopHeadless), '—', '—', '']);
    rows.push([`desktop: --time-start --size ${canvasSize(TABLET)}, a window on SDL's dummy video`, spread(res.desktopWindow), '—', '—', '']);
  }
  say(table(['run', 'first frame', 'bytes sent', 'goal', ''], rows));
  const parts = (runs) => `files in ${f3(median(runs.map((r) => r.filesIn)))} s, main() at ${f3(median(runs.map((r) => r.mainAt)))} s`;
  say(`  of which (medians): localhost ${parts(res.local)}; 20 Mbit/s ${parts(res.slow)}; the rest is the game's start up to its first frame`);
  if (!opts.desktop) say('  (no desktop binary: no twin)');
  return res;
}

// ---- 2. the site's size ------------------------------------------------------------------------
function compressSite(site) {
  const files = siteFiles(site);
  const encoded = {};
  const rows = [];
  for (const name of files) {
    const raw = fs.readFileSync(path.join(site, name));
    const g = gzip(raw), b = brotli(raw);
    encoded[name] = { gzip: g, br: b };
    rows.push({ name, raw: raw.length, gzip: g.length, br: b.length });
  }
  return { rows, encoded };
}

function sectionSize(ctx) {
  const { rows } = ctx.sizes;
  const total = { raw: 0, gzip: 0, br: 0 };
  for (const r of rows) for (const k of Object.keys(total)) total[k] += r[k];
  say(`\n2. The whole site as it travels — every file of ${path.relative(process.cwd(), ctx.opts.site) || '.'}, gzip -9 (node zlib) and brotli (quality 11)`);
  say(table(['file', 'raw', 'gzip -9', 'brotli'], [
    ...rows.map((r) => [r.name, kb(r.raw), kb(r.gzip), kb(r.br)]),
    ['total', mb(total.raw), mb(total.gzip), mb(total.br)],
  ]));
  say(table(['figure', 'value', 'goal', ''], [
    ['site, gzip -9', mb(total.gzip), GOALS.site.text, verdict('site size, gzip', total.gzip, GOALS.site)],
    ['site, brotli', mb(total.br), GOALS.site.text, verdict('site size, brotli', total.br, GOALS.site)],
  ]));
  return { rows, total };
}

// ---- 3. frame pacing in the real game, played by touch ------------------------------------------
function windowStats(data, [name, from, to]) {
  const raf = data.raf.filter((t) => t >= from && t <= to);
  const intervals = [];
  for (let i = 1; i < raf.length; ++i) intervals.push(raf[i] - raf[i - 1]);
  const iv = sortNum(intervals);
  const work = [];
  for (let i = 0; i < data.calls.length; i += 2) if (data.calls[i] >= from && data.calls[i] <= to) work.push(data.calls[i + 1]);
  const w = sortNum(work);
  const longest = data.longTasks.filter(([s, d]) => s < to && s + d > from).reduce((m, [, d]) => Math.max(m, d), 0);
  return {
    name, seconds: (to - from) / 1000, frames: raf.length, fps: raf.length > 1 ? (raf.length - 1) / ((raf[raf.length - 1] - raf[0]) / 1000) : null,
    p50: quantile(iv, 0.5), p95: quantile(iv, 0.95), max: iv.length ? iv[iv.length - 1] : null,
    longTask: longest || null, calls: w.length, workP50: quantile(w, 0.5), workP95: quantile(w, 0.95), workMean: mean(w),
  };
}

async function tourOnce(ctx, device, rate) {
  const { chromium, opts } = ctx;
  const label = `${device === TABLET ? 'tablet' : 'phone'}-x${rate}`;
  const browser = await launchBrowser(chromium);
  const server = await startServer(opts.site, {});
  try {
    const { context, page, cdp, errors } = await probedPage(browser, device, { trace: true });
    await page.goto(`${server.url}?lang=en`, { waitUntil: 'commit' });
    const end = await waitPhase(page, ['running', 'failed', 'ended'], 60);
    if (end.phase !== 'running') throw new Error(`the page is ${end.phase}: ${JSON.stringify(end.error)} ${errors.slice(0, 3).join(' | ')}`);
    if (rate !== 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate });
    const windows = await playTour(page, cdp, { shots: opts.out, label, log: progress });
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 }).catch(() => {});
    const data = await page.evaluate(() => {
      const b = window.__wobblebusBench;
      return { raf: b.raf, calls: b.calls, longTasks: b.longTasks, missing: b.longTasksMissing || null, memory: wasmMemory.buffer.byteLength };
    });
    await context.close().catch(() => {});
    return { device: device.name, rate, windows: windows.map((w) => windowStats(data, w)), memory: data.memory, longTasksMissing: data.missing };
  } finally {
    await closeBrowser(browser);
    await stopServer(server);
  }
}

async function sectionPacing(ctx) {
  const runs = [];
  for (const [which, rate] of ctx.opts.tours) {
    const device = which === 'tablet' ? TABLET : PHONE;
    progress(`tour: ${device.name}, CPU ${rate}×`);
    try {
      runs.push(await withTimeout(tourOnce(ctx, device, rate), 20 * 60, `the tour on the ${device.name}`));
    } catch (e) {
      runs.push({ device: device.name, rate, error: firstLine(e) });
    }
  }
  say(`\n3. Frame pacing in the real game played by touch — animation-frame intervals recorded in the page; ` +
    `long tasks by PerformanceObserver; work = time inside each call into the game's frame (wasm + its JS)`);
  for (const r of runs) {
    const goal = r.rate === 4;
    say(`\n  ${r.device}, CPU ${r.rate}×${goal ? '' : ' (for reference: no goal)'}`);
    if (r.error) {
      say(`  not measured: ${r.error}`);
      if (goal) for (const s of ['lobby', 'assembly', 'painting', 'celebration']) verdict(`pacing ${s}, ${r.device}`, null, GOALS.pacing);
      continue;
    }
    say(table(['screen', 'seconds', 'frames', 'fps', 'p50 ms', 'p95 ms', 'max ms', 'longest task ms', 'work p50', 'work p95', 'goal', ''],
      r.windows.map((w) => {
        const judged = goal && w.name !== 'title';
        return [w.name, f1(w.seconds), w.frames, f1(w.fps), f1(w.p50), f1(w.p95), f1(w.max), f1(w.longTask), f1(w.workP50), f1(w.workP95),
          judged ? GOALS.pacing.text : '—', judged ? verdict(`pacing ${w.name}, ${r.device}`, w.p95, GOALS.pacing) : ''];
      })));
    if (r.longTasksMissing) say(`  (no long-task entries: ${r.longTasksMissing})`);
  }
  return runs;
}

// ---- 4. peak memory over the demo ------------------------------------------------------------
async function sectionMemory(ctx, pacing) {
  const { chromium, opts } = ctx;
  const browser = await launchBrowser(chromium);
  const server = await startServer(opts.site, {});
  let web = null, desk = null, wall = null;
  try {
    progress('the demo in the browser (?script=demo)');
    const { page, errors } = await probedPage(browser, null);
    await page.goto(`${server.url}?script=demo&lang=en`, { waitUntil: 'commit' });
    const end = await waitPhase(page, ['ended', 'failed'], 900);
    if (end.phase !== 'ended' || end.code !== 0) {
      throw new Error(`the demo ${end.phase} with code ${end.code}: ${JSON.stringify(end.error)} ${errors.slice(-3).join(' | ')}`);
    }
    web = await page.evaluate(() => {
      if (typeof wasmMemory === 'object' && wasmMemory && wasmMemory.buffer) return { bytes: wasmMemory.buffer.byteLength, from: 'wasmMemory' };
      if (typeof HEAP8 === 'object' && HEAP8) return { bytes: HEAP8.buffer.byteLength, from: 'HEAP8' };
      return null;
    });
    wall = await page.evaluate(() => {
      const p = window.__wobblebusBench.phases;
      const at = (name) => (p.find((x) => x[0] === name) || [])[1];
      return (at('ended') - at('running')) / 1000;
    });
  } finally {
    await closeBrowser(browser);
    await stopServer(server);
  }
  if (opts.desktop) {
    const home = nativeHome();
    try {
      progress('the demo on the desktop (--demo)');
      const r = await runNative(opts.desktop, ['--demo', '--out', path.join(home, 'demo'), '--lang', 'en'], { home, timeoutMs: 600000, children: open.children });
      if (r.code === 0) desk = { rss: r.peakRss, wall: r.wall / 1000 };
    } finally {
      fs.rmSync(home, { recursive: true, force: true });
    }
  }
  say(`\n4. The wasm's peak memory — its Memory's buffer at the end of ?script=demo (it only grows); desktop: peak RSS (VmHWM) of --demo`);
  const rows = [['whole demo (1920×1080)', web ? `${mb(web.bytes)} (${web.from})` : '—', desk ? mb(desk.rss) : '—', GOALS.memory.text,
    verdict('peak wasm memory, demo', web?.bytes, GOALS.memory)]];
  for (const r of pacing || []) {
    if (r.error) continue;
    // The goal is the demo's; the real game at the device's pixels is shown against it too.
    const above = r.memory > GOALS.memory.max ? 'above the demo\'s goal' : '';
    rows.push([`real game, end of the tour, ${r.device}, CPU ${r.rate}×`, mb(r.memory), '—', '(demo only)', above]);
  }
  say(table(['run', 'browser', 'desktop twin', 'goal', ''], rows));
  if (wall !== null) say(`  (the demo took ${f1(wall)} s in the browser after load${desk ? `, ${f1(desk.wall)} s on the desktop` : ''})`);
  return { web, desk };
}

// ---- 5. frame work per screen, wasm against native ----------------------------------------------
// Each screen of bench_screens.json: from the first trace line matching `from` to the next one
// matching `to` after it.
const SEGMENTS = [
  ['title', { ev: 'show', path: 'Canvas/Intro' }, { ev: 'show', path: 'Canvas/MainLobby' }],
  ['lobby', { ev: 'show', path: 'Canvas/MainLobby' }, { ev: 'state', package: 'tuvak' }],
  ['games', { ev: 'show', path: 'Canvas/MainLobby/GameSelect' }, { ev: 'show', path: 'Canvas/ChangeManager' }],
  ['assembly', { ev: 'spawn', path: 'Canvas/ChangeManager/BGStrip/Garden/0' }, { ev: 'sound', id: 'Change_MakeHouse' }],
  ['celebration', { ev: 'show', path: 'ResultAni' }, { ev: 'hide', path: 'ResultAni' }],
  ['fill', { ev: 'show', path: 'Canvas/FillManager' }, { ev: 'sound', id: 'Fill_Result' }],
  ['painting', { ev: 'sound', id: 'Draw_Drawing', op: 'play' }, { ev: 'end' }],
];
const matches = (e, p) => Object.entries(p).every(([k, v]) => e[k] === v);

// lines: [{ e, at }] with `at` the work (ms) done when the line was written.
function segmentWork(lines) {
  const out = {};
  for (const [name, from, to] of SEGMENTS) {
    const a = lines.findIndex((l) => matches(l.e, from));
    const b = a < 0 ? -1 : lines.findIndex((l, i) => i > a && matches(l.e, to));
    if (b < 0) {
      out[name] = null;
      continue;
    }
    const frames = lines[b].e.f - lines[a].e.f;
    out[name] = { frames, ms: lines[b].at - lines[a].at, perFrame: frames > 0 ? (lines[b].at - lines[a].at) / frames : null };
  }
  return out;
}

// bench_screens.json in the page at 1920 x 1080; scriptArgs go to the game after the page's own.
async function browserScript(ctx, scriptArgs) {
  const { chromium, opts } = ctx;
  const browser = await launchBrowser(chromium);
  const server = await startServer(opts.site, {});
  try {
    const { page, errors } = await probedPage(browser, null, { scriptArgs });
    await page.goto(`${server.url}?script=bench_screens&size=1920x1080&lang=en`, { waitUntil: 'commit' });
    const end = await waitPhase(page, ['ended', 'failed'], 1200);
    if (end.phase !== 'ended' || end.code !== 0) {
      throw new Error(`bench_screens ${end.phase} with code ${end.code}${end.error ? ` ${JSON.stringify(end.error)}` : ''} ${errors.slice(-3).join(' | ')}` +
        ' (a site built before tests/web/scripts/bench_screens.json existed does not have it: run make web)');
    }
    return await page.evaluate(() => {
      const b = window.__wobblebusBench;
      const at = (name) => (b.phases.find((x) => x[0] === name) || [])[1];
      return { lines: b.events.map((x) => ({ e: x.e, at: x.w })), work: b.work, running: at('running'), ended: at('ended') };
    });
  } finally {
    await closeBrowser(browser);
    await stopServer(server);
  }
}

async function nativeScript(desktop, extra) {
  const home = nativeHome();
  try {
    const r = await runNative(desktop, ['--headless', '--script', SCREENS_SCRIPT, '--out', path.join(home, 'out'), '--lang', 'en', ...extra],
      { home, trace: true, timeoutMs: 900000, children: open.children });
    if (r.code !== 0) throw new Error(`desktop bench_screens ${extra.join(' ')}: exit ${r.code}: ${r.stderr.trim().split('\n').pop()}`);
    return { lines: r.lines.map((l) => ({ e: l.e, at: l.t })), wall: r.wall };
  } finally {
    fs.rmSync(home, { recursive: true, force: true });
  }
}

// The script's frames: from its first frame's first trace line to its end line.
function scriptSpan(lines) {
  const a = lines.find((l) => l.e.f >= 1), b = lines.find((l) => l.e.ev === 'end');
  return a && b ? { frames: b.e.f - a.e.f, ms: b.at - a.at } : null;
}

async function sectionWork(ctx) {
  const { opts } = ctx;
  const DRAW = ['--redraw', 'every'];
  progress('bench_screens in the browser, --redraw every (a few minutes: one drawn frame per animation frame at most)');
  const webDrawn = await browserScript(ctx, DRAW);
  progress('bench_screens in the browser, as the page runs it');
  const webPlain = await browserScript(ctx, []);
  let natDrawn = null;
  const natPlain = [];
  if (opts.desktop) {
    progress('bench_screens on the desktop, --redraw every');
    natDrawn = await nativeScript(opts.desktop, ['--size', '1920x1080', ...DRAW]);
    for (let i = 0; i < 3; ++i) natPlain.push(await nativeScript(opts.desktop, ['--size', '1920x1080']));
  }
  const w = segmentWork(webDrawn.lines), n = natDrawn ? segmentWork(natDrawn.lines) : {};
  say(`\n5. Frame work per screen, wasm against native — tests/web/scripts/bench_screens.json played headless at 1920×1080 by both ` +
    `with --redraw every (every frame draws what changed, as in a window; the probe adds it to the page's arguments). ` +
    `wasm: time inside the page's frame calls up to each trace line; native: the time each trace line arrived through a named pipe`);
  const ratio = (a, b) => (a && b ? `${f2(a / b)}×` : '—');
  const rows = SEGMENTS.map(([name]) => [name, w[name]?.frames ?? '—', f2(w[name]?.perFrame), f2(n[name]?.perFrame),
    ratio(w[name]?.perFrame, n[name]?.perFrame)]);
  const ws = scriptSpan(webDrawn.lines), ns = natDrawn ? scriptSpan(natDrawn.lines) : null;
  rows.push(['whole script', ws?.frames ?? '—', f2(ws && ws.ms / ws.frames), f2(ns && ns.ms / ns.frames), ratio(ws && ws.ms / ws.frames, ns && ns.ms / ns.frames)]);
  say(table(['screen', 'frames', 'wasm ms/frame', 'native ms/frame', 'wasm/native'], rows));
  // As the page plays a script (frames drawn only for screenshots): whole runs, timed.
  const wp = scriptSpan(webPlain.lines);
  const np = natPlain.map((r) => scriptSpan(r.lines)).filter(Boolean);
  const npMs = np.length ? median(np.map((x) => x.ms)) : null;
  say(`  as the page plays it (headless frames drawn only when read, i.e. update work alone): browser ` +
    `${f2((webPlain.ended - webPlain.running) / 1000)} s from load to the end (${f3(wp && wp.ms / 1000)} s of it inside frame calls) ` +
    `for ${wp?.frames ?? '—'} frames; desktop ${f3(npMs && npMs / 1000)} s (median of ${np.length}); wasm/native ${ratio(wp?.ms, npMs)}`);
  return { drawn: { web: w, native: n, webSpan: ws, nativeSpan: ns }, plain: { web: wp, webAfterLoad: (webPlain.ended - webPlain.running) / 1000, native: np } };
}

function withTimeout(promise, seconds, what) {
  let timer;
  return Promise.race([
    promise.finally(() => clearTimeout(timer)),
    new Promise((_, reject) => { timer = setTimeout(() => reject(new Error(`${what} took longer than ${seconds} s`)), seconds * 1000); }),
  ]);
}

// ---- main --------------------------------------------------------------------------------------
async function main() {
  let opts;
  try {
    opts = parseArgs(process.argv.slice(2));
  } catch (e) {
    process.stderr.write(`bench-web: ${e.message}\n`);
    return 2;
  }
  if (opts.help) {
    process.stdout.write(fs.readFileSync(fileURLToPath(import.meta.url), 'utf8').split('\n').slice(1)
      .filter((l, i, all) => all.slice(0, i + 1).every((x) => x.startsWith('//'))).map((l) => l.replace(/^\/\/ ?/, '')).join('\n') + '\n');
    return 0;
  }
  for (const f of ['index.html', 'wobblebus.js', 'wobblebus.wasm', 'wobblebus.data']) {
    if (!fs.existsSync(path.join(opts.site, f))) {
      process.stderr.write(`bench-web: ${opts.site} has no ${f}: build the site first (make web)\n`);
      return 2;
    }
  }
  if (opts.desktop && !fs.existsSync(opts.desktop)) {
    process.stderr.write(`bench-web: no desktop build at ${opts.desktop} (make game): its twins are left out\n`);
    opts.desktop = null;
  }
  fs.mkdirSync(opts.out, { recursive: true });
  const { chromium } = loadPlaywright();
  const version = await (async () => {
    const b = await launchBrowser(chromium);
    const v = b.version();
    await closeBrowser(b);
    return v;
  })();
  const load = os.loadavg().map((x) => x.toFixed(1)).join(' ');
  say(`Wobblebus in the browser — speed and size (${new Date().toISOString()})`);
  say(`Chromium ${version} headless (${FLAGS.join(' ')}${process.getuid?.() === 0 ? ' --no-sandbox' : ''}); ` +
    `${os.cpus().length} cores, load ${load} at the start — the machine may be shared with other work, which moves every timing`);
  const built = (f) => fs.statSync(f).mtime.toISOString().replace(/\.\d+Z$/, 'Z');
  say(`site ${opts.site} (built ${built(path.join(opts.site, 'wobblebus.wasm'))}); ` +
    `desktop ${opts.desktop ? `${opts.desktop} (built ${built(opts.desktop)})` : '(none)'}; 1 MB = 10^6 bytes`);

  const ctx = { chromium, opts, encoded: null, sizes: null };
  const results = { when: new Date().toISOString(), chromium: version, loadAtStart: os.loadavg() };
  const failures = [];
  const section = async (name, fn, seconds) => {
    if (!opts.only.has(name)) return undefined;
    try {
      return await withTimeout(Promise.resolve().then(fn), seconds, `section ${name}`);
    } catch (e) {
      failures.push(name);
      say(`\n[${name}] not measured: ${firstLine(e)}`);
      await closeEverything();
      return undefined;
    }
  };
  if (opts.only.has('size') || opts.only.has('first')) {
    progress('compressing the site (gzip -9, brotli 11)');
    ctx.sizes = compressSite(opts.site);
    ctx.encoded = ctx.sizes.encoded;
  }
  results.first = await section('first', () => sectionFirst(ctx), 900);
  results.size = await section('size', () => sectionSize(ctx), 300);
  results.pacing = await section('pacing', () => sectionPacing(ctx), 3600);
  results.memory = await section('memory', () => sectionMemory(ctx, results.pacing), 1800);
  results.work = await section('work', () => sectionWork(ctx), 2400);

  const ok = verdicts.filter(([, v]) => v === 'ok').length;
  const over = verdicts.filter(([, v]) => v === 'over');
  const na = verdicts.filter(([, v]) => v === 'n/a');
  say(`\nGoals: ${ok} ok, ${over.length} over, ${na.length} not measured` +
    (over.length ? ` — over: ${over.map(([n]) => n).join('; ')}` : '') +
    (na.length ? ` — not measured: ${na.map(([n]) => n).join('; ')}` : ''));
  results.verdicts = verdicts;
  if (exiting) return 130;
  fs.writeFileSync(path.join(opts.out, 'bench.json'), JSON.stringify(results, (k, v) => (k === 'encoded' ? undefined : v), 1));
  say(`Figures in ${path.join(opts.out, 'bench.json')}; the tour's screenshots beside it.`);
  return failures.length ? 1 : 0;
}

// A stray rejection (a browser call cut off by a close) is reported, never the end of the run.
process.on('unhandledRejection', (e) => {
  process.stderr.write(`bench-web: unhandled: ${e?.message || e}\n`);
});

for (const signal of ['SIGINT', 'SIGTERM']) {
  process.on(signal, async () => {
    if (exiting) return;
    exiting = true;
    process.stderr.write(`bench-web: ${signal}, closing the browser and the server\n`);
    await closeEverything();
    process.exit(130);
  });
}

main()
  .then(async (code) => {
    await closeEverything();
    process.exit(code);
  })
  .catch(async (e) => {
    process.stderr.write(`bench-web: ${e.stack || e}\n`);
    await closeEverything();
    process.exit(1);
  });
