// Serves the web build's page on 127.0.0.1 with the headers it needs: cross-origin isolation
// (COOP/COEP, so that the browser allows its threads' shared memory), the wasm type, and no
// caching of a build that changes under it.
//   node web/serve.mjs FOLDER [PORT]     PORT 0 picks a free one; the address goes to stdout
import { createServer } from 'node:http';
import { createReadStream, statSync } from 'node:fs';
import { extname, join, normalize, resolve, sep } from 'node:path';

const root = resolve(process.argv[2] || '.');
const port = Number(process.argv[3] || 8035);
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.json': 'application/json',
};
const page = 'gem-mosaic.html';

const server = createServer((req, res) => {
  let path;
  try {
    path = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
  } catch {
    res.writeHead(400).end();
    return;
  }
  if (path === '/') path = '/' + page;
  // Only files inside the folder: a path that climbs out of it is not found.
  const file = normalize(join(root, path));
  let info;
  if (!(file === root || file.startsWith(root + sep)) || !(info = statSync(file, { throwIfNoEntry: false })) ||
      !info.isFile()) {
    res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
    return;
  }
  res.writeHead(200, {
    'Content-Type': types[extname(file)] || 'application/octet-stream',
    'Content-Length': info.size,
    'Cross-Origin-Opener-Policy': 'same-origin',
    'Cross-Origin-Embedder-Policy': 'require-corp',
    'Cross-Origin-Resource-Policy': 'same-origin',
    'Cache-Control': 'no-cache',
  });
  if (req.method === 'HEAD') res.end();
  else createReadStream(file).pipe(res);
});
server.listen(port, '127.0.0.1', () => {
  console.log(`http://127.0.0.1:${server.address().port}/`);
});
