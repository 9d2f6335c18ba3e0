// The viewer measures and lays out as the plug-in does under Wine: the
// widths and text metrics it computes for every face are GDI's, and on the
// samples every word the DLL draws (TextOutA, through przhost) is the word
// layoutDocument places, at the same position, in the same font.
import assert from 'node:assert/strict';
import { execFile, execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, test } from 'node:test';
import { promisify } from 'node:util';
import { samples, sourceDir, webModule } from './support.mjs';

const { FACES, LATIN_FACE } = await webModule('prz-font-metrics.js');
const { deviceFont, emPixels } = await webModule('prz-metrics.js');
const { FIRST_RUN_CODE, LATIN_RUN_ADVANCES, RUN_EMS } = await webModule('prz-latin-advances.js');
const { layoutDocument } = await webModule('prz-layout.js');

const session = process.env.PRZ_WINE_SESSION;
const przhost = process.env.PRZ_PRZHOST;
const skip = !(session && przhost) && 'PRZ_WINE_SESSION and PRZ_PRZHOST are not set';
const scratch = mkdtempSync(join(tmpdir(), 'prz-plugin-match-'));
after(() => rmSync(scratch, { recursive: true, force: true }));

const windowsPath = (path) => `Z:${path.replaceAll('/', '\\')}`;

const runInWine = join(sourceDir, 'tests/wine/run-in-wine.sh');
const inWine = (...args) => execFileSync(runInWine, [session, przhost, ...args], { maxBuffer: 1 << 26 }).toString();
const inWineLater = promisify(execFile);

// przhost makes each font with the height -SIZE: an em of SIZE pixels, and
// for SIZE of 0 and below a cell of -SIZE pixels (0 GDI's default), as the
// plug-in's fonts are for a pcsize below 5. A cell of one pixel is left out:
// GDI makes a face whose em rounds to 0 there of widths it does not say.
test(
    "every face's widths and metrics are GDI's at every em from 1 to 120 and every cell from 2 to 120",
    { skip },
    () => {
        const reported = inWine('--metrics', '-120:120', Object.keys(FACES).join(','))
            .trim()
            .split('\n')
            .filter((line) => line.trim().split(/\s+/)[1] !== '-1');
        assert.equal(reported.length, Object.keys(FACES).length * 240);
        for (const line of reported) {
            const [face, size, ...numbers] = line.trim().split(/\s+/);
            const font = deviceFont(face, emPixels(face, -Number(size)));
            const [ascent, descent, height, externalLeading, ...widths] = numbers.map(Number);
            const at = `${face} at ${size} px`;
            assert.deepEqual(
                { ascent, descent, height, externalLeading },
                {
                    ascent: font.ascent,
                    descent: font.descent,
                    height: font.height,
                    externalLeading: font.externalLeading,
                },
                at,
            );
            // "Arial" above 127 depends on the prefix's code page; Latin words
            // hold bytes below 0x80 only.
            const measured = face === LATIN_FACE ? 96 : 224;
            assert.deepEqual(widths.slice(0, measured), [...font.widths.subarray(32, 32 + measured)], at);
        }
    },
);

// Within a run TextOutA moves its pen past a glyph by its advance as GDI
// renders it: the Latin face's as prz-latin-advances.js holds them at every
// em it covers (make latin-advances writes it anew from GDI), the Persian
// faces' their widths, at a few sizes (GDI is slow to tell: Concurrent runs
// at once).
test('within a run TextOutA advances by the Latin table and the Persian widths', { skip }, async () => {
    const reported = async (sizes, faces) =>
        (await inWineLater(runInWine, [session, przhost, '--run-advances', sizes, faces.join(',')])).stdout
            .trim()
            .split('\n')
            .map((line) => line.trim().split(/\s+/));
    const persian = Object.keys(FACES).filter((face) => face !== LATIN_FACE);
    const [latin, ...persianRuns] = await Promise.all([
        reported(`${RUN_EMS.first}:${RUN_EMS.last}`, [LATIN_FACE]),
        ...[14, 24, 36].map((size) => reported(`${size}:${size}`, persian)),
    ]);
    assert.equal(latin.length, RUN_EMS.last - RUN_EMS.first + 1);
    assert.ok(Object.keys(LATIN_RUN_ADVANCES).length > 0, 'some ems where GDI moves past its widths');
    // Latin words draw printable ASCII only.
    const codes = 127 - FIRST_RUN_CODE;
    for (const [face, size, ...advances] of latin) {
        const font = deviceFont(face, Number(size));
        assert.deepEqual(
            advances.slice(FIRST_RUN_CODE - 32, FIRST_RUN_CODE - 32 + codes).map(Number),
            [...font.runAdvances.subarray(FIRST_RUN_CODE, FIRST_RUN_CODE + codes)],
            `${face} at ${size} px`,
        );
    }
    for (const [face, size, ...advances] of persianRuns.flat()) {
        const font = deviceFont(face, Number(size));
        assert.deepEqual(advances.map(Number), [...font.widths.subarray(32)], `${face} at ${size} px`);
        assert.deepEqual([...font.runAdvances], [...font.widths], `${face} at ${size} px`);
    }
});

