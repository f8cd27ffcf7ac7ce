// The built site on 127.0.0.1 for the benchmark: the MIME types a browser insists on, and, when
// asked, each file compressed as a static host would send it (brotli or gzip, whichever the
// browser accepts). Bodies are compressed once at start so the server's own work never shows in
// a load time.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

// The same MIME types as the browser tests' server.
import { TYPES } from '../../tests/web/lib/server.mjs';


// Every regular file under root, as paths relative to it with forward slashes.
export function siteFiles(root) {
  const out = [];
  const walk = (dir) => {
    for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
      const full = path.join(dir, entry.name);
      if (entry.isDirectory()) walk(full);
      else if (entry.isFile()) out.push(path.relative(root, full).split(path.sep).join('/'));
    }
  };
  walk(root);
  return out.sort();
}

export const gzip = (body) => zlib.gzipSync(body, { level: 9 });
export const brotli = (body) =>
  zlib.brotliCompressSync(body, {
    params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: body.length,
      [zlib.constants.BROTLI_PARAM_MODE]: zlib.constants.BROTLI_MODE_GENERIC,
    },
  });

// options.compress: serve brotli or gzip bodies to a browser that accepts them;
// options.encoded: { name: { gzip, br } } bodies already made (the size table makes them too).
export async function serveSite(root, options = {}) {
  const base = path.resolve(root);
  const files = new Map();
  for (const name of siteFiles(base)) {
    const raw = fs.readFileSync(path.join(base, name));
    const entry = { raw };
    if (options.compress) {
      const made = options.encoded?.[name];
      entry.gzip = made?.gzip ?? gzip(raw);
      entry.br = made?.br ?? brotli(raw);
    }
    files.set(name, entry);
  }
  const log = [];

  const server = http.createServer((req, res) => {
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname).replace(/^\/+/, '') || 'index.html';
    } catch {
      res.writeHead(400).end();
      return;
    }
    // Only the files read at start: no path from a request reaches the disk.
    const entry = files.get(name);
    if (!entry || (req.method !== 'GET' && req.method !== 'HEAD')) {
      log.push({ name, status: 404, bytes: 0, encoding: 'identity' });
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
      return;
    }
    const accepts = String(req.headers['accept-encoding'] || '');
    let encoding = 'identity';
    let body = entry.raw;
    if (options.compress && /\bbr\b/.test(accepts)) {
      encoding = 'br';
      body = entry.br;
    } else if (options.compress && /\bgzip\b/.test(accepts)) {
      encoding = 'gzip';
      body = entry.gzip;
    }
    const headers = {
      'Content-Type': TYPES[path.extname(name)] || 'application/octet-stream',
      'Content-Length': body.length,
      'Cache-Control': 'no-cache',
      Vary: 'Accept-Encoding',
    };
    if (encoding !== 'identity') headers['Content-Encoding'] = encoding;
    log.push({ name, status: 200, bytes: body.length, encoding });
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
  });

  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}/`,
    log,
    close: () =>
      new Promise((resolve) => {
        server.closeAllConnections?.();
        server.close(() => resolve());
      }),
  };
}
