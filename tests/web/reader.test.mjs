// The offline reader (build/web/prz-reader.html) opened from file:// in
// Debian's chromium and firefox-esr, headless, and in WebKit (WebKitGTK's
// WebDriver under Xvfb): documents opened by the file picker and by drag
// and drop, several at once, each in a tab with its name as the title,
// laid out as the engine lays them out in Node, przhost's warnings for
// files that are no document, the face and size, the keyboard, and no
// request beyond the file itself.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { createServer } from 'node:net';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, describe, test } from 'node:test';
import puppeteer from 'puppeteer-core';
import { launch } from './browser.mjs';
import { converted, until, oddDocuments, samples, seededBytes, sourceDir, webDir, webModule } from './support.mjs';

const { layoutDocument } = await webModule('prz-layout.js');
const readerUrl = pathToFileURL(join(webDir, 'prz-reader.html')).href;
const sampleBytes = Object.fromEntries(samples.map((s) => [s.name, s.bytes]));

// Files as the tests hand them to the page: a name and the bytes in base64.
const file = (name, bytes) => ({ name, data: Buffer.from(bytes).toString('base64') });
const FILES = {
    poem: file('poem.prz', sampleBytes['poem.prz']),
    prose: file('prose.prz', sampleBytes['prose.prz']),
    utf8: file('notes.txt', Buffer.from(converted(sampleBytes['poem.prz']))),
    binary: file('picture.png', seededBytes(5, 3000)),
    long: file('long.prz', oddDocuments.find((d) => d.name === 'over the size limit').bytes),
};

// In the page: drops `files` ({ name, data }) on it, as a drag from the desktop does.
const DROP = `(files) => {
    const transfer = new DataTransfer();
    for (const { name, data } of files) transfer.items.add(new File([Uint8Array.from(atob(data), (c) => c.charCodeAt(0))], name));
    document.querySelector('main').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
}`;
// In the page: what it shows, once the shown view is ready.
const STATE = `async () => {
    const view = document.getElementById('view');
    await view.ready.catch(() => {});
    return { title: document.title, tabs: [...document.querySelectorAll('[role="tab"]')].map((t) => t.textContent + (t.getAttribute('aria-selected') === 'true' ? ' *' : '')),
             warnings: [...document.querySelectorAll('#warnings li')].map((li) => li.textContent), text: view.text,
             words: view.page ? view.page.words.map((w) => [w.x, w.y, w.width]) : [], width: Number(view.getAttribute('width')),
             pcfont: view.getAttribute('pcfont'), pcsize: view.getAttribute('pcsize') };
}`;

async function expectShown(state, name, bytes, params = {}) {
    assert.equal(state.title, `${name} - PRZ Reader`);
    assert.equal(state.text, converted(bytes.subarray(0, 31999)), name);
    const layout = await layoutDocument(bytes, { width: state.width, ...params });
    assert.deepEqual(state.words, layout.words.map((w) => [w.x, w.y, w.width]), `${name}: laid out by the engine`);
}

