// The viewer draws as the DLL draws, judged from the pixels alone: each
// line's ink (the pixels darker than mid-grey) stands within 1 pixel of the
// DLL's at its top and bottom and within 2 pixels at its left and right
// ends, in chromium and firefox, for documents at each face and at sizes
// from 14 to 48, long Latin runs among them (the painter places and fits
// their glyphs as TextOutA draws them, prz-latin-advances.js). GDI hints
// its glyphs and the browsers do not, and it draws a thin mark lighter:
// where a mark is a line's top or bottom, its ink may stand 2 or 3 pixels
// from the DLL's, on up to 3 lines in 200, none further. The DLL's pictures come from przhost
// under Wine (--screenshot), the viewer's from its canvas.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { promisify } from 'node:util';
import { launch, newPage } from './browser.mjs';
import { serve } from './server.mjs';
import { samples, sourceDir, webDir, webModule } from './support.mjs';

const { layoutDocument } = await webModule('prz-layout.js');
const { SCROLL_STRIP_WIDTH } = await webModule('prz-frame.js');

const session = process.env.PRZ_WINE_SESSION;
const przhost = process.env.PRZ_PRZHOST;
const skip = !(session && przhost) && 'PRZ_WINE_SESSION and PRZ_PRZHOST are not set';
const scratch = mkdtempSync(join(tmpdir(), 'prz-plugin-pixels-'));
const runInWine = join(sourceDir, 'tests/wine/run-in-wine.sh');
const windowsPath = (path) => `Z:${path.replaceAll('/', '\\')}`;
const inWine = promisify(execFile);

// Long Latin runs (a line of them is where fractional advances drift), and
// Persian with digits between them.
const latinRuns = Buffer.concat([
    Buffer.from(
        'The quick brown fox jumps over the lazy dog while 1234567890 sphinxes of black quartz judge my vow; '.repeat(
            3,
        ),
        'latin1',
    ),
    Buffer.from([0x0a, 0xc8, 0xc7, 0xa0, 0xe4, 0xc7, 0xa0, 0xb1, 0xb2, 0xb3, 0xa0, 0xe3, 0xe4, 0xc7, 0x0a]),
    Buffer.from('Pack my box with five dozen liquor jugs, 0987654321. '.repeat(2), 'latin1'),
]);
// Long Latin runs at sizes whose Latin ems GDI draws one bit a pixel (14
// and 18: ems 10 and 14), where TextOutA moves past some glyphs by other
// than their widths and its hinting fits each glyph to its advance, and at
// larger ones, where it moves by the widths.
const documents = [
    { name: 'poem.prz', bytes: samples.find((s) => s.name === 'poem.prz').bytes, sizes: [14, 24, 48] },
    { name: 'prose.prz', bytes: samples.find((s) => s.name === 'prose.prz').bytes, sizes: [14, 24, 48] },
    { name: 'latin-runs.prz', bytes: new Uint8Array(latinRuns), sizes: [14, 18, 24, 36, 48] },
];
const WIDTH = 640;
const Concurrent = 4; // przhost runs at once in the session
const PAGE_MARGIN = 8; // where przhost's page puts the first embed

// A 24-bit BMP's luminance, rows from the top.
function bmpLuminance(file) {
    const data = readFileSync(file);
    const offset = data.readUInt32LE(10),
        width = data.readInt32LE(18),
        height = data.readInt32LE(22);
    const stride = Math.ceil((width * 3) / 4) * 4;
    const bottomUp = height > 0;
    const rows = Math.abs(height);
    const gray = new Uint8Array(width * rows);
    for (let y = 0; y < rows; ++y) {
        const row = offset + (bottomUp ? rows - 1 - y : y) * stride;
        for (let x = 0; x < width; ++x) {
            const p = row + 3 * x;
            gray[y * width + x] = (data[p] * 29 + data[p + 1] * 150 + data[p + 2] * 77) >> 8;
        }
    }
    return { width, height: rows, gray };
}

// The ink box of each laid-out line that the window, scrolled `offset`
// pixels down, shows whole, in an image of it: [top, bottom, left, right]
// in the window's pixels, or null for a line without ink.
function lineInk(image, at, layout, offset) {
    const tops = [...new Set(layout.words.map((w) => w.y - offset))].filter(
        (top) => top >= 0 && top + layout.lineStep <= at.height,
    );
    return tops.map((top) => {
        let box = null;
        for (let y = top; y < top + layout.lineStep; ++y) {
            for (let x = SCROLL_STRIP_WIDTH + 1; x < at.width; ++x) {
                if (image.gray[(at.y + y) * image.width + at.x + x] >= 128) continue;
                box ??= [y, y, x, x];
                box[0] = Math.min(box[0], y);
                box[1] = Math.max(box[1], y);
                box[2] = Math.min(box[2], x);
                box[3] = Math.max(box[3], x);
            }
        }
        return box;
    });
}

