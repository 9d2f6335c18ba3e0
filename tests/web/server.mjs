// A static file server on 127.0.0.1 for the browser tests, the demo picture
// and the benchmark: each path is looked up in the given folders in turn
// (the built viewer, then the samples, then the tests' own pages).
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';

const TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.css': 'text/css',
    '.js': 'text/javascript',
    '.mjs': 'text/javascript',
    '.wasm': 'application/wasm',
    '.woff2': 'font/woff2',
    '.prz': 'plugin/prz',
    '.txt': 'text/plain; charset=utf-8',
};

// Serves `folders` until close(); resolves to { url, close, requests }, where
// `requests` counts what was asked for by path. A path's handler in
// `routes` ({ '/path': (request, response) => ... }) comes first; `headers`
// ({ '/path': { name: value } }) go with that file's answer, those under
// '*' with every file's.
export function serve(folders, routes = {}, headers = {}) {
    const requests = new Map();
    const server = createServer(async (request, response) => {
        const path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
        requests.set(path, (requests.get(path) ?? 0) + 1);
        if (routes[path]) return routes[path](request, response);
        const relative = normalize(path).replace(/^(\.\.[/\\])+/, '');
        for (const folder of folders) {
            try {
                const body = await readFile(join(folder, relative));
                response.writeHead(200, {
                    'content-type': TYPES[extname(relative)] ?? 'application/octet-stream',
                    ...headers['*'],
                    ...headers[path],
                });
                return response.end(body);
            } catch {
                // not in this folder
            }
        }
        response.writeHead(404, { 'content-type': 'text/plain' });
        response.end('not found');
    });
    return new Promise((resolve) => {
        server.listen(0, '127.0.0.1', () => {
            const { port } = server.address();
            resolve({
                url: `http://127.0.0.1:${port}`,
                requests,
                close: () => new Promise((done) => server.close(done)),
            });
        });
    });
}
