// The drop-in and <prz-view> in WebKit (webkit2gtk's MiniBrowser through
// WebKitWebDriver, WebDriver classic over plain HTTP, on an Xvfb display of
// the test's own), pages from 127.0.0.1: the demo page shows both documents
// with text layers that copy as the converter's text, and the pages under a
// Content-Security-Policy do as in the other browsers.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { launchWebKit } from './browser.mjs';
import { serve } from './server.mjs';
import { converted as convertedBytes, samples, sourceDir, webDir } from './support.mjs';

const pagesDir = join(sourceDir, 'tests/web/pages');
const converted = (name) => convertedBytes(samples.find((s) => s.name === name).bytes);

let server, webkit;
const run = (script, ...args) => webkit.run(script, ...args);
const open = async (path) => {
    await webkit.goto(`${server.url}/${path}`);
    await webkit.waitFor(() => customElements.get('prz-view') !== undefined);
    return run(() =>
        Promise.all(
            [...document.querySelectorAll('prz-view')].map((v) =>
                v.ready.then(
                    () => 'ok',
                    (e) => e.message,
                ),
            ),
        ),
    );
};

before(async () => {
    const headers = { 'content-security-policy': "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'" };
    server = await serve(
        [webDir, join(sourceDir, 'samples'), pagesDir],
        {
            '/csp-no-wasm.html': (request, response) => {
                response.writeHead(200, {
                    'content-type': 'text/html; charset=utf-8',
                    'content-security-policy': "script-src 'self'",
                });
                response.end(readFileSync(join(pagesDir, 'csp.html')));
            },
        },
        { '/csp.html': headers },
    );
    webkit = await launchWebKit();
});
after(async () => {
    await webkit?.close();
    await server?.close();
});

test("the demo page's embeds show, their text layers copying as the converter's text", async () => {
    assert.deepEqual(await open('demo.html'), ['ok', 'ok']);
    const texts = await run(() =>
        Promise.all(
            [...document.querySelectorAll('prz-view')].map(async (v) => {
                await v.textReady;
                getSelection().selectAllChildren(v.shadowRoot.querySelector('.prz-layer'));
                const copy = new ClipboardEvent('copy', { clipboardData: new DataTransfer(), cancelable: true });
                document.dispatchEvent(copy);
                return [v.text, copy.clipboardData.getData('text/plain'), v.offsetWidth];
            }),
        ),
    );
    assert.deepEqual(texts, [
        [converted('prose.prz'), converted('prose.prz'), 640],
        [converted('long.prz'), converted('long.prz'), 640],
    ]);
});

test("under a strict policy the view draws; without 'wasm-unsafe-eval' it shows plain text with a note", async () => {
    assert.deepEqual(await open('csp.html'), ['ok']);
    assert.equal(await run(() => document.querySelector('prz-view').shadowRoot.querySelector('canvas').width), 400);
    assert.deepEqual(await open('csp-no-wasm.html'), ['ok']);
    const shown = await run(() => {
        const view = document.querySelector('prz-view');
        return [view.shadowRoot.querySelector('.prz-layer').textContent, view.warnings.length];
    });
    assert.deepEqual(shown, [converted('poem.prz'), 1]);
});