// Windows no taller than the display gives przhost, scrolled down a band at a time.
const MAX_HEIGHT = 900;
const cases = [];
for (const document of documents) {
    for (const options of [1, 2, 3, 4].flatMap((pcfont) => document.sizes.map((pcsize) => ({ pcfont, pcsize })))) {
        const layout = await layoutDocument(document.bytes, { ...options, width: WIDTH });
        const height = Math.min(MAX_HEIGHT, layout.documentHeight + layout.lineStep);
        const linesPerBand = Math.max(1, Math.floor(height / layout.lineStep) - 1);
        for (
            let lines = 0;
            lines === 0 || lines * layout.lineStep + height <= layout.documentHeight + layout.lineStep;
            lines += linesPerBand
        ) {
            cases.push({ ...document, options, layout, height, lines, offset: lines * layout.lineStep });
        }
    }
}
let server, dll;

before(async () => {
    if (skip) return;
    server = await serve([webDir, join(sourceDir, 'tests/web/pages')]);
    // The DLL's pictures, four przhost runs at a time.
    dll = new Map();
    let next = 0;
    const worker = async (run) => {
        for (let c; (c = cases[next++]);) {
            const { layout, height } = c;
            const documentFile = join(scratch, `${run}-${c.name}`);
            const page = join(scratch, `page${run}.html`);
            const shot = join(scratch, `shot${run}.bmp`);
            writeFileSync(documentFile, c.bytes);
            writeFileSync(
                page,
                `<embed src="${windowsPath(documentFile)}" type="plugin/prz" width="${WIDTH}" height="${height}" ` +
                    `pcfont="${c.options.pcfont}" pcsize="${c.options.pcsize}">\n`,
            );
            await inWine(runInWine, [
                session,
                przhost,
                '--scroll',
                `1:${c.lines}`,
                '--screenshot',
                windowsPath(shot),
                windowsPath(page),
            ]);
            const at = { x: PAGE_MARGIN, y: PAGE_MARGIN, width: WIDTH, height };
            dll.set(c, lineInk(bmpLuminance(shot), at, layout, c.offset));
        }
    };
    await Promise.all(Array.from({ length: Concurrent }, (_, run) => worker(run)));
});
after(async () => {
    await server?.close();
    rmSync(scratch, { recursive: true, force: true });
});

for (const browserName of ['chromium', 'firefox']) {
    test(`in ${browserName} every line's ink stands where the DLL's does`, { skip, timeout: 280000 }, async (t) => {
        const browser = await launch(browserName);
        try {
            const page = await newPage(browser, WIDTH + 40, 400);
            await page.goto(`${server.url}/blank.html`);
            await page.waitForFunction(() => customElements.get('prz-view'));
            const near = [], // within 3 pixels in y only
                far = [];
            let lines = 0;
            for (const c of cases) {
                const { layout, height, offset } = c;
                const ink = dll.get(c);
                // The canvas's pixels as luminance, the view as tall as the DLL's window.
                const gray = await page.evaluate(
                    async (bytes, options, width, tall, down) => {
                        document.body.textContent = '';
                        const view = document.createElement('prz-view');
                        Object.assign(view, { width: String(width), height: String(tall), ...options });
                        document.body.append(view);
                        view.show(new Uint8Array(bytes));
                        await view.ready;
                        view.offset = down;
                        const canvas = view.shadowRoot.querySelector('canvas');
                        const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
                        let text = '';
                        for (let i = 0; i < data.length; i += 4) {
                            text += String.fromCharCode((data[i] * 77 + data[i + 1] * 150 + data[i + 2] * 29) >> 8);
                        }
                        return btoa(text);
                    },
                    [...c.bytes],
                    { pcfont: String(c.options.pcfont), pcsize: String(c.options.pcsize) },
                    WIDTH,
                    height,
                    offset,
                );
                const drawn = lineInk(
                    { width: WIDTH, gray: Buffer.from(gray, 'base64') },
                    { x: 0, y: 0, width: WIDTH, height },
                    layout,
                    offset,
                );
                drawn.forEach((box, n) => {
                    const theirs = ink[n];
                    const what = `${c.name} ${JSON.stringify(c.options)} scrolled ${c.lines} lines, line ${n} in view: ${JSON.stringify(box)} against the DLL's ${JSON.stringify(theirs)}`;
                    ++lines;
                    if (!box || !theirs) {
                        if (box !== theirs) far.push(what);
                        return;
                    }
                    const dy = Math.max(Math.abs(box[0] - theirs[0]), Math.abs(box[1] - theirs[1]));
                    const dx = Math.max(Math.abs(box[2] - theirs[2]), Math.abs(box[3] - theirs[3]));
                    if (dy > 3 || dx > 2) far.push(what);
                    else if (dy > 1) near.push(what);
                });
            }
            t.diagnostic(`${lines} lines, ${near.length} of them within 3 pixels in y only`);
            assert.deepEqual(far, []);
            assert.ok(near.length <= lines * 0.015, `${near.length} of ${lines} lines:\n${near.join('\n')}`);
        } finally {
            await browser.close();
        }
    });
}
