#!/usr/bin/env node
// The browser tests: node tests/web/run.mjs SITE_DIR. Runs every tests/web/*.test.mjs with node's
// own test runner, several files at once (each drives its own Chromium), and exits non-zero when
// any test fails.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const site = process.argv[2];
if (!site) {
  console.error('usage: node tests/web/run.mjs SITE_DIR (the folder make web fills, e.g. build-web/site)');
  process.exit(2);
}
const siteDir = path.resolve(site);
for (const file of ['index.html', 'page.js', 'wobblebus.js', 'wobblebus.wasm', 'wobblebus.data']) {
  if (!fs.existsSync(path.join(siteDir, file))) {
    console.error(`run.mjs: ${path.join(siteDir, file)} is missing: build the site first (make web)`);
    process.exit(2);
  }
}
if (!fs.existsSync(path.join(here, 'node_modules', 'playwright-core'))) {
  console.error('run.mjs: playwright-core is not installed: cd tests/web && npm ci');
  process.exit(2);
}

const only = process.argv.slice(3);
// The long ones start first, so that the short ones run beside them rather than after.
const LONG = ['touch-play.test.mjs', 'demo-parity.test.mjs'];
const rank = (f) => (LONG.includes(f) ? LONG.indexOf(f) : LONG.length);
const files = fs.readdirSync(here).filter((f) => f.endsWith('.test.mjs') && (!only.length || only.some((o) => f.includes(o))))
  .sort((a, b) => rank(a) - rank(b) || a.localeCompare(b))
  .map((f) => path.join(here, f));
// Each file drives its own Chromium, one at a time: side by side they starved the touch play.
const concurrency = process.env.WOBBLEBUS_WEB_JOBS || '1';
const started = Date.now();
const child = spawn(process.execPath, ['--test', `--test-concurrency=${concurrency}`, ...files], {
  stdio: 'inherit',
  env: { ...process.env, WOBBLEBUS_SITE: siteDir },
});
child.on('exit', (code, signal) => {
  console.log(`browser tests: ${((Date.now() - started) / 1000).toFixed(0)} s`);
  process.exit(signal ? 1 : code);
});
