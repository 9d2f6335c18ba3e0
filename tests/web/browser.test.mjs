// The drop-in script and <prz-view> in a real browser: Debian's chromium,
// headless, with pages served from 127.0.0.1.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { launch, newPage } from './browser.mjs';
import { serve } from './server.mjs';
import { converter, oddDocuments, samples, seededBytes, sourceDir, webDir, webModule } from './support.mjs';

const { layoutDocument } = await webModule('prz-layout.js');
const { documentText, textReady } = await webModule('prz-text.js');
await textReady;
const { IDENTITY } = await webModule('prz-identity.js');

const pagesDir = join(sourceDir, 'tests/web/pages');
const referencesDir = join(sourceDir, 'tests/web/references');
const sampleBytes = Object.fromEntries(samples.map((s) => [s.name, s.bytes]));
const converted = (bytes) => execFileSync(converter, ['--to-utf8'], { input: bytes }).toString();

// Documents made here: too long, not a document at all.
const overLimit = oddDocuments.find((d) => d.name === 'over the size limit').bytes;
const noise = seededBytes(7, 50000);
const routes = {
    '/over-limit.prz': (request, response) => response.end(overLimit),
    '/noise.prz': (request, response) => response.end(noise),
};

let server, browser;
before(async () => {
    server = await serve([webDir, join(sourceDir, 'samples'), pagesDir], routes);
    browser = await launch();
});
after(async () => {
    await browser?.close();
    await server?.close();
});

// A page of ours, loaded, with every view's ready settled: [ok or message].
async function open(path, { width = 800, height = 760, init } = {}) {
    const page = await newPage(browser, width, height);
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    if (init) await page.addInitScript(init);
    await page.goto(`${server.url}/${path}`);
    await page.waitForFunction(() => customElements.get('prz-view'));
    const settled = await page.evaluate(() => Promise.all([...document.querySelectorAll('prz-view')]
        .map((view) => view.ready.then(() => 'ok', (error) => error.message))));
    page.errors = errors;
    return { page, settled };
}

// The text layer's words of a view as drawn: left edge and width relative to
// the view, top relative to its scrolled layer, and the view's offset.
function shownWords(page, index) {
    return page.evaluate((i) => {
        const view = document.querySelectorAll('prz-view')[i];
        const box = view.getBoundingClientRect();
        const layer = view.querySelector('.prz-layer').getBoundingClientRect();
        return [...view.querySelectorAll('.prz-line')]
            .filter((line) => line.offsetTop >= view.offset && line.offsetTop <= view.offset + box.height)
            .flatMap((line) => [...line.children].map((span) => {
                const r = span.getBoundingClientRect();
                return { index: Number(span.dataset.word), x: Math.round(r.left - box.left), width: Math.round(r.width),
                         y: Math.round(r.top - layer.top) };
            }));
    }, index);
}

