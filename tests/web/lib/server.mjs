// A static server for the built site on 127.0.0.1 (a random port), with the MIME types a
// browser insists on, and two ways to break a load on purpose: a file answered with 404, or a
// file cut short.
import http from 'node:http';
import fs from 'node:fs/promises';
import path from 'node:path';

export const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.webmanifest': 'application/manifest+json',
};

// options.hide: names (relative to the site) answered with 404 (the returned `hidden` set, which
// a test may change while the server runs); options.truncate: name -> byte count kept. Only
// files under root are served; anything else is 404.
export async function serveSite(root, options = {}) {
  const base = path.resolve(root);
  const hidden = new Set(options.hide || []);
  const truncate = options.truncate || {};
  const requests = [];

  const server = http.createServer(async (req, res) => {
    let name;
    try {
      const url = new URL(req.url, 'http://127.0.0.1');
      name = decodeURIComponent(url.pathname).replace(/^\/+/, '') || 'index.html';
    } catch {
      res.writeHead(400).end();
      return;
    }
    requests.push(name);
    const file = path.resolve(base, name);
    if (!file.startsWith(base + path.sep) || hidden.has(name)) {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
      return;
    }
    let body;
    try {
      body = await fs.readFile(file);
    } catch {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
      return;
    }
    if (name in truncate) body = body.subarray(0, truncate[name]);
    res.writeHead(200, {
      'Content-Type': TYPES[path.extname(name)] || 'application/octet-stream',
      'Content-Length': body.length,
      'Cache-Control': 'no-store',
    });
    res.end(req.method === 'HEAD' ? undefined : body);
  });

  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}/`,
    requests,
    hidden,
    close: () => new Promise((resolve) => {
      server.closeAllConnections?.();
      server.close(() => resolve());
    }),
  };
}
