// The drop-in script and <prz-view> in a real browser, headless, with pages
// served from 127.0.0.1: Debian's chromium or firefox-esr (PRZ_BROWSER).
// What one browser alone can be asked (the clipboard, the accessibility
// tree, forced colors, the stored picture) is asked of chromium.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { browserName, launch, newPage, viewsSettled } from './browser.mjs';
import { serve } from './server.mjs';
import { converter, oddDocuments, samples, seededBytes, sourceDir, webDir, webModule } from './support.mjs';

const { layoutDocument } = await webModule('prz-layout.js');
const { documentText, textReady } = await webModule('prz-text.js');
await textReady;
const { IDENTITY } = await webModule('prz-identity.js');

const chromium = browserName === 'chromium';
const onlyChromium = !chromium && 'asked of chromium';
const pagesDir = join(sourceDir, 'tests/web/pages');
const referencesDir = join(sourceDir, 'tests/web/references');
const scratch = mkdtempSync(join(tmpdir(), 'prz-browser-'));
const sampleBytes = Object.fromEntries(samples.map((s) => [s.name, s.bytes]));
const converted = (bytes) => execFileSync(converter, ['--to-utf8'], { input: bytes }).toString();

// Documents made here: too long, not a document at all.
const overLimit = oddDocuments.find((d) => d.name === 'over the size limit').bytes;
const noise = seededBytes(7, 50000);
const routes = {
    '/over-limit.prz': (request, response) => response.end(overLimit),
    '/noise.prz': (request, response) => response.end(noise),
};
// Strict policies: no inline style or script anywhere, WebAssembly allowed
// or not. STRICT is the one the README's deployment section gives a site.
const STRICT = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'";
// The same, each directive named, with nothing else allowed.
const EACH =
    "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; connect-src 'self'; font-src 'self'; " +
    "style-src 'self'; object-src 'self'";
const NO_WASM = "script-src 'self'";
const headers = {
    '/index.html': { 'content-security-policy': STRICT },
    '/csp.html': { 'content-security-policy': STRICT },
};

let server, other, browser;
before(async () => {
    server = await serve(
        [webDir, join(sourceDir, 'samples'), pagesDir],
        {
            ...routes,
            // The same page under a policy that forbids WebAssembly, and under one
            // that names each directive.
            ...Object.fromEntries(
                [
                    ['/csp-no-wasm.html', NO_WASM],
                    ['/csp-each.html', EACH],
                ].map(([path, policy]) => [
                    path,
                    (request, response) => {
                        response.writeHead(200, {
                            'content-type': 'text/html; charset=utf-8',
                            'content-security-policy': policy,
                        });
                        response.end(readFileSync(join(pagesDir, 'csp.html')));
                    },
                ]),
            ),
        },
        headers,
    );
    // Another origin: its documents, with and without CORS.
    other = await serve([join(sourceDir, 'samples')], {
        '/cors/poem.prz': (request, response) => {
            response.writeHead(200, { 'access-control-allow-origin': '*' });
            response.end(sampleBytes['poem.prz']);
        },
    });
    browser = await launch();
});
after(async () => {
    await browser?.close();
    await server?.close();
    await other?.close();
    rmSync(scratch, { recursive: true, force: true });
});

// A page of ours, loaded, with every view's ready settled: [ok or message].
// Its page errors and console messages are kept.
async function open(path, { width = 800, height = 760, init } = {}) {
    const page = await newPage(browser, width, height);
    page.errors = [];
    page.messages = [];
    page.on('pageerror', (error) => page.errors.push(error.message));
    page.on('console', (message) => page.messages.push(`${message.type()}: ${message.text()}`));
    if (init) await page.evaluateOnNewDocument(init);
    await page.goto(`${server.url}/${path}`);
    await page.waitForFunction(() => customElements.get('prz-view'));
    return { page, settled: await viewsSettled(page) };
}

const allText = (page) =>
    page.evaluate(() => Promise.all([...document.querySelectorAll('prz-view')].map((v) => v.textReady)));

// Where each line of `lines` (laidOutLines) begins in the text of view i's
// text layer, which holds them in order with nothing between but the line
// feeds that end a line its line break does not end, or one the layout
// skipped.
async function layerStarts(page, i, lines) {
    const text = await page.evaluate(
        (n) => document.querySelectorAll('prz-view')[n].shadowRoot.querySelector('.prz-layer').textContent,
        i,
    );
    let at = 0;
    return lines.map((line, n) => {
        const start = text.indexOf(line.text, at);
        assert.ok(start >= 0 && /^\n*$/.test(text.slice(at, start)), `line ${n} follows line ${n - 1} in the layer`);
        at = start + line.text.length;
        return start;
    });
}

// The text layer of view i, in its lines' places: for each line of `lines`
// (laidOutLines) that holds more than a line end, the top of its first
// character in the layer, and its text.
const layerLines = async (page, i, lines) =>
    page.evaluate(
        (n, expected, starts) => {
            const view = document.querySelectorAll('prz-view')[n];
            const layer = view.shadowRoot.querySelector('.prz-layer');
            const layerTop = layer.getBoundingClientRect().top;
            const walker = document.createTreeWalker(layer, NodeFilter.SHOW_TEXT);
            const nodes = []; // each text node, and where its text begins in the layer's
            for (let node = walker.nextNode(), at = 0; node; at += node.data.length, node = walker.nextNode())
                nodes.push([node, at]);
            const range = document.createRange();
            return expected.map(({ text }, line) => {
                const first = starts[line] + text.search(/\S/);
                if (first < starts[line]) return { top: null, text };
                const [node, at] = nodes.findLast(([, begins]) => begins <= first);
                range.setStart(node, first - at);
                range.setEnd(node, first - at + 1);
                return { top: Math.round(range.getBoundingClientRect().top - layerTop), text };
            });
        },
        i,
        lines,
        await layerStarts(page, i, lines),
    );

