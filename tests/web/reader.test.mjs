// The offline reader (build/web/prz-reader.html) opened from file:// in
// Debian's chromium and firefox-esr, headless, and in WebKit (WebKitGTK's
// WebDriver under Xvfb): documents opened by the file picker and by drag
// and drop, several at once, each in a tab with its name as the title,
// laid out as the engine lays them out in Node, przhost's warnings for
// files that are no document, the face and size, the keyboard, and no
// request beyond the file itself.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, describe, test } from 'node:test';
import { launch, launchWebKit, newPage } from './browser.mjs';
import { converted, oddDocuments, samples, seededBytes, webDir, webModule } from './support.mjs';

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
    assert.deepEqual(
        state.words,
        layout.words.map((w) => [w.x, w.y, w.width]),
        `${name}: laid out by the engine`,
    );
}

const warningsFor = {
    'notes.txt': [/^notes\.txt looks like UTF-8 text, not a document in the plug-in's encoding/],
    'picture.png': [/^picture\.png looks like binary data/],
    'long.prz': [/^long\.prz is 40000 bytes long: the plug-in shows its first 31999 only$/],
};

for (const name of ['chromium', 'firefox']) {
    describe(`the offline reader in ${name}`, () => {
        let browser, page, scratch;
        const requests = [];
        before(async () => {
            scratch = mkdtempSync(join(tmpdir(), 'prz-reader-'));
            browser = await launch(name);
            page = await newPage(browser, 900, 700);
            page.on('request', (request) => requests.push(request.url()));
            await page.goto(readerUrl);
        });
        after(async () => {
            await browser?.close();
            rmSync(scratch, { recursive: true, force: true });
        });
        const state = () => page.evaluate(`(${STATE})()`);

        test('opens several documents from the picker, each in a tab, the last shown', async () => {
            const paths = [FILES.poem, FILES.prose].map(({ name: file, data }) => {
                writeFileSync(join(scratch, file), Buffer.from(data, 'base64'));
                return join(scratch, file);
            });
            await (await page.$('#file')).uploadFile(...paths);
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
            await page.keyboard.press('ArrowDown'); // 2 Moravel
            await page.focus('#size');
            await page.keyboard.down('Control');
            await page.keyboard.press('KeyA');
            await page.keyboard.up('Control');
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

        test("files that are no document get przhost's warnings", async () => {
            for (const which of ['utf8', 'binary', 'long']) {
                await page.evaluate(`(${DROP})(${JSON.stringify([FILES[which]])})`);
                await page.waitForFunction((file) => document.title.startsWith(file), {}, FILES[which].name);
                const shown = await state();
                const expected = warningsFor[FILES[which].name];
                assert.equal(shown.warnings.length, expected.length, which);
                expected.forEach((pattern, i) => assert.match(shown.warnings[i], pattern));
            }
        });

        // Firefox tells of a font given as bytes as of a data: URL, which asks nothing of the network.
        test('asks for nothing beyond its own file', () => {
            assert.deepEqual(
                requests.filter((url) => url !== readerUrl && !url.startsWith('data:')),
                [],
            );
        });
    });
}

test('the offline reader in WebKit opens dropped documents from file://', async () => {
    const webkit = await launchWebKit();
    try {
        await webkit.goto(readerUrl);
        await webkit.run(DROP, [FILES.poem, FILES.utf8]);
        await webkit.waitFor(() => document.querySelectorAll('[role="tab"]').length === 2);
        const shown = await webkit.run(STATE);
        assert.deepEqual(shown.tabs, ['poem.prz', 'notes.txt *']);
        warningsFor['notes.txt'].forEach((pattern, i) => assert.match(shown.warnings[i], pattern));
        await webkit.run(() => document.querySelector('[role="tab"]').click());
        await expectShown(await webkit.run(STATE), 'poem.prz', sampleBytes['poem.prz']);
    } finally {
        await webkit.close();
    }
});
