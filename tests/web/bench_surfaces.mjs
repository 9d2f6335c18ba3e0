// make bench-web, the ways in: the offline reader's size (brotli, goal at
// most 400 KB) and its first drawing of the benchmarks' 31999-byte document
// cold from file:// (a fresh page each run, the document dropped on it once
// loaded; goal 100 ms); and what the extension costs a page without
// documents: its load, and its load until the browser is idle after it (when
// the content script has run), with and without the extension, in headless
// chromium; beside them the floor, a minimal extension made here (one empty
// content script at document idle on every page, nothing else): what any
// content-script extension costs.
//   node bench_surfaces.mjs DOCUMENT-PROGRAM EXTENSION-DIR [RUNS]
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { brotliCompressSync, constants } from 'node:zlib';
import { launch, newPage } from './browser.mjs';
import { serve } from './server.mjs';
import { webDir } from './support.mjs';

const [program, extensionDir, runsText = '20'] = process.argv.slice(2);
const runs = Number(runsText);
const document = execFileSync(program, { maxBuffer: 1 << 20 });
const readerPath = join(webDir, 'prz-reader.html');
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const figures = (values, unit = 'ms') =>
    `median ${median(values).toFixed(2)} ${unit} (min ${Math.min(...values).toFixed(2)}, max ${Math.max(...values).toFixed(2)}; ${values.length} runs)`;

const reader = readFileSync(readerPath);
const compressed = brotliCompressSync(reader, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } });
console.log('the offline reader, build/web/prz-reader.html');
console.log(
    `  size: ${(reader.length / 1024).toFixed(1)} KB, ${(compressed.length / 1024).toFixed(1)} KB with brotli (goal at most 400 KB)`,
);

const browser = await launch();
try {
    const loads = [],
        drawings = [];
    for (let i = 0; i < runs; ++i) {
        const page = await newPage(browser, 800, 700);
        await page.goto(pathToFileURL(readerPath).href);
        loads.push(await page.evaluate(() => performance.getEntriesByType('navigation')[0].loadEventEnd));
        drawings.push(
            await page.evaluate(async (data) => {
                const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
                const transfer = new DataTransfer();
                transfer.items.add(new File([bytes], 'benchmark.prz'));
                const start = performance.now();
                document
                    .querySelector('main')
                    .dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
                const view = document.getElementById('view');
                while (view.hidden) await new Promise((resolve) => setTimeout(resolve, 0));
                await view.ready;
                view.getBoundingClientRect(); // the text layer laid out
                return performance.now() - start;
            }, document.toString('base64')),
        );
        await page.browserContext().close();
    }
    console.log(`  page loaded from file:// (engine compiled, script run): ${figures(loads)}`);
    console.log(
        `  the ${document.length}-byte document dropped on a fresh page, to its first drawing: ${figures(drawings)}; goal 100 ms`,
    );
} finally {
    await browser.close();
}

// The floor: a manifest with one empty content script at document idle.
function floorExtension() {
    const folder = mkdtempSync(join(tmpdir(), 'prz-floor-'));
    writeFileSync(
        join(folder, 'manifest.json'),
        JSON.stringify({
            manifest_version: 3,
            name: 'floor',
            version: '1',
            content_scripts: [
                { matches: ['<all_urls>'], js: ['content.js'], run_at: 'document_idle', all_frames: true },
            ],
        }),
    );
    writeFileSync(join(folder, 'content.js'), '');
    return folder;
}

// A page without documents, loaded `runs` times in a browser with the
// extension of the folder `extension` or with none: [load, until idle after
// the load] in ms from navigation start.
async function pageCosts(extension) {
    const server = await serve([join(import.meta.dirname, 'pages')]);
    const browser = await launch('chromium', extension ? { extension } : {});
    try {
        const page = await browser.newPage();
        await page.goto(`${server.url}/plain.html`); // the first load warms the cache and the extension
        const costs = [];
        for (let i = 0; i < runs; ++i) {
            await page.goto(`${server.url}/plain.html?${i}`);
            costs.push(
                await page.evaluate(
                    () =>
                        new Promise((resolve) => {
                            const done = () =>
                                requestIdleCallback(() =>
                                    resolve([
                                        performance.getEntriesByType('navigation')[0].loadEventEnd,
                                        performance.now(),
                                    ]),
                                );
                            if (document.readyState === 'complete') done();
                            else addEventListener('load', done);
                        }),
                ),
            );
        }
        return costs;
    } finally {
        await browser.close();
        await server.close();
    }
}

console.log('the extension on a page without documents (tests/web/pages/plain.html from 127.0.0.1), headless chromium');
const floor = floorExtension();
try {
    for (const [what, extension] of [
        ['without an extension         ', undefined],
        ['with an empty content script', floor],
        ['with the extension          ', join(extensionDir, 'chromium')],
    ]) {
        const costs = await pageCosts(extension);
        console.log(
            `  ${what}: load ${figures(costs.map((c) => c[0]))}; until idle ${figures(costs.map((c) => c[1]))}`,
        );
    }
} finally {
    rmSync(floor, { recursive: true, force: true });
}