// The lines of a layout: each line's top and the document's text of its words.
function laidOutLines(layout, bytes) {
    const lines = [];
    for (const word of layout.words) {
        if (lines.length === word.line) lines.push({ top: word.y, start: word.textStart });
        lines[word.line].end = word.textEnd;
    }
    return lines.map(({ top, start, end }) => ({ top, text: documentText(bytes, start, end) }));
}

// Whether the layer's lines stand at the layout's: each line's first
// character within its line's step (the layer's font is not the drawing's).
function assertLinesAt(shown, lines, step, what) {
    assert.deepEqual(
        shown.map((line) => line.text),
        lines.map((line) => line.text),
        `${what}: the lines' text`,
    );
    shown.forEach((line, n) => {
        if (line.top === null) return; // a line of blanks and line ends
        assert.ok(
            line.top >= lines[n].top - step / 2 && line.top < lines[n].top + step,
            `${what}: line ${n} at ${line.top}, laid out at ${lines[n].top}`,
        );
    });
}

describe('the demo page', () => {
    let page, settled;
    before(async () => {
        ({ page, settled } = await open('demo.html'));
        await allText(page);
    });
    after(() => page.close());

    test('its two embeds become views of their size and parameters, and show', async () => {
        assert.deepEqual(settled, ['ok', 'ok']);
        const views = await page.evaluate(() =>
            [...document.querySelectorAll('prz-view')].map((v) => ({
                src: v.src.split('/').pop(),
                width: v.offsetWidth,
                height: v.offsetHeight,
                pcfont: v.pcfont,
                pcsize: v.pcsize,
                embeds: document.querySelectorAll('embed').length,
            })),
        );
        assert.deepEqual(views, [
            { src: 'prose.prz', width: 640, height: 250, pcfont: '1', pcsize: '26', embeds: 0 },
            { src: 'long.prz', width: 640, height: 330, pcfont: '2', pcsize: '22', embeds: 0 },
        ]);
        assert.deepEqual(page.errors, []);
    });

    test("each line of the text layer stands at its line's top and holds the document's text of its words", async () => {
        for (const [i, name, options] of [
            [0, 'prose.prz', { pcfont: 1, pcsize: 26, width: 640 }],
            [1, 'long.prz', { pcfont: 2, pcsize: 22, width: 640 }],
        ]) {
            const layout = await layoutDocument(sampleBytes[name], options);
            const lines = laidOutLines(layout, sampleBytes[name]);
            assertLinesAt(await layerLines(page, i, lines), lines, layout.lineStep, name);
        }
    });

    test("its text is the converter's, and so is the layer's as it copies whole, marked as Persian right to left", async () => {
        const texts = await page.evaluate(() => [...document.querySelectorAll('prz-view')].map((v) => v.text));
        assert.deepEqual(texts, [converted(sampleBytes['prose.prz']), converted(sampleBytes['long.prz'])]);
        const layers = await page.evaluate(() =>
            [...document.querySelectorAll('prz-view')].map((v) => {
                const layer = v.shadowRoot.querySelector('.prz-layer');
                getSelection().selectAllChildren(layer);
                const copy = new ClipboardEvent('copy', { clipboardData: new DataTransfer(), cancelable: true });
                document.dispatchEvent(copy);
                getSelection().removeAllRanges();
                return [copy.clipboardData.getData('text/plain'), layer.lang, layer.dir];
            }),
        );
        assert.deepEqual(
            layers,
            texts.map((text) => [text, 'fa', 'rtl']),
        );
    });

    test('a selection in a view copies as its text, one across the page as the browser copies the page', async () => {
        await page.evaluate(() => {
            window.copied = [];
            // After the views' listener: what it set, or else what the browser copies.
            window.addEventListener('copy', (event) =>
                window.copied.push(
                    event.defaultPrevented ? event.clipboardData.getData('text/plain') : getSelection().toString(),
                ),
            );
        });
        const bytes = sampleBytes['prose.prz'];
        const layout = await layoutDocument(bytes, { pcfont: 1, pcsize: 26, width: 640 });
        const lines = laidOutLines(layout, bytes);
        // From the third character of the first line to the fifth of the third.
        const from = 2,
            to = lines[0].text.length + lines[1].text.length + 5;
        const starts = await layerStarts(page, 0, lines.slice(0, 3));
        await page.evaluate(
            (a, b) => {
                const layer = document.querySelector('prz-view').shadowRoot.querySelector('.prz-layer');
                const place = (offset) => {
                    const walker = document.createTreeWalker(layer, NodeFilter.SHOW_TEXT);
                    for (let node = walker.nextNode(); node; offset -= node.data.length, node = walker.nextNode()) {
                        if (offset <= node.data.length) return [node, offset];
                    }
                    return null;
                };
                getSelection().setBaseAndExtent(...place(a), ...place(b));
                document.execCommand('copy');
            },
            starts[0] + from,
            starts[2] + 5,
        );
        const [copied] = await page.evaluate(() => window.copied);
        assert.equal(
            copied,
            lines
                .map((line) => line.text)
                .join('')
                .slice(from, to),
        );
        assert.ok(
            copied.includes(lines[0].text.slice(-3) + lines[1].text.slice(0, 3)),
            'lines end in their blank or line end',
        );
    });

    test("select all and copy give the page's text with both documents'", { skip: onlyChromium }, async () => {
        await page.browserContext().overridePermissions(server.url, ['clipboard-read', 'clipboard-write']);
        await page.click('h1');
        await page.keyboard.down('Control');
        await page.keyboard.press('KeyA');
        await page.keyboard.press('KeyC');
        await page.keyboard.up('Control');
        const clipboard = await page.evaluate(() => navigator.clipboard.readText());
        // Each document's text, with line ends where its lines wrap, as the browser shows it.
        const squeezed = (text) => text.replace(/\s+/g, '');
        for (const name of ['prose.prz', 'long.prz'])
            assert.ok(squeezed(clipboard).includes(squeezed(converted(sampleBytes[name]))), name);
        assert.ok(clipboard.startsWith('Persian text in a web page'));
        await page.evaluate(() => getSelection().removeAllRanges());
    });

    test("the browser's find finds a phrase across words below the view and scrolls to it", async () => {
        // Two words on one line far down the long document that the page holds nowhere before.
        const bytes = sampleBytes['long.prz'];
        const layout = await layoutDocument(bytes, { pcfont: 2, pcsize: 22, width: 640 });
        const before = converted(sampleBytes['prose.prz']);
        const phrase = laidOutLines(layout, bytes)
            .filter((line) => line.top > 2000)
            .map((line) => line.text.trim().split(' ').slice(0, 2).join(' '))
            .find(
                (words) => words.includes(' ') && !before.includes(words) && documentText(bytes).indexOf(words) > 3000,
            );
        // window.find selects as find-in-page does; the browser's find then
        // brings the match into view, as scrollIntoView does here.
        const hit = await page.evaluate((words) => {
            const found = window.find(words, false, false, true);
            const view = document.querySelectorAll('prz-view')[1];
            const [range] = getSelection().getComposedRanges({ shadowRoots: [view.shadowRoot] });
            const at = document.createRange();
            at.setStart(range.startContainer, range.startOffset);
            const layer = view.shadowRoot.querySelector('.prz-scroll');
            layer.scrollTop += at.getBoundingClientRect().top - layer.getBoundingClientRect().top - 100;
            return found && view.shadowRoot.contains(range.startContainer);
        }, phrase);
        await page.waitForFunction(() => document.querySelectorAll('prz-view')[1].offset > 1500);
        assert.equal(hit, true, phrase);
        await page.evaluate(() => getSelection().removeAllRanges());
    });

    test('the accessibility tree holds the whole text of each document, in order', { skip: onlyChromium }, async () => {
        const spoken = (node) =>
            (node.role === 'StaticText' ? node.name : '') + (node.children ?? []).map(spoken).join('');
        const squeezed = (text) => text.replace(/\s+/g, '');
        const layers = await page.$$('prz-view >>> .prz-layer');
        for (const [i, name] of [
            [0, 'prose.prz'],
            [1, 'long.prz'],
        ]) {
            const tree = await page.accessibility.snapshot({ root: layers[i], interestingOnly: false });
            assert.equal(squeezed(spoken(tree)), squeezed(converted(sampleBytes[name])), name);
        }
    });

    test('the page looks as its stored picture, within a tolerance', { skip: onlyChromium }, async () => {
        await page.evaluate(() => {
            getSelection().removeAllRanges();
            for (const view of document.querySelectorAll('prz-view')) view.offset = 0;
        });
        await page.waitForFunction(() => [...document.querySelectorAll('prz-view')].every((v) => !v.frameRequested));
        await comparePicture(page, 'demo');
    });
});