describe('the demo page', () => {
    let page, settled;
    before(async () => ({ page, settled } = await open('demo.html')));
    after(() => page.close());

    test('its two embeds become views of their size and parameters, and show', async () => {
        assert.deepEqual(settled, ['ok', 'ok']);
        const views = await page.evaluate(() => [...document.querySelectorAll('prz-view')].map((v) => ({
            src: v.getAttribute('src').split('/').pop(), width: v.offsetWidth, height: v.offsetHeight,
            pcfont: v.getAttribute('pcfont'), pcsize: v.getAttribute('pcsize'), embeds: document.querySelectorAll('embed').length,
        })));
        assert.deepEqual(views, [
            { src: 'prose.prz', width: 640, height: 250, pcfont: '1', pcsize: '26', embeds: 0 },
            { src: 'long.prz', width: 640, height: 330, pcfont: '2', pcsize: '22', embeds: 0 },
        ]);
        assert.deepEqual(page.errors, []);
    });

    test('the words stand where layoutDocument places them', async () => {
        for (const [i, name, options] of [[0, 'prose.prz', { pcfont: 1, pcsize: 26, width: 640 }],
                                          [1, 'long.prz', { pcfont: 2, pcsize: 22, width: 640 }]]) {
            const layout = await layoutDocument(sampleBytes[name], options);
            const shown = await shownWords(page, i);
            assert.ok(shown.length > 10, `${name}: words in the band`);
            assert.deepEqual(shown, shown.map(({ index }) => {
                const w = layout.words[index];
                return { index, x: w.x, width: w.width, y: w.y };
            }), name);
        }
    });

    test('its text is the converter\'s, marked as Persian right to left', async () => {
        const texts = await page.evaluate(() => [...document.querySelectorAll('prz-view')].map((v) => v.text));
        assert.deepEqual(texts, [converted(sampleBytes['prose.prz']), converted(sampleBytes['long.prz'])]);
        const marks = await page.evaluate(() => {
            const layer = document.querySelector('prz-view .prz-layer');
            return [layer.lang, layer.dir];
        });
        assert.deepEqual(marks, ['fa', 'rtl']);
    });

    test('a selection copies as Unicode text in reading order', async () => {
        await page.context().grantPermissions(['clipboard-read', 'clipboard-write'], { origin: server.url });
        const layout = await layoutDocument(sampleBytes['prose.prz'], { pcfont: 1, pcsize: 26, width: 640 });
        // From the second word of the first line to the end of the third line's first word.
        const first = 1, last = layout.words.findIndex((w) => w.line === 2);
        await page.evaluate(([a, b]) => {
            const spans = document.querySelector('prz-view').querySelectorAll('.prz-word');
            const range = document.createRange();
            range.setStart(spans[a].firstChild, 0);
            range.setEnd(spans[b].firstChild, spans[b].firstChild.length);
            getSelection().removeAllRanges();
            getSelection().addRange(range);
        }, [first, last]);
        await page.keyboard.press('Control+C');
        const copied = await page.evaluate(() => navigator.clipboard.readText());
        const bytes = sampleBytes['prose.prz'];
        assert.equal(copied, documentText(bytes, layout.words[first].textStart, layout.words[last].textEnd));
    });

    test('the browser\'s find finds a Persian word below the band and scrolls to it', async () => {
        // A word that the page holds first far down the long document.
        const bytes = sampleBytes['long.prz'];
        const prose = converted(sampleBytes['prose.prz']);
        const layout = await layoutDocument(bytes, { pcfont: 2, pcsize: 22, width: 640 });
        const target = layout.words.filter((w) => w.y > 2000 && w.font === 'persian')
            .map((w) => [documentText(bytes, w.textStart, w.textEnd).trim(), documentText(bytes, 0, w.textStart)])
            .find(([word, before]) => word.length >= 2 && !prose.includes(word) && !before.includes(word))[0];
        // window.find selects as find-in-page does; the browser's find then
        // brings the match into view, as scrollIntoView does here.
        const hit = await page.evaluate((word) => {
            const found = window.find(word, false, false, true);
            getSelection().anchorNode?.parentElement.scrollIntoView({ block: 'center' });
            return found;
        }, target);
        await page.waitForFunction(() => document.querySelectorAll('prz-view')[1].offset > 1500);
        const inView = await page.evaluate(() => document.querySelectorAll('prz-view')[1].contains(getSelection().anchorNode));
        assert.deepEqual([hit, inView], [true, true], target);
    });

    test('the page looks as its stored picture, within a tolerance', async () => {
        await page.evaluate(() => {
            getSelection().removeAllRanges();
            for (const view of document.querySelectorAll('prz-view')) view.scrollTo(0);
        });
        await comparePicture(page, 'demo');
    });
});

describe('scrolling', () => {
    let page, step, height;
    before(async () => {
        ({ page } = await open('demo.html'));
        ({ lineStep: step, documentHeight: height } = await layoutDocument(sampleBytes['long.prz'], { pcfont: 2, pcsize: 22, width: 640 }));
    });
    after(() => page.close());
    const state = () => page.evaluate(() => {
        const view = document.querySelectorAll('prz-view')[1];
        return [view.offset, Number(view.querySelector('.prz-bar').getAttribute('aria-valuenow'))];
    });
    const bar = (offset) => Math.trunc(offset * 100 / height);

    test('keys step by the plug-in\'s line and page, and reach both ends', async () => {
        await page.focus('prz-view:nth-of-type(2) .prz-scroll');
        const keys = [['ArrowDown', step], ['ArrowDown', 2 * step], ['PageDown', 6 * step], ['ArrowUp', 5 * step],
                      ['PageUp', step], ['End', height], ['ArrowDown', height], ['Home', 0]];
        for (const [key, offset] of keys) {
            await page.keyboard.press(key);
            assert.deepEqual(await state(), [offset, bar(offset)], key);
        }
    });

    test('the bar\'s arrows step a line, its track a page', async () => {
        const box = await page.evaluate(() => {
            const r = document.querySelectorAll('prz-view')[1].querySelector('.prz-bar').getBoundingClientRect();
            return { x: r.left + 10, top: r.top, bottom: r.bottom };
        });
        await page.mouse.click(box.x, box.bottom - 10);
        assert.deepEqual(await state(), [step, bar(step)], 'down arrow');
        await page.mouse.click(box.x, box.bottom - 40);
        assert.deepEqual(await state(), [5 * step, bar(5 * step)], 'track below the thumb');
        await page.mouse.click(box.x, box.top + 10);
        assert.deepEqual(await state(), [4 * step, bar(4 * step)], 'up arrow');
    });

    test('the wheel scrolls the document and the drawing follows', async () => {
        await page.evaluate(() => document.querySelectorAll('prz-view')[1].scrollTo(0));
        const before = await page.screenshot({ clip: { x: 30, y: 420, width: 600, height: 300 } });
        await page.mouse.move(400, 600);
        await page.mouse.wheel(0, 300);
        // At the offset, with the frame that draws it done.
        await page.waitForFunction(() => {
            const view = document.querySelectorAll('prz-view')[1];
            return view.offset === 300 && !view.frameRequested;
        });
        const afterWheel = await page.screenshot({ clip: { x: 30, y: 420, width: 600, height: 300 } });
        assert.notDeepEqual(afterWheel, before, 'the canvas was drawn anew');
        const words = await shownWords(page, 1);
        const layout = await layoutDocument(sampleBytes['long.prz'], { pcfont: 2, pcsize: 22, width: 640 });
        assert.ok(words.length > 0 && words.every(({ index, y }) => layout.words[index].y === y && y >= 300 && y <= 630));
    });
});

