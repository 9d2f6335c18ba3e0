// make bench-web: the viewer in headless chromium on the benchmarks'
// 31999-byte document (tests/support/benchmark_document.h), each figure a
// median with its fastest and slowest run, against its goal or floor:
//   - first drawing: from the document's bytes in the page to a view of
//     800 x 600 painted, warm (engine and fonts loaded once) and in a fresh
//     page (cold), and until its whole text layer is in place; against the
//     same text as plain right-to-left HTML in the face the first display
//     face is made from, painted, side by side in the same runs;
//   - a hundred views of the document on one page, each fetching it: until
//     all are drawn, until all their text is in place, the longest task,
//     and the renderer's memory per view (its resident size, after garbage
//     collection, over the empty page's);
//   - scrolling: a line down drawn (the canvas's band, rasterised), over the
//     whole document; and the intervals between frames while the wheel
//     scrolls the view, and the plain HTML;
//   - 200 views made, drawn and removed: how much larger the renderer is.
//   node bench.mjs DOCUMENT-PROGRAM [RUNS]
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { launch, newPage } from './browser.mjs';
import { serve } from './server.mjs';
import { webDir } from './support.mjs';

const [program, runsText = '20'] = process.argv.slice(2);
const runs = Number(runsText);
const document = execFileSync(program, { maxBuffer: 1 << 20 });
const server = await serve([webDir, join(import.meta.dirname, 'pages')], {
    '/benchmark.prz': (request, response) => response.end(document),
});
const browser = await launch('chromium');
const sorted = (values) => [...values].sort((a, b) => a - b);
const median = (values) => sorted(values)[Math.floor(values.length / 2)];
const ms = (value) => `${value.toFixed(1)} ms`;
const spread = (values) =>
    `median ${ms(median(values))} (min ${ms(Math.min(...values))}, max ${ms(Math.max(...values))}, ` +
    `${values.length} runs)`;

async function benchPage() {
    const page = await newPage(browser, 820, 640);
    await page.goto(`${server.url}/bench.html`);
    await page.waitForFunction(() => window.benchReady);
    return page;
}

// The renderer's resident memory in bytes, after garbage collection.
async function rendererMemory(page) {
    const cdp = await page.createCDPSession();
    await cdp.send('HeapProfiler.collectGarbage');
    const browserCdp = await browser.target().createCDPSession();
    const { processInfo } = await browserCdp.send('SystemInfo.getProcessInfo');
    let total = 0;
    for (const { type, id } of processInfo) {
        if (type !== 'renderer') continue;
        const status = readFileSync(`/proc/${id}/status`, 'utf8');
        total += Number(/VmRSS:\s+(\d+)/.exec(status)[1]) * 1024;
    }
    return total;
}

// The wheel turned a notch at a time down the page's scroller; the frame
// intervals meanwhile.
async function wheelFrames(page, selector) {
    const box = await page.evaluate((s) => {
        const r = document.querySelector(s).getBoundingClientRect();
        return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
    }, selector);
    await page.mouse.move(box.x, box.y);
    await page.evaluate(() => window.startFrames());
    for (let i = 0; i < 60; ++i) {
        await page.mouse.wheel({ deltaY: 120 });
        await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
    }
    return page.evaluate(() => window.stopFrames());
}

try {
    console.log(`prz-view benchmark: the benchmark document (${document.length} bytes), headless chromium`);

    const cold = [];
    for (let i = 0; i < Math.min(runs, 8); ++i) {
        const page = await benchPage();
        cold.push((await page.evaluate(() => window.firstDrawing()))[0]);
        await page.close();
    }
    const page = await benchPage();
    await page.evaluate(() => window.firstDrawing());
    const warm = [],
        plain = [];
    for (let i = 0; i < runs; ++i) {
        warm.push(await page.evaluate(() => window.firstDrawing()));
        plain.push(await page.evaluate(() => window.plainDrawing()));
    }
    const drawn = warm.map((t) => t[0]);
    console.log(`  first drawing, 800 x 600, warm: ${spread(drawn)}`);
    console.log(
        `  the same text as plain HTML:    ${spread(plain)}; ratio of medians ${(median(drawn) / median(plain)).toFixed(2)} ` +
            '(goal 1.2 at most)',
    );
    console.log(`  whole text layer in place:      ${spread(warm.map((t) => t[1]))}`);
    console.log(`  first drawing, cold page:       ${spread(cold)}`);

    const scroll = await page.evaluate(() => window.scrollFrames());
    console.log(
        `  a line down, drawn:             ${spread(scroll)}, 95th percentile ` +
            `${ms(sorted(scroll)[Math.floor(scroll.length * 0.95)])}`,
    );
    const viewFrames = await wheelFrames(page, 'prz-view');
    await page.evaluate(() => window.plainDrawing());
    const plainFrames = await wheelFrames(page, '.plain');
    console.log(
        `  wheel, frame intervals, view:   ${spread(viewFrames)} (goal: none over 16.7 ms beyond the frame rate)`,
    );
    console.log(`  wheel, frame intervals, HTML:   ${spread(plainFrames)}`);
    await page.close();

    const many = [],
        perView = [];
    for (let i = 0; i < Math.min(runs, 3); ++i) {
        const p = await benchPage();
        await p.evaluate(() => window.clearPage());
        const empty = await rendererMemory(p);
        many.push(await p.evaluate(() => window.manyViews(100)));
        perView.push(((await rendererMemory(p)) - empty) / 100);
        await p.close();
    }
    console.log(`  100 views, all drawn:           ${spread(many.map((m) => m.drawn))} (goal 2000 ms)`);
    console.log(`  100 views, all text in place:   ${spread(many.map((m) => m.text))} (goal 5000 ms)`);
    console.log(
        `  100 views, longest task:        ${spread(many.map((m) => m.longestTask))} (goal 50 ms at most; 0: none over 50)`,
    );
    const mb = (value) => `${(value / 1e6).toFixed(2)} MB`;
    console.log(
        `  100 views, renderer memory:     median ${mb(median(perView))} a view (min ${mb(Math.min(...perView))}, ` +
            `max ${mb(Math.max(...perView))}, ${perView.length} runs; goal 3 MB)`,
    );

    // What 200 views made and removed leave behind: 20 first, so that what
    // stays once (the engine, the fonts, caches) is not counted.
    const cycles = await benchPage();
    await cycles.evaluate(() => window.createRemove(20));
    const settled = await rendererMemory(cycles);
    await cycles.evaluate(() => window.createRemove(200));
    const grown = (await rendererMemory(cycles)) - settled;
    console.log(
        `  200 views made and removed:     the renderer ${(grown / 1e6).toFixed(2)} MB larger (goal: no growth)`,
    );
    await cycles.close();
} finally {
    await browser.close();
    await server.close();
}
