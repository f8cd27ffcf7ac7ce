// The game's page as the tests drive it: where the site is, opening it with an address,
// waiting for a scripted run to end and reading what it wrote into the game's /out.
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { collectConsole, waitFor } from './browser.mjs';

export const REPO = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');

export function siteDir() {
  const dir = process.env.WOBBLEBUS_SITE;
  if (!dir) throw new Error('WOBBLEBUS_SITE is not set: run the browser tests through tests/web/run.mjs SITE');
  return path.resolve(REPO, dir);
}

export async function openGame(context, url, query = '') {
  const page = await context.newPage();
  const log = collectConsole(page);
  await page.goto(url + (query ? '?' + query : ''));
  return { page, log };
}

export function gameState(page) {
  return page.evaluate(() => {
    const s = window.wobblebusState;
    return s ? { phase: s.phase, ended: s.ended, code: s.code, error: s.error } : null;
  });
}

export async function waitForPhase(page, phases, timeout = 30000) {
  const wanted = [].concat(phases);
  return waitFor(async () => {
    const s = await gameState(page);
    return s && wanted.includes(s.phase) ? s : null;
  }, { timeout, what: `the page's phase to be ${wanted.join(' or ')}` });
}

// A scripted run to its end; its exit code.
export async function waitForEnd(page, timeout = 120000) {
  const s = await waitFor(async () => {
    const st = await gameState(page);
    return st && (st.ended || st.phase === 'failed') ? st : null;
  }, { timeout, interval: 250, what: 'the scripted run to end' });
  if (s.phase === 'failed') throw new Error(`the page failed: ${JSON.stringify(s.error)}`);
  return s.code;
}

// Every file under /out of the game's file system: relative path -> Buffer.
export async function readOut(page, dir = '/out') {
  const files = await page.evaluate((root) => {
    const fs = window.Module && window.Module.FS;
    if (!fs) throw new Error('the page has no Module.FS');
    const out = {};
    const walk = (d) => {
      for (const name of fs.readdir(d)) {
        if (name === '.' || name === '..') continue;
        const p = d + '/' + name;
        if (fs.isDir(fs.stat(p).mode)) {
          walk(p);
          continue;
        }
        const bytes = fs.readFile(p);
        let s = '';
        for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        out[p.slice(root.length + 1)] = btoa(s);
      }
    };
    walk(root);
    return out;
  }, dir);
  return Object.fromEntries(Object.entries(files).map(([k, v]) => [k, Buffer.from(v, 'base64')]));
}
