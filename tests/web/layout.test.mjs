// The layout through the WebAssembly engine is the native engine's, word for
// word, on the same document with the same measures.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, test } from 'node:test';
import { oddDocuments, samples, webModule } from './support.mjs';

const { layoutDocument, loadEngine, sharedLayOut } = await webModule('prz-layout.js');
const { PageLines } = await webModule('prz-lines.js');
const nativeLayout = process.env.PRZ_NATIVE_LAYOUT;
const scratch = mkdtempSync(join(tmpdir(), 'prz-layout-'));
after(() => rmSync(scratch, { recursive: true, force: true }));

const hex = (bytes) => Buffer.from(bytes).toString('hex');

function nativeWords(bytes, layout, width) {
    const { persianFont: p, latinFont: l } = layout;
    const measures = [
        p.height + p.externalLeading,
        p.ascent,
        l.ascent,
        width,
        ...p.widths.subarray(32),
        ...l.widths.subarray(32),
    ];
    writeFileSync(join(scratch, 'measures'), measures.join(' '));
    writeFileSync(join(scratch, 'document'), bytes);
    return execFileSync(nativeLayout, [join(scratch, 'measures'), join(scratch, 'document')], { maxBuffer: 1 << 26 })
        .toString()
        .trimEnd()
        .split('\n');
}

function wasmWords(layout) {
    return [
        ...layout.words.map((w) => `${w.x} ${w.y} ${w.top} ${w.font === 'latin' ? 1 : 0} ${w.width} ${hex(w.glyphs)}`),
        `height ${layout.documentHeight} lines ${layout.lineCount}`,
    ];
}

// Faces, sizes and windows: the demo's, and the edges.
const settings = [
    { pcfont: 1, pcsize: 26, width: 640 },
    { pcfont: 2, pcsize: 22, width: 640 },
    { pcfont: 3, pcsize: 18, width: 300 },
    { pcfont: 4, pcsize: 40, width: 900 },
    { pcfont: 1, pcsize: 24, width: 25 },
    { pcfont: 2, pcsize: 9, width: 100000 },
];

test(
    'samples and odd documents lay out in WebAssembly as natively',
    { skip: !nativeLayout && 'PRZ_NATIVE_LAYOUT is not set' },
    async () => {
        for (const { name, bytes } of [...samples, ...oddDocuments]) {
            for (const options of settings) {
                const layout = await layoutDocument(bytes, options);
                assert.deepEqual(
                    wasmWords(layout),
                    nativeWords(bytes, layout, options.width),
                    `${name} ${JSON.stringify(options)}`,
                );
            }
        }
    },
);

test('each word knows its line and the bytes it was made from', async () => {
    const bytes = samples.find((s) => s.name === 'long.prz').bytes;
    const { words, lineCount } = await layoutDocument(bytes, { pcfont: 2, pcsize: 22, width: 640 });
    assert.equal(words[0].textStart, 0);
    assert.equal(words.at(-1).textEnd, bytes.length);
    for (let i = 1; i < words.length; ++i) {
        assert.equal(words[i].textStart, words[i - 1].textEnd, `word ${i} follows the one before`);
        const step = words[i].line - words[i - 1].line;
        assert.ok(step === 0 || step === 1, `word ${i} is on its line or the next`);
        assert.equal(words[i].y === words[i - 1].y, step === 0, `word ${i}: a new line has a new top`);
    }
    assert.equal(words.at(-1).line, lineCount - 1);
});