// The demo's faces and sizes on every sample, and a few more on the short ones.
const demo = [
    { pcfont: 1, pcsize: 26, width: 640 },
    { pcfont: 2, pcsize: 22, width: 640 },
];
const more = [
    { pcfont: 3, pcsize: 18, width: 300 },
    { pcfont: 4, pcsize: 40, width: 900 },
    { pcfont: 1, pcsize: 12, width: 250 },
];
const BandHeight = 8192; // the tallest embed przhost makes
const Concurrent = 4; // przhost runs at once in the session

// The words the plug-in draws in one paint with the window scrolled `lines`
// lines down: x, its y in the window, font and bytes.
async function drawnByPlugin(run, sample, options, lines) {
    const page = join(scratch, `page${run}.html`);
    const words = join(scratch, `words${run}.txt`);
    writeFileSync(
        page,
        `<embed src="${windowsPath(join(sourceDir, 'samples', sample))}" type="plugin/prz" ` +
            `width="${options.width}" height="${BandHeight}" pcfont="${options.pcfont}" pcsize="${options.pcsize}">\n`,
    );
    await inWineLater(runInWine, [
        session,
        przhost,
        '--scroll',
        `1:${lines}`,
        '--words',
        windowsPath(words),
        windowsPath(page),
    ]);
    return readFileSync(words, 'utf8')
        .trim()
        .split('\n')
        .filter(Boolean)
        .map((line) => {
            const [, x, y, face, height, bytes] = line.split(' ');
            return `${x} ${y} ${face} ${height} ${bytes ?? ''}`;
        });
}

// The same from layoutDocument: the words of the lines whose tops lie in the
// band, at their tops less the scroll offset.
function placedByViewer(layout, options, offset) {
    return layout.words
        .filter((w) => w.y >= offset && w.y <= offset + BandHeight)
        .map((w) => {
            const font =
                w.font === 'latin'
                    ? `${LATIN_FACE} ${4 - options.pcsize}`
                    : `${layout.persianFont.face} ${-options.pcsize}`;
            return `${w.x} ${w.top - offset} ${font} ${Buffer.from(w.glyphs).toString('hex')}`;
        });
}

test('on the samples the plug-in draws the words layoutDocument places', { skip, timeout: 280000 }, async () => {
    const bands = [];
    for (const { name, bytes } of samples) {
        for (const options of bytes.length > 8000 ? demo : [...demo, ...more]) {
            const layout = await layoutDocument(bytes, options);
            // Bands of whole lines that overlap, down to the document's end.
            const linesPerBand = Math.max(1, Math.floor(BandHeight / layout.lineStep) - 1);
            for (let lines = 0; ; lines += linesPerBand) {
                const offset = lines * layout.lineStep;
                bands.push({ name, options, lines, expected: placedByViewer(layout, options, offset) });
                if (offset + BandHeight >= layout.documentHeight) break;
            }
        }
    }
    let next = 0;
    const worker = async (run) => {
        for (let band; (band = bands[next++]);) {
            assert.deepEqual(
                await drawnByPlugin(run, band.name, band.options, band.lines),
                band.expected,
                `${band.name} ${JSON.stringify(band.options)} scrolled ${band.lines} lines`,
            );
        }
    };
    await Promise.all(Array.from({ length: Concurrent }, (_, run) => worker(run)));
});
