// make bench-web: the viewer in headless chromium on the benchmarks'
// 31999-byte document (tests/support/benchmark_document.h), in a view of
// 800 x 600 as przhost --bench paints it.
//   - first drawing: from the document's bytes in the page to the view's
//     ready (laid out by the engine, drawn on the canvas, the text layer of
//     the lines in view built and laid out), in a page that has loaded the
//     engine and fonts once (warm) and in a fresh page (cold); and until the
//     whole text layer is in place;
//   - a scroll frame: one line down, drawn (the canvas's band, rasterised;
//     the layer's native scroll and the layout they need), over the whole
//     document.
//   node bench.mjs DOCUMENT-PROGRAM [RUNS]
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { launch, newPage } from './browser.mjs';
import { serve } from './server.mjs';
import { webDir } from './support.mjs';

const [program, runsText = '30'] = process.argv.slice(2);
const runs = Number(runsText);
const document = execFileSync(program, { maxBuffer: 1 << 20 });
const server = await serve([webDir, join(import.meta.dirname, 'pages')], {
    '/benchmark.prz': (request, response) => response.end(document),
});
const browser = await launch();
const quantile = (values, q) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(q * values.length))];
const ms = (value) => `${value.toFixed(2)} ms`;

try {
    const cold = [];
    for (let i = 0; i < Math.min(runs, 10); ++i) {
        const page = await newPage(browser);
        await page.goto(`${server.url}/bench.html`);
        await page.waitForFunction(() => window.benchReady);
        cold.push(await page.evaluate(() => window.firstDrawing()));
        await page.close();
    }
    const page = await newPage(browser);
    await page.goto(`${server.url}/bench.html`);
        await page.waitForFunction(() => window.benchReady);
    await page.evaluate(() => window.firstDrawing());
    const warm = [];
    for (let i = 0; i < runs; ++i) warm.push(await page.evaluate(() => window.firstDrawing()));
    const frames = await page.evaluate(() => window.scrollFrames());
    console.log(`prz-view benchmark: the benchmark document (${document.length} bytes) in a view of 800 x 600, headless chromium`);
    const report = (what, times, goal) => console.log(
        `  ${what}: median ${ms(quantile(times, 0.5))}, slowest ${ms(Math.max(...times))} (${times.length} loads${goal})`);
    report('first drawing, warm', warm.map((t) => t[0]), '; goal 30 ms');
    report('whole text layer in place, warm', warm.map((t) => t[1]), '');
    report('first drawing, cold page (engine compiled, fonts loaded)', cold.map((t) => t[0]), '');
    console.log(`  scroll frame, a line down: median ${ms(quantile(frames, 0.5))}, 95th percentile ${ms(quantile(frames, 0.95))}, ` +
                `slowest ${ms(Math.max(...frames))} (${frames.length} frames; goal 4 ms)`);
} finally {
    await browser.close();
    await server.close();
}