describe('scrolling', () => {
    let page, step, height;
    before(async () => {
        ({ page } = await open('demo.html'));
        ({ lineStep: step, documentHeight: height } = await layoutDocument(sampleBytes['long.prz'], {
            pcfont: 2,
            pcsize: 22,
            width: 640,
        }));
    });
    after(() => page.close());
    const state = () =>
        page.evaluate(() => {
            const view = document.querySelectorAll('prz-view')[1];
            return [view.offset, Number(view.shadowRoot.querySelector('.prz-bar').getAttribute('aria-valuenow'))];
        });
    const bar = (offset) => Math.trunc((offset * 100) / height);

    test("Tab reaches a view with a visible focus ring; keys step by the plug-in's line and page, and reach both ends", async () => {
        await page.click('h1');
        for (let i = 0; i < 5; ++i) await page.keyboard.press('Tab'); // the first view's scroller and buttons, the second's scroller
        const focus = await page.evaluate(() => {
            const inner = document.activeElement.shadowRoot?.activeElement;
            return [
                document.activeElement === document.querySelectorAll('prz-view')[1],
                inner?.className,
                inner && getComputedStyle(inner).outlineStyle,
            ];
        });
        assert.deepEqual(focus, [true, 'prz-scroll', 'solid']);
        const keys = [
            ['ArrowDown', step],
            ['ArrowDown', 2 * step],
            ['PageDown', 6 * step],
            ['ArrowUp', 5 * step],
            ['PageUp', step],
            ['End', height],
            ['ArrowDown', height],
            ['Home', 0],
        ];
        for (const [key, offset] of keys) {
            await page.keyboard.press(key);
            assert.deepEqual(await state(), [offset, bar(offset)], key);
        }
    });

    test("the bar's arrows step a line, its track a page; it is named", async () => {
        const box = await page.evaluate(() => {
            const r = document
                .querySelectorAll('prz-view')[1]
                .shadowRoot.querySelector('.prz-bar')
                .getBoundingClientRect();
            return { x: r.left + 10, top: r.top, bottom: r.bottom };
        });
        await page.mouse.click(box.x, box.bottom - 10);
        assert.deepEqual(await state(), [step, bar(step)], 'down arrow');
        await page.mouse.click(box.x, box.bottom - 40);
        assert.deepEqual(await state(), [5 * step, bar(5 * step)], 'track below the thumb');
        await page.mouse.click(box.x, box.top + 10);
        assert.deepEqual(await state(), [4 * step, bar(4 * step)], 'up arrow');
        assert.equal(
            await page.evaluate(() =>
                document
                    .querySelector('prz-view')
                    .shadowRoot.querySelector('[role=scrollbar]')
                    .getAttribute('aria-label'),
            ),
            'Position in the document',
        );
    });

    test('the wheel scrolls the document and the drawing follows', async () => {
        await page.evaluate(() => {
            document.querySelectorAll('prz-view')[1].offset = 0;
        });
        const clip = { x: 30, y: 420, width: 600, height: 300 };
        const before = Buffer.from(await page.screenshot({ clip }));
        await page.mouse.move(400, 600);
        await page.mouse.wheel({ deltaY: 300 });
        // At the offset, with the frame that draws it done.
        await page.waitForFunction(() => {
            const view = document.querySelectorAll('prz-view')[1];
            return view.offset === 300 && !view.frameRequested;
        });
        const afterWheel = Buffer.from(await page.screenshot({ clip }));
        assert.notDeepEqual(afterWheel, before, 'the canvas was drawn anew');
    });
});