describe('the buttons', () => {
    let page;
    before(async () => ({ page } = await open('demo.html')));
    after(() => page.close());
    const button = (label) => page.locator('prz-view').first().getByRole('button', { name: label, exact: true });

    test('the first offers the document itself as a download', async () => {
        const [download] = await Promise.all([page.waitForEvent('download'), button(IDENTITY.buttons[0]).click()]);
        assert.equal(download.suggestedFilename(), 'prose.prz');
        assert.deepEqual(new Uint8Array(readFileSync(await download.path())), sampleBytes['prose.prz']);
    });

    test('"Export" saves the text as UTF-8', async () => {
        const [download] = await Promise.all([page.waitForEvent('download'), button('Export').click()]);
        assert.equal(download.suggestedFilename(), 'prose.txt');
        assert.equal(readFileSync(await download.path(), 'utf8'), converted(sampleBytes['prose.prz']));
    });

    test('"About" shows the credit box\'s lines', async () => {
        await button('About').click();
        const dialog = page.locator('prz-view dialog[open]');
        assert.equal(await dialog.locator('b').textContent(), 'Plugin Design');
        const lines = (await dialog.locator('p').innerText()).split('\n');
        assert.equal(lines.length, 7);
        assert.equal(lines[0], 'Farsi Text Viewer Plugin');
        assert.match(lines[4], /1996/);
        await dialog.getByRole('button', { name: 'OK' }).click();
        assert.equal(await page.locator('prz-view dialog[open]').count(), 0);
    });
});

describe('bad input', () => {
    test('a missing or unreachable source shows a short error and rejects ready', async () => {
        const { page, settled } = await open('errors.html');
        assert.match(settled[0], /Cannot load .*missing\.prz: HTTP 404/);
        assert.match(settled[1], /Cannot load http:\/\/127\.0\.0\.1:9\/gone\.prz/);
        const shown = await page.evaluate(() => [...document.querySelectorAll('prz-view .prz-message')].map((m) => m.textContent));
        assert.deepEqual(shown, [...settled.slice(0, 2), '', '']);
        await page.close();
    });

    test('a document over 31999 bytes shows its first 31999', async () => {
        const { page, settled } = await open('errors.html');
        assert.equal(settled[2], 'ok');
        const text = await page.evaluate(() => document.querySelectorAll('prz-view')[2].text);
        assert.equal(text, documentText(overLimit.subarray(0, 31999)));
        await page.close();
    });

    test('bytes that are no document show without hanging the page', async () => {
        const { page, settled } = await open('errors.html');
        assert.equal(settled[3], 'ok');
        const words = await page.evaluate(() => document.querySelectorAll('prz-view')[3].page.words.length);
        const layout = await layoutDocument(noise, {});
        assert.equal(words, layout.words.length);
        assert.deepEqual(page.errors, []);
        await page.close();
    });
});