const warningsFor = {
    'notes.txt': [/^notes\.txt looks like UTF-8 text, not a document in the plug-in's encoding/],
    'picture.png': [/^picture\.png looks like binary data/],
    'long.prz': [/^long\.prz is 40000 bytes long: the plug-in shows its first 31999 only$/],
};

describe('the offline reader in chromium', () => {
    let browser, page;
    const requests = [];
    before(async () => {
        browser = await launch();
        page = await (await browser.newContext({ viewport: { width: 900, height: 700 } })).newPage();
        page.on('request', (request) => requests.push(request.url()));
        await page.goto(readerUrl);
    });
    after(() => browser?.close());
    const state = () => page.evaluate(`(${STATE})()`);

    test('opens several documents from the picker, each in a tab, the last shown', async () => {
        await page.setInputFiles('#file', [FILES.poem, FILES.prose].map(({ name, data }) => ({ name, mimeType: 'application/octet-stream', buffer: Buffer.from(data, 'base64') })));
        await page.waitForFunction(() => document.querySelectorAll('[role="tab"]').length === 2);
        const shown = await state();
        assert.deepEqual(shown.tabs, ['poem.prz', 'prose.prz *']);
        assert.deepEqual(shown.warnings, []);
        await expectShown(shown, 'prose.prz', sampleBytes['prose.prz']);
    });

    test('the keyboard moves between tabs, sets the face and size, and closes a tab', async () => {
        await page.focus('[role="tab"][aria-selected="true"]');
        await page.keyboard.press('ArrowLeft');
        let shown = await state();
        assert.deepEqual(shown.tabs, ['poem.prz *', 'prose.prz']);
        await expectShown(shown, 'poem.prz', sampleBytes['poem.prz']);
        await page.focus('#face');
        await page.keyboard.press('ArrowDown');  // 2 Moravel
        await page.focus('#size');
        await page.keyboard.press('Control+A');
        await page.keyboard.type('30');
        await page.keyboard.press('Tab');
        await page.waitForFunction(() => document.getElementById('view').getAttribute('pcsize') === '30');
        shown = await state();
        assert.deepEqual([shown.pcfont, shown.pcsize], ['2', '30']);
        await expectShown(shown, 'poem.prz', sampleBytes['poem.prz'], { pcfont: 2, pcsize: 30 });
        await page.focus('[role="tab"][aria-selected="true"]');
        await page.keyboard.press('Delete');
        assert.deepEqual((await state()).tabs, ['prose.prz *']);
    });

    test('files that are no document get przhost\'s warnings', async () => {
        for (const which of ['utf8', 'binary', 'long']) {
            await page.evaluate(`(${DROP})(${JSON.stringify([FILES[which]])})`);
            await page.waitForFunction((name) => document.title.startsWith(name), FILES[which].name);
            const shown = await state();
            const expected = warningsFor[FILES[which].name];
            assert.equal(shown.warnings.length, expected.length, which);
            expected.forEach((pattern, i) => assert.match(shown.warnings[i], pattern));
        }
    });

    test('asks for nothing beyond its own file', () => {
        assert.deepEqual([...new Set(requests)], [readerUrl]);
    });
});

test('the offline reader in firefox opens dropped documents from file://', async () => {
    const browser = await puppeteer.launch({ browser: 'firefox', executablePath: process.env.FIREFOX ?? '/usr/bin/firefox-esr',
                                             headless: true, protocol: 'webDriverBiDi' });
    try {
        const page = await browser.newPage();
        await page.setViewport({ width: 900, height: 700 });
        await page.goto(readerUrl);
        await page.evaluate(`(${DROP})(${JSON.stringify([FILES.poem, FILES.prose])})`);
        await page.waitForFunction(() => document.querySelectorAll('[role="tab"]').length === 2);
        const shown = await page.evaluate(`(${STATE})()`);
        assert.deepEqual(shown.tabs, ['poem.prz', 'prose.prz *']);
        await expectShown(shown, 'prose.prz', sampleBytes['prose.prz']);
    } finally {
        await browser.close();
    }
});

// WebKit: WebKitGTK's WebDriver (classic) drives its MiniBrowser, which
// needs a display: an Xvfb of its own.
test('the offline reader in WebKit opens dropped documents from file://', async () => {
    const xvfb = spawn('Xvfb', ['-displayfd', '3', '-nolisten', 'tcp', '-screen', '0', '1280x1024x24'],
                       { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
    let driver;
    try {
        const [display] = await once(xvfb.stdio[3], 'data');
        // A free port, asked of the system, and the driver on it once it answers.
        const port = await new Promise((resolve) => {
            const probe = createServer().listen(0, '127.0.0.1', () => {
                const { port: free } = probe.address();
                probe.close(() => resolve(free));
            });
        });
        driver = spawn(process.env.WEBKIT_DRIVER ?? '/usr/bin/WebKitWebDriver', [`--port=${port}`],
                       { env: { ...process.env, DISPLAY: `:${display.toString().trim()}` }, stdio: 'ignore' });
        const answered = await until(() => fetch(`http://127.0.0.1:${port}/status`).then((r) => r.ok || undefined));
        assert.ok(answered, 'WebKitWebDriver answers');
        const call = async (method, path, body) => {
            const response = await fetch(`http://127.0.0.1:${port}${path}`, { method, body: body && JSON.stringify(body),
                                                                                headers: { 'content-type': 'application/json' } });
            const { value } = await response.json();
            if (value?.error) throw new Error(`${path}: ${value.error}: ${value.message}`);
            return value;
        };
        const { sessionId } = await call('POST', '/session', { capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { args: ['--automation'] } } } });
        try {
            await call('POST', `/session/${sessionId}/url`, { url: readerUrl });
            await call('POST', `/session/${sessionId}/execute/sync`, { script: `(${DROP})(arguments[0])`, args: [[FILES.poem, FILES.utf8]] });
            const shown = await call('POST', `/session/${sessionId}/execute/async`, {
                script: `const done = arguments[arguments.length - 1];
                         const wait = () => (document.querySelectorAll('[role="tab"]').length === 2 ? (${STATE})().then(done) : setTimeout(wait, 50));
                         wait();`, args: [] });
            assert.deepEqual(shown.tabs, ['poem.prz', 'notes.txt *']);
            warningsFor['notes.txt'].forEach((pattern, i) => assert.match(shown.warnings[i], pattern));
            await call('POST', `/session/${sessionId}/execute/sync`, { script: 'document.querySelector(\'[role="tab"]\').click()', args: [] });
            const first = await call('POST', `/session/${sessionId}/execute/async`, { script: `(${STATE})().then(arguments[0])`, args: [] });
            await expectShown(first, 'poem.prz', sampleBytes['poem.prz']);
        } finally {
            await call('DELETE', `/session/${sessionId}`);
        }
    } finally {
        driver?.kill();
        xvfb.kill();
    }
});