describe('the buttons', () => {
    let page;
    // Downloads are offered through a link's click: kept here instead.
    const init = () => {
        window.downloads = [];
        HTMLAnchorElement.prototype.click = function click() {
            window.downloads.push(
                fetch(this.href)
                    .then((r) => r.arrayBuffer())
                    .then((data) => ({ name: this.download, bytes: [...new Uint8Array(data)] })),
            );
        };
    };
    before(async () => ({ page } = await open('demo.html', { init })));
    after(() => page.close());
    const click = async (label) => {
        const buttons = await page.$$('prz-view >>> .prz-buttons button');
        const captions = await Promise.all(buttons.slice(0, 3).map((b) => b.evaluate((e) => e.textContent)));
        await buttons[captions.indexOf(label)].click();
    };
    const lastDownload = () => page.evaluate(() => window.downloads.at(-1));

    test('the first offers the document itself as a download', async () => {
        await click(IDENTITY.buttons[0].caption);
        const { name, bytes } = await lastDownload();
        assert.equal(name, 'prose.prz');
        assert.deepEqual(new Uint8Array(bytes), sampleBytes['prose.prz']);
    });

    test('"Export" saves the text as UTF-8', async () => {
        await click('Export');
        const { name, bytes } = await lastDownload();
        assert.equal(name, 'prose.txt');
        assert.equal(Buffer.from(bytes).toString('utf8'), converted(sampleBytes['prose.prz']));
    });

    test('"About" shows the credit box\'s lines', async () => {
        await click('About');
        const shown = await page.evaluate(() => {
            const dialog = document.querySelector('prz-view').shadowRoot.querySelector('dialog');
            return [
                dialog.open,
                dialog.querySelector('b').textContent,
                dialog.querySelector('p').innerText.split('\n'),
            ];
        });
        assert.deepEqual(shown.slice(0, 2), [true, 'Plugin Design']);
        assert.equal(shown[2].length, 7);
        assert.equal(shown[2][0], 'Farsi Text Viewer Plugin');
        assert.match(shown[2][4], /1996/);
        const [ok] = await page.$$('prz-view >>> dialog button');
        await ok.click();
        assert.equal(
            await page.evaluate(() => document.querySelector('prz-view').shadowRoot.querySelector('dialog').open),
            false,
        );
    });
});

describe('honest results', () => {
    let page, settled;
    before(async () => ({ page, settled } = await open('errors.html')));
    after(() => page.close());
    const shownMessages = () =>
        page.evaluate(() =>
            [...document.querySelectorAll('prz-view')].map(
                (v) => v.shadowRoot.querySelector('.prz-message').textContent,
            ),
        );

    test('what cannot be shown rejects ready and says why, in the view, in prz-error and in the console', async () => {
        const at = (name) => `${server.url}/${name}`;
        const expected = [
            `Cannot load ${at('missing.prz')}: HTTP 404 Not Found`,
            /^Cannot load http:\/\/127\.0\.0\.1:9\/gone\.prz: /,
            'ok',
            new RegExp(`^Cannot show ${at('noise.prz')}: looks like binary data \\(a NUL`),
            'No document: its src is empty.',
            'No document: the element has no src.',
            `Cannot show ${at('poem.txt')}: looks like UTF-8 text, not a document in the plug-in's encoding: convert it with prz-convert.`,
            `Cannot show ${at('blank.html')}: is an HTML page, not a document (type plugin/prz).`,
            'Cannot show the document: a window of 40000 x 40000 pixels is more than this browser can draw.',
        ];
        assert.equal(settled.length, expected.length);
        const messages = await shownMessages();
        expected.forEach((want, i) => {
            const check = want instanceof RegExp ? assert.match : assert.equal;
            check(settled[i], want, `view ${i}`);
            if (settled[i] !== 'ok') assert.equal(messages[i], settled[i], `view ${i} shows it`);
            if (settled[i] !== 'ok' && i !== 5)
                assert.ok(page.messages.includes(`error: prz-view: ${settled[i]}`), `view ${i} logs it`);
        });
        // prz-error with the same words, for a view whose load fails later.
        const detail = await page.evaluate(
            () =>
                new Promise((resolve) => {
                    const view = document.querySelector('prz-view');
                    view.addEventListener('prz-error', (event) => resolve(event.detail), { once: true });
                    view.src = 'missing-too.prz';
                }),
        );
        assert.deepEqual(detail, {
            src: at('missing-too.prz'),
            message: `Cannot load ${at('missing-too.prz')}: HTTP 404 Not Found`,
        });
    });

    test('a document over 31999 bytes shows its first 31999 with a warning, in warnings and in prz-load', async () => {
        const [text, warnings] = await page.evaluate(() => [
            document.querySelectorAll('prz-view')[2].text,
            document.querySelectorAll('prz-view')[2].warnings,
        ]);
        assert.equal(text, documentText(overLimit.subarray(0, 31999)));
        const warning = `${server.url}/over-limit.prz is 40000 bytes long: the plug-in shows its first 31999 only`;
        assert.deepEqual(warnings, [warning]);
        assert.ok(page.messages.includes(`warn: prz-view: ${warning}`));
        const detail = await page.evaluate(
            () =>
                new Promise((resolve) => {
                    const view = document.querySelectorAll('prz-view')[2];
                    view.addEventListener('prz-load', (event) => resolve(event.detail), { once: true });
                    view.src = 'over-limit.prz?again';
                }),
        );
        assert.deepEqual(detail.warnings, [warning.replace('over-limit.prz', 'over-limit.prz?again')]);
    });

    test('the latest src wins, and show() over a fetch under way', async () => {
        const shown = await page.evaluate(async () => {
            const view = document.querySelectorAll('prz-view')[4];
            view.src = 'long.prz';
            view.src = 'prose.prz';
            view.src = 'poem.prz';
            await view.ready;
            const poem = view.text;
            view.src = 'long.prz';
            view.show(new Uint8Array([0xc8, 0xc7]), 'two.prz');
            await view.ready;
            await new Promise((resolve) => setTimeout(resolve, 300)); // the fetch of long.prz ends meanwhile
            return [poem.length, view.text];
        });
        assert.deepEqual(shown, [
            converted(sampleBytes['poem.prz']).length,
            documentText(new Uint8Array([0xc8, 0xc7])),
        ]);
    });

    test('a document of another origin loads where its server allows it, and says CORS where not', async () => {
        const results = await page.evaluate(
            (origin) =>
                Promise.all(
                    ['/cors/poem.prz', '/poem.prz'].map((path) => {
                        const view = document.createElement('prz-view');
                        view.src = origin + path;
                        document.body.append(view);
                        return view.ready.then(
                            () => view.text.length,
                            (error) => error.message,
                        );
                    }),
                ),
            other.url,
        );
        assert.equal(results[0], converted(sampleBytes['poem.prz']).length);
        assert.equal(
            results[1],
            `Cannot load ${other.url}/poem.prz: ${other.url} does not let pages of ${server.url} read its ` +
                `documents (CORS): its answer must carry the header "Access-Control-Allow-Origin: ${server.url}" (or "*")`,
        );
    });
});

