// Debian's Chromium, headless, with a fresh profile each time; never a downloaded browser.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { chromium } from 'playwright-core';

function chromiumPath() {
  if (process.env.WOBBLEBUS_CHROMIUM) return process.env.WOBBLEBUS_CHROMIUM;
  if (fs.existsSync('/usr/bin/chromium')) return '/usr/bin/chromium';
  try {
    return execFileSync('which', ['chromium'], { encoding: 'utf8' }).trim();
  } catch {
    throw new Error('no Chromium: install Debian\'s chromium package (/usr/bin/chromium)');
  }
}

const ARGS = [
  '--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync',
  // Pages of several concurrent tests share the machine: none may be slowed as if hidden.
  '--disable-background-timer-throttling', '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows',
];

// A persistent context on its own temporary profile: one browser per call, so that settings
// kept in IndexedDB by one test never reach another. contextOptions as for newContext
// (viewport, deviceScaleFactor, isMobile, hasTouch, locale).
export async function launch(contextOptions = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'wobblebus-chromium-'));
  const args = [...ARGS];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(),
    headless: true,
    args,
    acceptDownloads: true,
    viewport: { width: 1280, height: 720 },
    ...contextOptions,
  });
  return {
    context,
    async close() {
      await context.close().catch(() => {});
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Every console line of the page, in order, as Playwright saw it (not through an evaluate, which
// would count as a user gesture).
export function collectConsole(page) {
  const lines = [];
  page.on('console', (msg) => lines.push({ type: msg.type(), text: msg.text() }));
  page.on('pageerror', (err) => lines.push({ type: 'pageerror', text: String(err) }));
  return lines;
}

export async function waitFor(predicate, { timeout = 30000, interval = 100, what = 'a condition' } = {}) {
  const until = Date.now() + timeout;
  for (;;) {
    const value = await predicate();
    if (value) return value;
    if (Date.now() > until) throw new Error(`timed out after ${timeout} ms waiting for ${what}`);
    await new Promise((r) => setTimeout(r, interval));
  }
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