test("the band holds the lines whose tops lie from the offset to the window's height below it", async () => {
    const bytes = samples.find((s) => s.name === 'long.prz').bytes;
    const page = await layoutDocument(bytes, { pcfont: 2, pcsize: 22, width: 640 });
    const { words, lineStep, documentHeight } = page;
    const lines = new PageLines(page);
    const empty = new PageLines(await layoutDocument(new Uint8Array(0), {}));
    assert.deepEqual(empty.band(0, 600), { first: 0, last: 0 }, 'no lines');
    const tops = [...new Set(words.map((w) => w.y))];
    for (const height of [0, lineStep - 1, lineStep, 330, 8192]) {
        // Every line's top just above, at and just below the band's top, and at its bottom.
        const offsets = [-lineStep, documentHeight + lineStep, ...tops.flatMap((y) => [y - 1, y, y + 1, y - height])];
        for (const top of offsets) {
            const { first, last } = lines.band(top, height);
            const inBand = words.filter((w) => w.y >= top && w.y <= top + height);
            assert.deepEqual(
                words.slice(lines.starts[first], lines.starts[last]),
                inBand,
                `top ${top}, height ${height}`,
            );
        }
    }
});

test('views of the same bytes and inputs share one layout and one copy of the bytes; other bytes or inputs have their own', async () => {
    const engine = await loadEngine();
    const [one, other] = samples.map((s) => s.bytes);
    const options = { fontChoice: 1, fontSize: 24, width: 400 };
    const { page, bytes } = sharedLayOut(engine, one, options);
    assert.equal(bytes, one);
    const again = sharedLayOut(engine, Uint8Array.from(one), options);
    assert.equal(again.page, page);
    assert.equal(again.bytes, one, 'the bytes held before');
    assert.notEqual(sharedLayOut(engine, one, { ...options, width: 300 }).page, page);
    const { page: otherPage, bytes: otherBytes } = sharedLayOut(engine, other, options);
    assert.equal(otherBytes, other);
    assert.notEqual(otherPage, page);
    assert.equal(hex(otherPage.glyphPool), hex((await layoutDocument(other)).glyphPool));
});

test('a document over the limit shows its first 31999 bytes', async () => {
    const long = oddDocuments.find((d) => d.name === 'over the size limit').bytes;
    const whole = await layoutDocument(long, {});
    const cut = await layoutDocument(long.subarray(0, 31999), {});
    assert.equal(whole.shownBytes, 31999);
    assert.deepEqual(wasmWords(whole), wasmWords(cut));
});

test('pcfont and pcsize are read as the plug-in reads them', async () => {
    const bytes = samples[0].bytes;
    const cases = [
        // given                          face        size
        [{ pcfont: 2, pcsize: 22 }, 'Moravel', 22],
        [{ pcfont: 7, pcsize: 24 }, 'Kavandi', 24], // no face of its own
        [{ pcfont: 65538, pcsize: 65560 }, 'Moravel', 24], // low 16 bits
        [{ pcfont: ' +3', pcsize: '30px' }, 'Dalvasi', 30],
        [{ pcfont: 'x', pcsize: '' }, 'Kavandi', 24], // no number: the defaults
        [{ pcsize: 30000 }, 'Kavandi', 30000],
    ];
    for (const [options, face, size] of cases) {
        const { persianFont, latinFont } = await layoutDocument(bytes, { width: 400, ...options });
        assert.deepEqual(
            [persianFont.face, persianFont.px, latinFont.px],
            [face, size, size - 4],
            JSON.stringify(options),
        );
    }
    // Below 5 the Latin font's height is a cell height, below 1 the Persian
    // font's too (0 a cell of 16), as GDI reads a positive height: the em is
    // the cell less the room the face's ascent and descent take over it.
    const cells = [
        // pcsize  Persian em  Latin em
        [4, 4, 14], // Latin: a cell of 0, read as 16
        [2, 2, 2],
        [0, 9, 4], // Persian: a cell of 16
        [-10, 6, 12],
        [100000, 18245, 27816], // low 16 bits: -31072
    ];
    for (const [pcsize, persian, latin] of cells) {
        const { persianFont, latinFont } = await layoutDocument(bytes, { width: 400, pcsize });
        assert.deepEqual([persianFont.px, latinFont.px], [persian, latin], `pcsize ${pcsize}`);
    }
});