describe('the drop-in', () => {
    test("takes <object>s, sources ending in .prz, both families' markup and embeds added later", async () => {
        const { page, settled } = await open('tags.html');
        await page.evaluate(() => {
            const embed = document.createElement('embed');
            embed.setAttribute('src', 'poem.prz');
            embed.setAttribute('width', '222');
            document.body.append(embed);
        });
        await page.waitForFunction(() => document.querySelectorAll('prz-view').length === 6);
        const views = await page.evaluate(() =>
            [...document.querySelectorAll('prz-view')].map(
                (v) =>
                    `${v.src.split('/').pop()} ${v.offsetWidth}x${v.offsetHeight} ${v.pcfont || '-'} ${v.pcsize || '-'}`,
            ),
        );
        assert.equal(settled.length, 5);
        assert.deepEqual(settled.slice(0, 4), ['ok', 'ok', 'ok', 'ok']);
        assert.deepEqual(views, [
            'poem.prz 400x200 3 30',
            'prose.prz?x=1#top 500x120 - -',
            'poem.prz 300x150 - 18',
            'poem.prz 360x160 4 -',
            'missing.prz 300x100 - -',
            'poem.prz 222x150 - -',
        ]);
        assert.equal(
            await page.evaluate(() => document.querySelectorAll('embed[type="image/png"]').length),
            1,
            'other embeds stay',
        );
        await page.close();
    });

    test("an <object>'s fallback content stands in for a document that cannot be shown", async () => {
        const { page, settled } = await open('tags.html');
        assert.match(settled[4], /missing\.prz: HTTP 404/);
        const shown = await page.evaluate(() => {
            const fallback = document.getElementById('fallback');
            const view = fallback.closest('prz-view');
            return [
                fallback.getBoundingClientRect().height > 0,
                view.shadowRoot.querySelector('canvas').getBoundingClientRect().height,
            ];
        });
        assert.deepEqual(shown, [true, 0]);
        await page.close();
    });

    test('leaves the page alone where the browser has the plug-in', async () => {
        const init = () =>
            Object.defineProperty(Navigator.prototype, 'mimeTypes', {
                get: () => ({ namedItem: (type) => (type === 'plugin/prz' ? { enabledPlugin: {} } : null) }),
            });
        const { page } = await open('demo.html', { init });
        assert.deepEqual(
            await page.evaluate(() => [
                document.querySelectorAll('embed').length,
                document.querySelectorAll('prz-view').length,
            ]),
            [2, 0],
        );
        await page.close();
    });
});

test('a view far from the viewport keeps no canvas backing store, and is drawn when it comes near', async () => {
    const { page } = await open('blank.html');
    const canvasWidth = () =>
        page.evaluate(() => document.querySelector('prz-view').shadowRoot.querySelector('canvas').width);
    await page.evaluate(async () => {
        const spacer = document.createElement('div');
        spacer.style.height = '6000px';
        const view = document.createElement('prz-view');
        view.src = 'prose.prz';
        document.body.append(spacer, view);
        await view.ready;
    });
    await page.waitForFunction(() => document.querySelector('prz-view').shadowRoot.querySelector('canvas').width === 0);
    await page.evaluate(() => document.querySelector('prz-view').scrollIntoView());
    await page.waitForFunction(() => document.querySelector('prz-view').shadowRoot.querySelector('canvas').width > 0);
    assert.equal(await canvasWidth(), 300);
    const inked = await page.evaluate(() => {
        const canvas = document.querySelector('prz-view').shadowRoot.querySelector('canvas');
        const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
        let dark = 0;
        for (let i = 0; i < data.length; i += 4) if (data[i] < 128) ++dark;
        return dark;
    });
    assert.ok(inked > 200, `${inked} dark pixels`);
    await page.close();
});

