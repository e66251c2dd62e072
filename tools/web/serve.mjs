// A tiny static server for the page: the folder given, on 127.0.0.1, with the content types a
// browser needs (application/wasm above all, for streaming compilation), the brotli copy of a file
// when there is one and the browser takes it, and an ETag so that a browser asking again (the
// service worker's install right after a first visit) is answered "not modified". Usage:
//   node tools/web/serve.mjs DIR [PORT]    (PORT 0 or absent: any free port)
// It prints the address on its first line once it listens. With MM_SERVE_LOG=FILE it appends a
// line per response: path, status and the bytes of its body.
import { createServer } from "node:http";
import { appendFileSync } from "node:fs";
import { readFile, stat } from "node:fs/promises";
import { extname, join, normalize, resolve, sep } from "node:path";

const root = resolve(process.argv[2] ?? ".");
const port = Number(process.argv[3] ?? 0);
const log = process.env.MM_SERVE_LOG;
const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
  ".png": "image/png",
  ".svg": "image/svg+xml",
};

async function fileOf(path) {
  try {
    const s = await stat(path);
    return s.isFile() ? s : null;
  } catch {
    return null;
  }
}

const server = createServer(async (request, response) => {
  let path = decodeURIComponent(new URL(request.url, "http://x").pathname);
  if (path.endsWith("/")) path += "index.html";
  const file = normalize(join(root, path));
  const done = (status, bytes) => log && appendFileSync(log, `${path} ${status} ${bytes}\n`);
  // Nothing outside the folder is served.
  if (file !== root && !file.startsWith(root + sep)) {
    response.writeHead(403).end();
    done(403, 0);
    return;
  }
  const plain = await fileOf(file);
  if (!plain) {
    response.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
    done(404, 10);
    return;
  }
  const brotli = /\bbr\b/.test(request.headers["accept-encoding"] ?? "") ? await fileOf(file + ".br") : null;
  const sent = brotli ? file + ".br" : file;
  const s = brotli ?? plain;
  const etag = `"${s.size.toString(16)}-${Math.floor(s.mtimeMs).toString(16)}${brotli ? "-br" : ""}"`;
  const headers = { "Content-Type": types[extname(file)] ?? "application/octet-stream", "Cache-Control": "no-cache", ETag: etag, Vary: "Accept-Encoding" };
  if (brotli) headers["Content-Encoding"] = "br";
  if (request.headers["if-none-match"] === etag) {
    response.writeHead(304, headers).end();
    done(304, 0);
    return;
  }
  const body = await readFile(sent);
  response.writeHead(200, headers);
  response.end(request.method === "HEAD" ? undefined : body);
  done(200, body.length);
});
server.listen(port, "127.0.0.1", () => {
  console.log(`http://127.0.0.1:${server.address().port}/`);
});
