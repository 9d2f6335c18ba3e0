// The drop-in and <prz-view> in WebKit (webkit2gtk's MiniBrowser through
// WebKitWebDriver, WebDriver classic over plain HTTP, on an Xvfb display of
// the test's own), pages from 127.0.0.1: the demo page shows both documents
// with the converter's text in their text layers, and the pages under a
// Content-Security-Policy do as in the other browsers.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { serve } from './server.mjs';
import { converter, samples, sourceDir, webDir } from './support.mjs';

const DRIVER = process.env.WEBKIT_DRIVER ?? '/usr/bin/WebKitWebDriver';
const BROWSER = process.env.WEBKIT_BROWSER ?? '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const pagesDir = join(sourceDir, 'tests/web/pages');
const converted = (name) => execFileSync(converter, ['--to-utf8'], { input: samples.find((s) => s.name === name).bytes }).toString();

const freePort = () => new Promise((resolve) => {
    const probe = createServer().listen(0, '127.0.0.1', () => {
        const { port } = probe.address();
        probe.close(() => resolve(port));
    });
});

// A process that prints a line on its standard output, or fails.
function started(command, args, env) {
    const child = spawn(command, args, { env: { ...process.env, ...env }, stdio: ['ignore', 'pipe', 'ignore'] });
    return new Promise((resolve, reject) => {
        child.stdout.once('data', (line) => resolve({ child, line: line.toString().trim() }));
        child.once('exit', (code) => reject(new Error(`${command} ended (${code})`)));
    });
}

let server, display, driver, base, session;
async function call(method, path, body) {
    const response = await fetch(`${base}${path}`, {
        method, headers: { 'content-type': 'application/json' }, body: body && JSON.stringify(body),
    });
    const { value } = await response.json();
    if (!response.ok) throw new Error(`${method} ${path}: ${value?.message ?? response.status}`);
    return value;
}
// Runs `script` (a function's source, called with `args`) in the page and
// answers what its promise settles to.
const run = (script, ...args) => call('POST', `/session/${session}/execute/async`, {
    script: `const done = arguments[arguments.length - 1]; Promise.resolve((${script})(...arguments)).then(done, (e) => done('threw: ' + e));`,
    args,
});
const open = async (path) => {
    await call('POST', `/session/${session}/url`, { url: `${server.url}/${path}` });
    return run(async () => {
        while (!customElements.get('prz-view')) await new Promise((resolve) => setTimeout(resolve, 20));
        return Promise.all([...document.querySelectorAll('prz-view')].map((v) => v.ready.then(() => 'ok', (e) => e.message)));
    });
};

before(async () => {
    const headers = { 'content-security-policy': "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'" };
    server = await serve([webDir, join(sourceDir, 'samples'), pagesDir], {
        '/csp-no-wasm.html': (request, response) => {
            response.writeHead(200, { 'content-type': 'text/html; charset=utf-8', 'content-security-policy': "script-src 'self'" });
            response.end(readFileSync(join(pagesDir, 'csp.html')));
        },
    }, { '/csp.html': headers });
    display = await started('Xvfb', ['-displayfd', '1', '-screen', '0', '1024x768x24', '-nolisten', 'tcp']);
    const port = await freePort();
    driver = spawn(DRIVER, [`--port=${port}`], { env: { ...process.env, DISPLAY: `:${display.line}` }, stdio: 'ignore' });
    base = `http://127.0.0.1:${port}`;
    for (let i = 0; i < 100 && !session; ++i) {
        try {
            ({ sessionId: session } = await call('POST', '/session', {
                capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: BROWSER, args: ['--automation'] } } },
            }));
        } catch {
            await new Promise((resolve) => setTimeout(resolve, 100));  // the driver is starting
        }
    }
    assert.ok(session, 'a WebKit session');
});
after(async () => {
    if (session) await call('DELETE', `/session/${session}`).catch(() => {});
    driver?.kill();
    display?.child.kill();
    await server?.close();
});

test('the demo page\'s embeds show, their text layers holding the converter\'s text', async () => {
    assert.deepEqual(await open('demo.html'), ['ok', 'ok']);
    const texts = await run(() => Promise.all([...document.querySelectorAll('prz-view')].map(async (v) => {
        await v.textReady;
        return [v.text, v.shadowRoot.querySelector('.prz-layer').textContent, v.offsetWidth];
    })));
    assert.deepEqual(texts, [[converted('prose.prz'), converted('prose.prz'), 640], [converted('long.prz'), converted('long.prz'), 640]]);
});

test('under a strict policy the view draws; without \'wasm-unsafe-eval\' it shows plain text with a note', async () => {
    assert.deepEqual(await open('csp.html'), ['ok']);
    assert.equal(await run(() => document.querySelector('prz-view').shadowRoot.querySelector('canvas').width), 400);
    assert.deepEqual(await open('csp-no-wasm.html'), ['ok']);
    const shown = await run(() => {
        const view = document.querySelector('prz-view');
        return [view.shadowRoot.querySelector('.prz-layer').textContent, view.warnings.length];
    });
    assert.deepEqual(shown, [converted('poem.prz'), 1]);
});