test('views that load one file at the same time fetch it once, and each shows it', async () => {
    const { page } = await open('blank.html');
    const fetched = () => server.requests.get('/poem.prz') ?? 0;
    const before = fetched();
    const texts = await page.evaluate(async () => {
        const views = Array.from({ length: 3 }, () => document.body.appendChild(document.createElement('prz-view')));
        for (const view of views) view.src = 'poem.prz';
        await Promise.all(views.map((view) => view.ready));
        return views.map((view) => view.text);
    });
    assert.deepEqual(texts, Array(3).fill(converted(sampleBytes['poem.prz'])));
    assert.equal(fetched(), before + 1);
    await page.close();
});

describe('sizes', () => {
    test('a view follows its box as the plug-in follows its window: percentages, CSS widths, a container that narrows', async () => {
        const { page, settled } = await open('sizes.html');
        assert.deepEqual(settled, ['ok', 'ok', 'ok']);
        const laidOut = () =>
            page.evaluate(() =>
                [...document.querySelectorAll('prz-view')].map((v) => {
                    const canvas = v.shadowRoot.querySelector('canvas');
                    return [v.offsetWidth, canvas.width, v.page.words[0].x + v.page.words[0].width];
                }),
            );
        // The first word ends at the window's width less the right margin.
        assert.deepEqual(await laidOut(), [
            [400, 400, 390],
            [450, 450, 440],
            [800, 800, 790],
        ]);
        await page.evaluate(() => {
            document.getElementById('narrows').style.width = '500px';
        });
        await page.waitForFunction(() => document.querySelectorAll('prz-view')[2].page.words[0].x < 500);
        await page.evaluate(() => document.querySelectorAll('prz-view')[2].textReady);
        assert.deepEqual((await laidOut())[2], [500, 500, 490]);
        const bytes = sampleBytes['prose.prz'];
        const layout = await layoutDocument(bytes, { width: 500 });
        const lines = laidOutLines(layout, bytes);
        assertLinesAt(await layerLines(page, 2, lines), lines, layout.lineStep, 're-wrapped');
        // The page's CSS for canvases, divs and buttons reached none of the views' insides.
        assert.equal(
            await page.evaluate(
                () => getComputedStyle(document.querySelector('prz-view').shadowRoot.querySelector('button')).display,
            ),
            'block',
        );
        await page.close();
    });

    test("a window narrower than a word: the layer keeps the place of each line the layout skips, and copies as the document's text", async () => {
        const { page } = await open('blank.html');
        const copied = await page.evaluate(async () => {
            const view = document.createElement('prz-view');
            Object.assign(view, { width: '40', height: '300', src: 'poem.prz' });
            document.body.append(view);
            await view.textReady;
            getSelection().selectAllChildren(view.shadowRoot.querySelector('.prz-layer'));
            const copy = new ClipboardEvent('copy', { clipboardData: new DataTransfer(), cancelable: true });
            document.dispatchEvent(copy);
            getSelection().removeAllRanges();
            return copy.clipboardData.getData('text/plain');
        });
        const bytes = sampleBytes['poem.prz'];
        assert.equal(copied, converted(bytes));
        const layout = await layoutDocument(bytes, { width: 40 });
        const lines = laidOutLines(layout, bytes);
        assert.ok(
            lines.some((line, n) => n > 0 && line.top - lines[n - 1].top > layout.lineStep),
            'the layout skips a line',
        );
        assertLinesAt(await layerLines(page, 0, lines), lines, layout.lineStep, 'narrow');
        await page.close();
    });

    test("a new pixel ratio (a zoom) makes the canvas anew at the device's pixels", async () => {
        const { page } = await open('demo.html');
        // As a zoom does, the window's size in CSS pixels changes with the ratio.
        await page.setViewport({ width: 400, height: 380, deviceScaleFactor: 2 });
        await page.waitForFunction(
            () => document.querySelector('prz-view').shadowRoot.querySelector('canvas').width === 1280,
        );
        await page.setViewport({ width: 800, height: 760, deviceScaleFactor: 1 });
        await page.waitForFunction(
            () => document.querySelector('prz-view').shadowRoot.querySelector('canvas').width === 640,
        );
        await page.close();
    });

    test('properties reflect the attributes, and setting src loads', async () => {
        const { page } = await open('blank.html');
        const shown = await page.evaluate(async () => {
            const view = document.createElement('prz-view');
            document.body.append(view);
            Object.assign(view, { width: '320', height: '180', pcfont: '3', pcsize: '30', src: 'poem.prz' });
            await view.ready;
            return [
                view.getAttribute('src'),
                view.src.endsWith('/poem.prz'),
                view.getAttribute('pcfont'),
                view.getAttribute('pcsize'),
                view.offsetWidth,
                view.offsetHeight,
                view.page.persianFont.face,
                view.page.persianFont.px,
            ];
        });
        assert.deepEqual(shown, ['poem.prz', true, '3', '30', 320, 180, 'Dalvasi', 30]);
        // A document shown at once, before the view's first task, without src.
        const shownAtOnce = await page.evaluate(async () => {
            const view = document.createElement('prz-view');
            document.body.append(view);
            view.show(new Uint8Array([0xc8, 0xc7]), 'two.prz');
            return view.ready.then(
                () => view.text.length,
                (error) => error.message,
            );
        });
        assert.equal(shownAtOnce, 2);
        await page.close();
    });
});

