// The benchmark's measures in the page (bench.mjs drives them): the
// benchmark document through <prz-view> and, side by side, its text as plain
// right-to-left HTML in the face the first display face is made from.
import { documentText } from './prz-view.js';

const bytes = new Uint8Array(await (await fetch('benchmark.prz')).arrayBuffer());
const nextFrame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));

// The tasks over 50 ms since the page began (chromium's long tasks).
const longTasks = [];
if (PerformanceObserver.supportedEntryTypes?.includes('longtask')) {
    new PerformanceObserver((list) => longTasks.push(...list.getEntries().map((e) => e.duration))).observe({
        type: 'longtask',
        buffered: true,
    });
}
window.longestTask = () => Math.max(0, ...longTasks);
window.clearTasks = () => {
    longTasks.length = 0;
};

function newView(width, height) {
    const view = document.createElement('prz-view');
    view.width = String(width);
    view.height = String(height);
    document.body.append(view);
    return view;
}

// From the bytes in hand to the first drawing of a new view of 800 x 600,
// painted; and until its whole text layer is in place.
window.firstDrawing = async () => {
    document.body.textContent = '';
    const view = newView(800, 600);
    await nextFrame();
    const start = performance.now();
    view.show(bytes, 'benchmark.prz');
    await view.ready;
    await nextFrame();
    const drawn = performance.now() - start;
    await view.textReady;
    await nextFrame();
    return [drawn, performance.now() - start];
};

// The same text as plain HTML, 800 x 600, from its insertion to its painting.
window.plainDrawing = async () => {
    document.body.textContent = '';
    await nextFrame();
    const start = performance.now();
    const div = document.createElement('div');
    div.className = 'plain';
    div.dir = 'rtl';
    div.lang = 'fa';
    div.textContent = documentText(bytes);
    document.body.append(div);
    await nextFrame();
    return performance.now() - start;
};

// n views of the document, 400 x 300, each fetching it as a page's embed
// does: until all are drawn, and until all their text is in place.
window.manyViews = async (n) => {
    document.body.textContent = '';
    await nextFrame();
    window.clearTasks();
    const start = performance.now();
    const views = Array.from({ length: n }, () => {
        const view = newView(400, 300);
        view.src = 'benchmark.prz';
        return view;
    });
    await Promise.all(views.map((v) => v.ready));
    await nextFrame();
    const drawn = performance.now() - start;
    await Promise.all(views.map((v) => v.textReady));
    await nextFrame();
    return { drawn, text: performance.now() - start, longestTask: window.longestTask() };
};

// n views made, shown the document, drawn and removed, one after another.
window.createRemove = async (n) => {
    for (let i = 0; i < n; ++i) {
        const view = newView(400, 300);
        view.show(bytes, 'benchmark.prz');
        await view.textReady;
        view.remove();
    }
    await nextFrame();
};

window.clearPage = async () => {
    document.body.textContent = '';
    await nextFrame();
};

// Each step a line down, drawn, rasterised and laid out, to the document's end.
window.scrollFrames = async () => {
    const view = document.querySelector('prz-view') ?? newView(800, 600);
    if (!view.page) {
        view.show(bytes, 'benchmark.prz');
        await view.textReady;
    }
    const times = [];
    for (let offset = 0; offset < view.page.documentHeight; offset += view.page.lineStep) {
        const start = performance.now();
        view.offset = offset;
        view.shadowRoot.querySelector('.prz-layer').getBoundingClientRect();
        view.shadowRoot.querySelector('canvas').getContext('2d').getImageData(0, 0, 1, 1); // rasterised, not just recorded
        times.push(performance.now() - start);
    }
    return times;
};

// The intervals between frames while the wheel scrolls (bench.mjs turns
// it), for a view or the plain HTML, whichever the page holds.
window.watchFrames = () => {
    const intervals = [];
    let last = performance.now();
    let running = true;
    const frame = (now) => {
        intervals.push(now - last);
        last = now;
        if (running) requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
    return () => {
        running = false;
        return intervals.slice(1);
    };
};
window.startFrames = () => {
    window.stopFrames = window.watchFrames();
};

window.benchReady = true;
