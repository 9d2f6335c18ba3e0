// What a site owner is told when a page keeps the viewer from its script,
// its engine or its faces (in the console, naming the fix) and what the
// reader sees (the document as plain text with a note, or a plain message
// where the document would be); and the viewer
// served from another origin with CORS, through its loader. Debian's
// chromium, pages from 127.0.0.1.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { launch, newPage } from './browser.mjs';
import { serve } from './server.mjs';
import { converted, samples, sourceDir, webDir } from './support.mjs';

const poem = samples.find((s) => s.name === 'poem.prz').bytes;
const EMBED = '<embed src="poem.prz" type="plugin/prz" width="400" height="200">';
const page = (html, policy) => (request, response) => {
    response.writeHead(200, {
        'content-type': 'text/html; charset=utf-8',
        ...(policy ? { 'content-security-policy': policy } : {}),
    });
    response.end(`<!DOCTYPE html><meta charset="utf-8">${html}`);
};

let browser, viewer, corsViewer, site;
before(async () => {
    browser = await launch();
    const folders = [webDir, join(sourceDir, 'samples')];
    viewer = await serve(folders);
    corsViewer = await serve(folders, {}, { '*': { 'access-control-allow-origin': '*' } });
    const loader = (from) =>
        `<script src="${from.url}/prz-load.js"></script>${EMBED.replace('poem.prz', `${from.url}/poem.prz`)}`;
    site = await serve(folders, {
        '/no-wasm.html': page(`<script type="module" src="prz-view.js"></script>${EMBED}`, "script-src 'self'"),
        '/no-fonts.html': page(
            `<script type="module" src="prz-view.js"></script>${EMBED}`,
            "script-src 'self' 'wasm-unsafe-eval'; font-src 'none'",
        ),
        '/elsewhere.html': page(loader(viewer)),
        '/elsewhere-cors.html': page(loader(corsViewer)),
    });
});
after(async () => {
    await browser?.close();
    for (const server of [viewer, corsViewer, site]) await server?.close();
});

// Opens `path` of the site: its console errors and, once settled, what each
// view shows (its text and warnings, or its message) and the messages left
// in place of tags.
async function open(path) {
    const tab = await newPage(browser);
    const errors = [];
    tab.on('console', (message) => {
        if (message.type() === 'error') errors.push(message.text());
    });
    await tab.goto(`${site.url}/${path}`);
    await tab.waitForFunction(() => document.querySelector('prz-view, [role="alert"]'));
    const shown = await tab.evaluate(() =>
        Promise.all(
            [...document.querySelectorAll('prz-view')].map((view) =>
                view.ready.then(
                    () => ({ text: view.text, warnings: view.warnings }),
                    () => view.shadowRoot.querySelector('.prz-message').textContent,
                ),
            ),
        ),
    );
    const alerts = await tab.evaluate(() =>
        [...document.querySelectorAll('body > [role="alert"]')].map((box) => box.textContent),
    );
    await tab.close();
    return { errors: errors.filter((e) => e.startsWith('prz-view: ')), shown, alerts };
}

test("a policy that refuses WebAssembly: the console names 'wasm-unsafe-eval' once, the reader reads the text and why", async () => {
    const { errors, shown } = await open('no-wasm.html');
    assert.equal(errors.filter((e) => /add 'wasm-unsafe-eval' to its script-src/.test(e)).length, 1, errors.join('\n'));
    assert.deepEqual(shown, [
        {
            text: converted(poem),
            warnings: ["Shown as plain text: this page does not allow WebAssembly ('wasm-unsafe-eval')."],
        },
    ]);
});

test("a policy that refuses the faces: the console names font-src and the viewer's origin, the reader reads the text", async () => {
    const { errors, shown } = await open('no-fonts.html');
    assert.ok(
        errors.some((e) => e.includes(`(font-src): add ${site.url} to its font-src`)),
        errors.join('\n'),
    );
    assert.deepEqual(shown, [
        { text: converted(poem), warnings: ["Shown as plain text: the viewer's typeface could not be loaded."] },
    ]);
});

test('the viewer on another origin without CORS: the loader names Access-Control-Allow-Origin, the tag a message', async () => {
    const { errors, shown, alerts } = await open('elsewhere.html');
    assert.ok(
        errors.some(
            (e) =>
                e.includes(`${viewer.url}/prz-view.js is on another origin`) &&
                e.includes(`Access-Control-Allow-Origin: ${site.url}`),
        ),
        errors.join('\n'),
    );
    assert.deepEqual(shown, []);
    assert.deepEqual(alerts, [
        'The Persian text viewer could not be loaded on this page, so this document cannot be shown.',
    ]);
});

test('the viewer on another origin with CORS shows the document through its loader', async () => {
    const { errors, shown } = await open('elsewhere-cors.html');
    assert.deepEqual(errors, []);
    assert.deepEqual(shown, [{ text: converted(poem), warnings: [] }]);
});