describe('under a Content-Security-Policy', () => {
    test('the strict ones the README gives allow the view and its styles, without a console error', async () => {
        const readme = readFileSync(join(sourceDir, 'README.md'), 'utf8').replace(/\s+/g, ' ');
        assert.ok(readme.includes(`\`${STRICT}\``), 'the README gives this policy');
        for (const name of ['csp.html', 'csp-each.html']) {
            const { page, settled } = await open(name);
            assert.deepEqual(settled, ['ok'], name);
            assert.deepEqual(
                page.messages.filter((m) => m.startsWith('error')),
                [],
                name,
            );
            assert.equal(
                await page.evaluate(() => document.querySelector('prz-view').shadowRoot.querySelector('canvas').width),
                400,
            );
            await page.close();
        }
    });

    test("one without 'wasm-unsafe-eval' gets the text as plain right-to-left text, a note, and the fix in the console", async () => {
        const { page, settled } = await open('csp-no-wasm.html');
        assert.deepEqual(settled, ['ok']);
        const shown = await page.evaluate(() => {
            const view = document.querySelector('prz-view');
            const layer = view.shadowRoot.querySelector('.prz-layer');
            return [
                layer.textContent,
                layer.dir,
                getComputedStyle(layer).color,
                view.warnings,
                view.shadowRoot.querySelector('.prz-message').textContent,
            ];
        });
        const note = "Shown as plain text: this page does not allow WebAssembly ('wasm-unsafe-eval').";
        assert.deepEqual(shown, [converted(sampleBytes['poem.prz']), 'rtl', 'rgb(0, 0, 0)', [note], note]);
        assert.equal(
            page.messages.filter(
                (m) => m.startsWith('error: prz-view:') && m.includes("add 'wasm-unsafe-eval' to its script-src"),
            ).length,
            1,
            page.messages.join('\n'),
        );
        await page.close();
    });

    test('the viewer page opens ?src=URL and a file from its picker', async () => {
        const { page, settled } = await open('index.html?src=poem.prz&pcfont=2');
        assert.deepEqual(settled, ['ok']);
        assert.equal(
            await page.evaluate(() => document.querySelector('prz-view').text),
            converted(sampleBytes['poem.prz']),
        );
        assert.equal(await page.evaluate(() => document.querySelector('prz-view').pcfont), '2');
        const file = join(scratch, 'prose.prz');
        writeFileSync(file, sampleBytes['prose.prz']);
        await (await page.$('#file')).uploadFile(file);
        await page.waitForFunction(() => document.querySelector('prz-view').text.length > 300);
        assert.equal(
            await page.evaluate(() => document.querySelector('prz-view').text),
            converted(sampleBytes['prose.prz']),
        );
        assert.equal(await page.title(), 'prose.prz - PRZ viewer');
        assert.deepEqual(
            page.messages.filter((m) => m.startsWith('error')),
            [],
        );
        await page.close();
    });
});

describe('printing', () => {
    // The printed lines of a PDF, in order: the words that pdftotext -bbox
    // finds on each page, by their middles from the top, each in the line
    // above unless it stands below that line's words; each line with the
    // middle of its words' tops and bottoms.
    function printedLines(pdf) {
        const words = [];
        let sheet = 0;
        const xml = execFileSync('pdftotext', ['-bbox', pdf, '-']).toString();
        for (const m of xml.matchAll(
            /<page|<word xMin="[-\d.]+" yMin="([-\d.]+)" xMax="[-\d.]+" yMax="([-\d.]+)">([^<]*)/g,
        )) {
            if (m[0] === '<page') ++sheet;
            else words.push({ sheet, top: Number(m[1]), bottom: Number(m[2]), text: m[3] });
        }
        const middle = (word) => (word.top + word.bottom) / 2;
        words.sort((a, b) => a.sheet - b.sheet || middle(a) - middle(b));
        const lines = [];
        for (const word of words) {
            const line = lines.at(-1);
            if (line?.sheet === word.sheet && middle(word) < Math.max(...line.words.map((w) => w.bottom)))
                line.words.push(word);
            else lines.push({ sheet: word.sheet, words: [word] });
        }
        const median = (values) => values.sort((a, b) => a - b)[values.length >> 1];
        const persian = words.filter((w) => /[\u0600-\u06ff\ufb50-\ufeff]/.test(w.text));
        return lines.map(({ sheet, words }) => ({
            sheet,
            top: median(words.map((w) => w.top)),
            bottom: median(words.map((w) => w.bottom)),
            // Where the Persian face's words stand (their bottoms: a mark lifts
            // a word's top alone), if the line has any.
            persianBottom: median(words.filter((w) => persian.includes(w)).map((w) => w.bottom)),
            text: words.map((w) => w.text).join(''),
        }));
    }
    // A line's letters, digits and signs, in any order (a PDF's text of a
    // right-to-left line comes in its own order): presentation forms as their
    // letters, marks, blanks and the direction's controls left out, brackets
    // and quotes as one.
    const letters = (text) =>
        [
            ...text
                .normalize('NFKC')
                .replace(/\s|[\u200c-\u200f\u202a-\u202e]|[\u064b-\u065f]|\u0670/g, '')
                .replace(/[()«»]/g, '('),
        ]
            .sort()
            .join('');

    test('prints each document whole in its own face, line by line as laid out, in a few pages', async () => {
        const { page, settled } = await open('print.html');
        assert.ok(
            settled.every((s) => s === 'ok'),
            settled.join(),
        );
        await allText(page);
        const pdf = join(scratch, 'print.pdf');
        const margin = '10mm';
        const sheet = {
            format: 'A4',
            printBackground: false,
            margin: { top: margin, bottom: margin, left: margin, right: margin },
        };
        writeFileSync(pdf, await page.pdf(sheet));
        const views = await page.evaluate(() =>
            [...document.querySelectorAll('prz-view')].map((v) => ({
                src: v.src.split('/').pop(),
                pcfont: v.pcfont,
                pcsize: v.pcsize || undefined,
                width: v.getBoundingClientRect().width,
            })),
        );
        await page.close();
        // Each document's face embedded, the Latin face for its Latin words,
        // and no other font for its Persian.
        const fonts = execFileSync('pdffonts', [pdf]).toString();
        for (const face of ['Kavandi', 'Dalvasi', 'LiberationSans']) assert.match(fonts, new RegExp(`\\+${face}\\s`));
        assert.doesNotMatch(fonts, /DejaVu|Noto|FreeSans|Serif/);
        // The text is the documents' Unicode: chromium gives the letters
        // themselves, firefox their presentation forms, neither the glyph codes.
        const text = execFileSync('pdftotext', [pdf, '-']).toString();
        assert.doesNotMatch(text, /[\uf000-\uf0ff]/);
        if (chromium) assert.doesNotMatch(text, /[\ufb50-\ufdff\ufe70-\ufeff]/);
        // One printed line for each laid-out line that shows something, each
        // of that line's text, none over the next, a document's lines as far
        // apart as laid out (a CSS pixel is 0.75 points).
        const laidOut = [];
        for (const [view, { src, ...options }] of views.entries()) {
            const layout = await layoutDocument(sampleBytes[src], options);
            for (const line of laidOutLines(layout, sampleBytes[src]))
                if (letters(line.text) !== '') laidOut.push({ ...line, view });
        }
        const printed = printedLines(pdf);
        assert.deepEqual(
            printed.map((line) => letters(line.text)),
            laidOut.map((line) => letters(line.text)),
        );
        printed.forEach((line, n) => {
            const next = printed[n + 1];
            if (next?.sheet !== line.sheet) return;
            assert.ok(line.bottom <= next.top + 0.5, `line ${n} over the next`);
            if (laidOut[n].view !== laidOut[n + 1].view || !line.persianBottom || !next.persianBottom) return;
            const step = (laidOut[n + 1].top - laidOut[n].top) * 0.75;
            assert.ok(
                Math.abs(next.persianBottom - line.persianBottom - step) < 0.5,
                `line ${n}: not ${step} pt apart`,
            );
        });
        const pages = Number(/Pages:\s+(\d+)/.exec(execFileSync('pdfinfo', [pdf]).toString())[1]);
        assert.ok(pages <= 4, `${pages} pages`);
    });

    test('a print as soon as a view is ready finds its whole text: the layers fill before printing', async () => {
        const { page } = await open('print.html');
        const unfilled = await page.evaluate(async () => {
            const view = document.createElement('prz-view');
            view.src = 'long.prz';
            document.body.append(view);
            await view.ready;
            const chunks = [...view.shadowRoot.querySelectorAll('.prz-chunk')];
            const empty = () => chunks.filter((chunk) => !chunk.firstChild).length;
            const before = empty();
            dispatchEvent(new Event('beforeprint'));
            return [before > 0, empty()];
        });
        await page.close();
        assert.deepEqual(unfilled, [true, 0]);
    });
});