describe('the drop-in', () => {
    test('takes <object>s, sources ending in .prz and embeds added later', async () => {
        const { page, settled } = await open('tags.html');
        await page.evaluate(() => {
            const embed = document.createElement('embed');
            embed.setAttribute('src', 'poem.prz');
            embed.setAttribute('width', '222');
            document.body.append(embed);
        });
        await page.waitForFunction(() => document.querySelectorAll('prz-view').length === 4);
        const views = await page.evaluate(() => [...document.querySelectorAll('prz-view')].map((v) =>
            `${v.getAttribute('src').split('/').pop()} ${v.offsetWidth}x${v.offsetHeight} ${v.getAttribute('pcfont')} ${v.getAttribute('pcsize')}`));
        assert.deepEqual(settled, ['ok', 'ok', 'ok']);
        assert.deepEqual(views, ['poem.prz 400x200 3 30', 'prose.prz?x=1#top 500x120 null null', 'poem.prz 300x150 null 18',
                                 'poem.prz 222x150 null null']);
        assert.equal(await page.evaluate(() => document.querySelectorAll('embed[type="image/png"]').length), 1, 'other embeds stay');
        await page.close();
    });

    test('leaves the page alone where the browser has the plug-in', async () => {
        const init = () => Object.defineProperty(Navigator.prototype, 'mimeTypes', {
            get: () => ({ namedItem: (type) => (type === 'plugin/prz' ? { enabledPlugin: {} } : null) }),
        });
        const { page } = await open('demo.html', { init });
        assert.deepEqual(await page.evaluate(() => [document.querySelectorAll('embed').length,
                                                    document.querySelectorAll('prz-view').length]), [2, 0]);
        await page.close();
    });
});

test('the viewer page opens ?src=URL and a file from its picker', async () => {
    const { page, settled } = await open('index.html?src=poem.prz&pcfont=2');
    assert.deepEqual(settled, ['ok']);
    assert.equal(await page.evaluate(() => document.querySelector('prz-view').text), converted(sampleBytes['poem.prz']));
    assert.equal(await page.evaluate(() => document.querySelector('prz-view').getAttribute('pcfont')), '2');
    await page.setInputFiles('#file', { name: 'prose.prz', mimeType: 'plugin/prz', buffer: Buffer.from(sampleBytes['prose.prz']) });
    await page.waitForFunction(() => document.querySelector('prz-view').text.length > 300);
    assert.equal(await page.evaluate(() => document.querySelector('prz-view').text), converted(sampleBytes['prose.prz']));
    assert.equal(await page.title(), 'prose.prz - PRZ viewer');
    await page.close();
});

test('printing the page prints the document\'s text', async () => {
    const { page } = await open('demo.html');
    await page.emulateMedia({ media: 'print' });
    const printed = await page.evaluate(() => {
        const view = document.querySelector('prz-view');
        return { canvas: getComputedStyle(view.querySelector('canvas')).display, text: view.innerText,
                 colour: getComputedStyle(view.querySelector('.prz-word')).color, height: view.offsetHeight };
    });
    assert.equal(printed.canvas, 'none');
    assert.equal(printed.colour, 'rgb(0, 0, 0)');
    const words = converted(sampleBytes['prose.prz']).split(/\s+/).filter(Boolean);
    assert.deepEqual(printed.text.split(/\s+/).filter(Boolean), words);
    assert.ok(printed.height > 250, 'all of it, not the window\'s band');
    await page.close();
});

// Compares the page's picture with references/NAME.png: at most 0.5% of the
// pixels may differ by more than a quarter of the range in a channel (font
// smoothing differs a little between machines). PRZ_UPDATE_REFERENCES=1
// writes the reference instead.
async function comparePicture(page, name) {
    const picture = await page.screenshot({ fullPage: true });
    const reference = join(referencesDir, `${name}.png`);
    if (process.env.PRZ_UPDATE_REFERENCES === '1' || !existsSync(reference)) {
        mkdirSync(referencesDir, { recursive: true });
        writeFileSync(reference, picture);
        assert.ok(process.env.PRZ_UPDATE_REFERENCES === '1', `no reference ${reference}: written, check and commit it`);
        return;
    }
    const differing = await page.evaluate(async ([a, b]) => {
        const pixels = async (base64) => {
            const image = await createImageBitmap(await (await fetch(`data:image/png;base64,${base64}`)).blob());
            const canvas = new OffscreenCanvas(image.width, image.height);
            const ctx = canvas.getContext('2d');
            ctx.drawImage(image, 0, 0);
            return ctx.getImageData(0, 0, image.width, image.height);
        };
        const [x, y] = await Promise.all([pixels(a), pixels(b)]);
        if (x.width !== y.width || x.height !== y.height) return { size: `${x.width}x${x.height} against ${y.width}x${y.height}` };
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
    }, [picture.toString('base64'), readFileSync(reference).toString('base64')]);
    assert.equal(differing.size, undefined, `${name}: the picture's size`);
    assert.ok(differing.count <= differing.total * 0.005,
              `${name}: ${differing.count} of ${differing.total} pixels differ from ${reference}`);
}