test('under forced colors the views keep their own colors', { skip: onlyChromium }, async () => {
    const { page } = await open('demo.html');
    await (
        await page.createCDPSession()
    ).send('Emulation.setEmulatedMedia', { features: [{ name: 'forced-colors', value: 'active' }] });
    const colors = await page.evaluate(() => {
        const root = document.querySelector('prz-view').shadowRoot;
        return [
            matchMedia('(forced-colors: active)').matches,
            getComputedStyle(root.querySelector('.prz-chunk')).color,
            getComputedStyle(root.querySelector('.prz-up'), '::after').borderBottomColor,
        ];
    });
    assert.deepEqual(colors, [true, 'rgba(0, 0, 0, 0)', 'rgb(0, 0, 0)']);
    await page.close();
});

// Compares the page's picture with references/NAME.png: at most 0.5% of the
// pixels may differ by more than a quarter of the range in a channel (font
// smoothing differs a little between machines). PRZ_UPDATE_REFERENCES=1
// writes the reference instead.
async function comparePicture(page, name) {
    const picture = Buffer.from(await page.screenshot({ fullPage: true }));
    const reference = join(referencesDir, `${name}.png`);
    if (process.env.PRZ_UPDATE_REFERENCES === '1' || !existsSync(reference)) {
        mkdirSync(referencesDir, { recursive: true });
        writeFileSync(reference, picture);
        assert.ok(process.env.PRZ_UPDATE_REFERENCES === '1', `no reference ${reference}: written, check and commit it`);
        return;
    }
    const differing = await page.evaluate(
        async ([a, b]) => {
            const pixels = async (base64) => {
                const image = await createImageBitmap(await (await fetch(`data:image/png;base64,${base64}`)).blob());
                const canvas = new OffscreenCanvas(image.width, image.height);
                const ctx = canvas.getContext('2d');
                ctx.drawImage(image, 0, 0);
                return ctx.getImageData(0, 0, image.width, image.height);
            };
            const [x, y] = await Promise.all([pixels(a), pixels(b)]);
            if (x.width !== y.width || x.height !== y.height)
                return { size: `${x.width}x${x.height} against ${y.width}x${y.height}` };
            let count = 0;
            for (let i = 0; i < x.data.length; i += 4) {
                for (let c = 0; c < 3; ++c) {
                    if (Math.abs(x.data[i + c] - y.data[i + c]) > 64) {
                        ++count;
                        break;
                    }
                }
            }
            return { count, total: x.width * x.height };
        },
        [picture.toString('base64'), readFileSync(reference).toString('base64')],
    );
    assert.equal(differing.size, undefined, `${name}: the picture's size`);
    assert.ok(
        differing.count <= differing.total * 0.005,
        `${name}: ${differing.count} of ${differing.total} pixels differ from ${reference}`,
    );
}
