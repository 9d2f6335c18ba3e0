// <prz-view>: a .prz document drawn as the plug-in draws it, in any current
// browser. The element holds the frame (in its shadow root) and its
// lifecycle: the attributes it reads, the document's load, the layout
// (prz-layout.js) for its box and parameters, the scroll offset, and the
// promises and events it settles. Its parts draw: the canvas painter
// (prz-painter.js) the band of lines in view, the text layer
// (prz-text-layer.js) the lines as text over the drawing, which scrolls
// natively (wheel, touch) while the canvas follows it, the scroll bar
// (prz-scroll-bar.js) and the buttons (prz-commands.js) the plug-in's own.
// Its work runs in tasks shared with the page's other views (prz-tasks.js).
// definePrzView() registers it.
import { PAGE_LINES } from './prz-frame.js';
import { LATIN_FACE } from './prz-font-metrics.js';
import { addButtons, CREDITS_HTML, exportText, fileName, offerDocument, showCredits } from './prz-commands.js';
import { contentsError, contentsOf, kindOf, lengthWarning, MAX_DOCUMENT_BYTES } from './prz-contents.js';
import { displayParameters, loadEngine, persianFace, sharedLayOut } from './prz-layout.js';
import { watchPolicy } from './prz-diagnostics.js';
import { PageLines } from './prz-lines.js';
import { CanvasPainter, loadBlank, loadFace } from './prz-painter.js';
import { positionOffset, SCROLL_BAR_HTML, ScrollBar } from './prz-scroll-bar.js';
import { adoptStyle } from './prz-style.js';
import { DRAW, FILL, schedule } from './prz-tasks.js';
import { TextLayer } from './prz-text-layer.js';
import { documentText, plainText } from './prz-text.js';

// A width or height attribute as a CSS length: whole pixels ("300",
// "300px") or a percentage ("50%"), as an <embed>'s; null for anything else.
export function attributeLength(value) {
    const match = /^\s*(\d+(?:\.\d+)?)\s*(px|%)?\s*$/.exec(value ?? '');
    if (!match) return null;
    return match[2] === '%' ? `${match[1]}%` : `${Math.trunc(Number(match[1]))}px`;
}

const FRAME_HTML = `<div class="prz-frame"><canvas class="prz-canvas" aria-hidden="true"></canvas>
<div class="prz-scroll" tabindex="0" aria-label="Document"><div class="prz-layer" lang="fa" dir="rtl"></div></div>
<div class="prz-message" role="alert"></div>
<div class="prz-buttons"></div>
${SCROLL_BAR_HTML}
${CREDITS_HTML}
<div class="prz-fallback"><slot></slot></div></div>`;

// The connected views, and how each answers a copy (definePrzView).
const connectedViews = new Map();

// Whether `node` holds content to show (an element, or text other than blanks).
const hasContent = (node) =>
    [...node.childNodes].some((child) => child.nodeType === 1 || (child.nodeType === 3 && child.data.trim() !== ''));

// In Node (for layoutDocument) there are no elements.
const ElementBase = globalThis.HTMLElement ?? class {};

export class PrzView extends ElementBase {
    static get observedAttributes() {
        return ['src', 'width', 'height', 'pcfont', 'pcsize'];
    }

    #bytes = null; // the document as shown: at most 31999 bytes
    #warnings = []; // what the page is told about it
    #page = null; // its layout, for #laidOut's inputs
    #laidOut = null;
    #lines = null; // its lines (PageLines)
    #offset = 0; // pixels scrolled down (the plug-in's scrollOffset)
    #box = null; // the window's width and height, as the element's box gives them
    #loads = 0; // the latest load wins
    #shownSrc = undefined; // the src loaded, and the name show() was given
    #shownName = undefined;
    #ready = null; // the ready promise, its settle functions, whether it settled
    #settle = null;
    #readySettled = false;
    #text = null; // the text layer's promise, and its resolve
    #textFilled = null;
    #drawQueued = false; // a drawing waits in the tasks' queue
    #frameRequested = false;
    #plain = false; // shown as plain text: the engine or its fonts cannot be had
    #near = true; // near the viewport: its canvas holds a backing store
    #shadow;
    #frame;
    #scroller;
    #message;
    #painter;
    #textLayer;
    #bar;

    // One observer of every view's box in CSS pixels and in the device's (a
    // zoom changes the latter alone).
    static #boxes =
        typeof ResizeObserver === 'undefined'
            ? null
            : new ResizeObserver((entries) => {
                  for (const entry of entries) entry.target.#resized(entry);
              });

    // One observer of whether each view is near the viewport (within a
    // viewport's size of it): only those near keep a canvas to draw on.
    static #nearness =
        typeof IntersectionObserver === 'undefined'
            ? null
            : new IntersectionObserver(
                  (entries) => {
                      for (const entry of entries) entry.target.#nearChanged(entry.isIntersecting);
                  },
                  { rootMargin: '100%' },
              );

    // The device's pixel ratio as the views' canvases were made for it, and
    // the media query that tells when it changes.
    static #ratio = null;
    static #ratioQuery = null;

    static #watchRatio() {
        PrzView.#ratioQuery?.removeEventListener('change', PrzView.#ratioChanged);
        PrzView.#ratio = window.devicePixelRatio || 1;
        PrzView.#ratioQuery = matchMedia(`(resolution: ${PrzView.#ratio}dppx)`);
        PrzView.#ratioQuery.addEventListener('change', PrzView.#ratioChanged);
    }

    // A zoom or a move to another screen changes the pixel ratio: every
    // view's canvas is made anew for it. Browsers tell of it by the ratio's
    // media query, or by a resize of the window alone.
    static #ratioChanged() {
        if ((window.devicePixelRatio || 1) === PrzView.#ratio) return;
        PrzView.#watchRatio();
        for (const view of connectedViews.keys()) view.#invalidate();
    }

    static {
        globalThis.window?.addEventListener('resize', () => PrzView.#ratioChanged());
        // Printing sets Latin runs and digits words in faces of their own.
        globalThis.window?.addEventListener('beforeprint', () => {
            for (const view of connectedViews.keys()) view.#textLayer?.forPrint();
        });
    }

    // Light, so that a page of a hundred views makes them quickly: the frame
    // is built in a task of its own once connected, or when first needed.
    constructor() {
        super();
        this.#newReady();
        this.#shadow = this.attachShadow({ mode: 'open' });
        adoptStyle(this.#shadow);
    }

    #build() {
        if (this.#frame) return;
        this.#shadow.innerHTML = FRAME_HTML;
        this.#frame = this.#shadow.firstElementChild;
        const [canvas, scroller, message, buttons, bar, dialog] = this.#frame.children;
        this.#scroller = scroller;
        this.#message = message;
        this.#painter = new CanvasPainter(canvas);
        this.#textLayer = new TextLayer(scroller.firstChild);
        addButtons(buttons, {
            Viewer: () => this.#offerDocument(),
            Export: () => this.#exportText(),
            About: () => showCredits(dialog),
        });
        scroller.addEventListener('scroll', () => this.#scrolled());
        scroller.addEventListener('keydown', (event) => this.#key(event));
        this.#bar = new ScrollBar(bar, {
            step: (lines) => this.#step(lines),
            toPosition: (position) => {
                if (this.#page) this.offset = positionOffset(position, this.#page.documentHeight);
            },
        });
    }

    #resized(entry) {
        const box = entry.contentBoxSize?.[0];
        const width = Math.floor(box ? box.inlineSize : entry.contentRect.width);
        const height = Math.floor(box ? box.blockSize : entry.contentRect.height);
        if (this.#box?.width !== width || this.#box?.height !== height) this.#box = { width, height };
        this.#invalidate();
    }

    // A view far from the viewport gives up its canvas's backing store, as
    // the plug-in paints only what is shown; one that comes near is drawn.
    #nearChanged(near) {
        if (near === this.#near) return;
        this.#near = near;
        if (!near) this.#painter.release();
        else if (this.#box) {
            this.#painter.prepare(this.#box.width, this.#box.height);
            this.#draw();
        }
    }

    // --- the attributes, reflected -------------------------------------------

    get src() {
        return this.hasAttribute('src') ? new URL(this.getAttribute('src'), this.ownerDocument.baseURI).href : '';
    }
    set src(value) {
        this.setAttribute('src', value);
    }
    get pcfont() {
        return this.getAttribute('pcfont') ?? '';
    }
    set pcfont(value) {
        this.setAttribute('pcfont', value);
    }
    get pcsize() {
        return this.getAttribute('pcsize') ?? '';
    }
    set pcsize(value) {
        this.setAttribute('pcsize', value);
    }
    get width() {
        return this.getAttribute('width') ?? '';
    }
    set width(value) {
        this.setAttribute('width', value);
    }
    get height() {
        return this.getAttribute('height') ?? '';
    }
    set height(value) {
        this.setAttribute('height', value);
    }

    // --- what a page reads ---------------------------------------------------

    // Settles after the first drawing of the document; rejects with a message
    // when it cannot be shown.
    get ready() {
        return this.#ready;
    }

    // Settles when the text layer holds the whole document.
    get textReady() {
        return this.ready.then(() => this.#text);
    }

    // The document as Unicode text in reading order, as prz-convert --to-utf8
    // gives it; from the first drawing on (the engine reads it).
    // Where the engine cannot run, each byte's own text (see warnings).
    get text() {
        if (!this.#bytes) return '';
        if (this.#plain) return plainText(this.#bytes);
        return this.#page ? documentText(this.#bytes) : '';
    }

    // What the page is told about the document shown (each also in the
    // console): its length past what the plug-in shows, that it shows as
    // plain text.
    get warnings() {
        return [...this.#warnings];
    }

    // The pixels scrolled down, held in [0, the document's height]; setting
    // it scrolls there.
    get offset() {
        return this.#offset;
    }
    set offset(value) {
        this.#build();
        const height = this.#page ? this.#page.documentHeight : 0;
        this.#offset = Math.max(0, Math.min(height, Math.trunc(Number(value) || 0)));
        this.#scroller.scrollTop = this.#offset;
        this.#draw();
    }

    // For tests and tools: the layout shown, and whether a drawing waits for
    // the next frame.
    get page() {
        return this.#page;
    }
    get frameRequested() {
        return this.#frameRequested || this.#drawQueued;
    }

    // --- the lifecycle -------------------------------------------------------

    // A load starts: ready is a new promise unless the last one is still open.
    #newReady() {
        if (this.#ready && !this.#readySettled) return;
        this.#readySettled = false;
        this.#ready = new Promise((resolve, reject) => {
            this.#settle = {
                resolve: (value) => {
                    this.#readySettled = true;
                    resolve(value);
                },
                reject: (error) => {
                    this.#readySettled = true;
                    reject(error);
                },
            };
        });
        this.#ready.catch(() => {}); // a page that never asks is not told
        this.#text = new Promise((resolve) => {
            this.#textFilled = resolve;
        });
    }

    // The view takes its size at once; its frame, the loads and the box's
    // observation start in a task of their own, soon after.
    connectedCallback() {
        connectedViews.set(this, (event) => this.#copied(event));
        if (!PrzView.#ratioQuery) PrzView.#watchRatio();
        this.#sizeFromAttributes();
        schedule(DRAW, () => {
            if (!this.isConnected) return;
            this.#build();
            try {
                PrzView.#boxes.observe(this, { box: 'device-pixel-content-box' });
            } catch {
                PrzView.#boxes.observe(this); // a browser without it has the ratio's media query
            }
            PrzView.#nearness.observe(this);
            this.#preload();
            this.#start();
        });
    }

    disconnectedCallback() {
        connectedViews.delete(this);
        PrzView.#boxes.unobserve(this);
        PrzView.#nearness.unobserve(this);
    }

    attributeChangedCallback(name, before, after) {
        if (before === after || !this.isConnected) return;
        if (name === 'src') this.#start();
        else if (name === 'width' || name === 'height') this.#sizeFromAttributes();
        else {
            this.#preload();
            this.#invalidate();
        }
    }

    #sizeFromAttributes() {
        for (const name of ['width', 'height']) {
            const length = attributeLength(this.getAttribute(name));
            if (length) this.style.setProperty(`--prz-${name}`, length);
            else this.style.removeProperty(`--prz-${name}`);
        }
    }

    #parameters() {
        return displayParameters([...this.attributes].map((a) => [a.name, a.value]));
    }

    // The engine, the two faces and the text layer's font.
    #loadAll() {
        return Promise.all([
            loadEngine(),
            loadFace(persianFace(this.#parameters().fontChoice)),
            loadFace(LATIN_FACE),
            loadBlank(),
        ]);
    }

    // All of it loads while the document does.
    #preload() {
        this.#loadAll().catch(() => {}); // #invalidate reports what fails
    }

    // --- loading -------------------------------------------------------------

    // Loads the document of `src`; a new src, a new load.
    #start() {
        const src = this.getAttribute('src');
        if (src === this.#shownSrc) return;
        this.#shownSrc = src;
        const load = ++this.#loads;
        this.#newReady();
        if (src === null) return this.#fail('No document: the element has no src.', false);
        if (src.trim() === '') return this.#fail('No document: its src is empty.');
        const url = new URL(src, this.ownerDocument.baseURI);
        // In a task of the view's own: the views that share a fetch hear of it at once.
        const answer = (show) => schedule(DRAW, () => load === this.#loads && show());
        sharedFetch(url, this.ownerDocument).then(
            ({ bytes, type }) =>
                answer(() => {
                    const error = contentsError(contentsOf(bytes, type), url.href);
                    if (error) this.#fail(`Cannot show ${url.href}: ${error.slice(url.href.length + 1)}.`);
                    else this.#show(bytes, lengthWarning(bytes.length, url.href));
                }),
            (error) => answer(() => this.#fail(`Cannot load ${url.href}: ${error.message}`)),
        );
    }

    // Shows the document `bytes` (a Uint8Array; the first 31999 are shown),
    // as a page's script or the reader does with a local file: shown
    // whatever it holds, as przhost shows it, with przhost's warnings.
    show(bytes, name) {
        if (name !== undefined) this.#shownName = name;
        ++this.#loads; // a fetch still under way is forgotten
        this.#shownSrc = this.getAttribute('src'); // and src is loaded only when it changes
        this.#newReady();
        const what = name ?? 'the document';
        return this.#show(bytes, lengthWarning(bytes.length, what), contentsError(kindOf(bytes), what));
    }

    #show(bytes, ...warnings) {
        this.#build();
        this.#bytes = bytes.slice(0, MAX_DOCUMENT_BYTES);
        this.#warnings = [];
        for (const warning of warnings) if (warning) this.#warn(warning);
        this.#message.textContent = '';
        this.#frame.classList.remove('fallback');
        this.#laidOut = null;
        this.#offset = 0;
        this.#scroller.scrollTop = 0;
        this.#invalidate();
        return this.#ready;
    }

    #warn(warning) {
        this.#warnings.push(warning);
        console.warn(`prz-view: ${warning}`);
    }

    // Shows why no document is shown, tells the page (prz-error, ready) and,
    // unless `logged` is false, the console.
    #fail(message, logged = true) {
        this.#build();
        this.#bytes = null;
        this.#page = null;
        this.#laidOut = null;
        this.#warnings = [];
        this.#message.textContent = message;
        // An <object>'s fallback content, when the drop-in kept some, stands in.
        if (hasContent(this)) this.#frame.classList.add('fallback');
        this.#textLayer.clear();
        this.#draw();
        if (logged) console.error(`prz-view: ${message}`);
        this.#settle.reject(new Error(message));
        this.#textFilled();
        this.dispatchEvent(new CustomEvent('prz-error', { detail: { src: this.src, message } }));
    }

    // --- laying out and drawing ----------------------------------------------

    // Something the drawing depends on changed: the document, the box, the
    // parameters or the pixel ratio. The drawing is made anew in a task of
    // its own once the engine and the fonts are in.
    #invalidate() {
        if (this.#drawQueued || !this.#bytes || !this.#box) return;
        this.#drawQueued = true;
        this.#loadAll().then(
            ([engine]) =>
                schedule(DRAW, () => {
                    this.#drawQueued = false;
                    if (this.#bytes && this.isConnected) this.#layOutAndDraw(engine);
                }),
            (error) => {
                this.#drawQueued = false;
                if (this.#bytes) this.#showPlain(error);
            },
        );
    }

    #layOutAndDraw(engine) {
        this.#build();
        const { width, height } = this.#box;
        const parameters = this.#parameters();
        const inputs = `${parameters.fontChoice} ${parameters.fontSize} ${width}`;
        if (this.#laidOut !== inputs) {
            ({ page: this.#page, bytes: this.#bytes } = sharedLayOut(engine, this.#bytes, { ...parameters, width }));
            this.#lines = new PageLines(this.#page);
            this.#laidOut = inputs;
            this.#textLayer.prepare(this.#page, height);
            this.#fillText(this.#bytes, inputs);
        } else {
            this.#textLayer.prepare(this.#page, height);
        }
        if (!this.#painter.prepare(width, height)) {
            return this.#fail(
                `Cannot show the document: a window of ${width} x ${height} pixels is more than ` +
                    'this browser can draw.',
            );
        }
        if (!this.#near) this.#painter.release();
        this.#offset = Math.min(this.#offset, this.#page.documentHeight);
        this.#draw();
        if (!this.#readySettled) {
            this.#settle.resolve(this);
            this.dispatchEvent(new CustomEvent('prz-load', { detail: { src: this.src, warnings: this.warnings } }));
        }
    }

    // The text layer for the page just laid out, a chunk a task: those in
    // view first, then all in order.
    #fillText(bytes, inputs) {
        // textReady, and a promise of an earlier fill not yet done, settle with this one.
        const earlier = this.#textFilled;
        this.#text = new Promise((resolve) => {
            this.#textFilled = () => {
                earlier();
                resolve();
            };
        });
        const count = this.#textLayer.start(this.#page, this.#lines, bytes);
        const inView = this.#textLayer.chunksOf(this.#lines.band(this.#offset, this.#box.height));
        const order = [...inView, ...Array.from({ length: count }, (_, k) => k).filter((k) => !inView.includes(k))];
        if (count === 0) this.#textFilled();
        order.forEach((k, i) =>
            schedule(FILL, () => {
                if (this.#bytes !== bytes || this.#laidOut !== inputs) return;
                this.#textLayer.fillChunk(k);
                if (i === order.length - 1) this.#textFilled();
            }),
        );
    }

    // The document as plain right-to-left text, where the engine or its
    // fonts cannot be had, with a short note (the site owner has been told
    // the fix in the console: prz-diagnostics.js).
    #showPlain(error) {
        this.#build();
        this.#plain = true;
        this.#page = null;
        this.#frame.classList.add('plain');
        const note = `Shown as plain text: ${error?.message ?? "the viewer's engine or fonts could not be loaded"}.`;
        this.#warn(note);
        this.#message.textContent = note;
        const layer = this.#scroller.firstChild;
        layer.style.setProperty('--prz-px', '18px');
        layer.textContent = this.text;
        this.#draw();
        if (!this.#readySettled) {
            this.#settle.resolve(this);
            this.dispatchEvent(new CustomEvent('prz-load', { detail: { src: this.src, warnings: this.warnings } }));
        }
        this.#textFilled();
    }

    // Draws the band as the plug-in's paint does, and the bar's position.
    #draw() {
        if (!this.#box || this.#plain || !this.#frame) return;
        const page = this.#bytes ? this.#page : null;
        this.#painter.paint(
            page,
            this.#lines,
            page ? this.#lines.band(this.#offset, this.#box.height) : null,
            this.#offset,
        );
        this.#bar.update(this.#offset, page ? page.documentHeight : 0, this.#box.height);
    }

    // --- scrolling -----------------------------------------------------------

    #scrolled() {
        const offset = Math.round(this.#scroller.scrollTop);
        if (offset === this.#offset || this.#plain) return;
        this.#offset = Math.min(offset, this.#page ? this.#page.documentHeight : 0);
        if (!this.#frameRequested) {
            this.#frameRequested = true;
            requestAnimationFrame(() => {
                this.#frameRequested = false;
                this.#draw();
            });
        }
    }

    #step(lines) {
        this.offset = this.#offset + lines * (this.#page ? this.#page.lineStep : 0);
    }

    // Arrows a line, Page Up and Down a page, Home and End the ends.
    #key(event) {
        if (this.#plain) return;
        const steps = { ArrowUp: -1, ArrowDown: 1, PageUp: -PAGE_LINES, PageDown: PAGE_LINES };
        if (event.altKey || event.ctrlKey || event.metaKey) return;
        if (event.key in steps) this.#step(steps[event.key]);
        else if (event.key === 'Home') this.offset = 0;
        else if (event.key === 'End') this.offset = this.#page ? this.#page.documentHeight : 0;
        else return;
        event.preventDefault();
    }

    // --- copying and the buttons ---------------------------------------------

    // A selection that lies in the text layer copies as the document's text it
    // covers; one that reaches beyond it is the browser's to copy.
    #copied(event) {
        this.#build();
        if (!this.#bytes || !event.clipboardData) return;
        const text = this.#textLayer.selectedText(selectionRange(this.ownerDocument, this.#shadow));
        if (text === null) return;
        event.clipboardData.setData('text/plain', text);
        event.preventDefault();
    }

    #offerDocument() {
        if (this.#bytes)
            offerDocument(this.#shadow.firstElementChild, this.#bytes, this.#shownName ?? fileName(this.#shownSrc));
    }

    #exportText() {
        if (this.#bytes)
            exportText(this.#shadow.firstElementChild, this.text, fileName(this.#shownName ?? this.#shownSrc, '.txt'));
    }
}

// The selection's range as it lies in `root` (a shadow root), where the
// browser says.
function selectionRange(doc, root) {
    const selection = doc.getSelection();
    if (!selection || selection.rangeCount === 0) return null;
    if (typeof selection.getComposedRanges === 'function') {
        const [range] = selection.getComposedRanges({ shadowRoots: [root] });
        return range ?? null;
    }
    return (root.getSelection?.() ?? selection).getRangeAt(0);
}

// The loads under way, by URL: views that load the same document at the
// same time (a page of many embeds of one file) share one fetch, as a cache
// would answer them.
const loading = new Map();

function sharedFetch(url, doc) {
    if (!loading.has(url.href)) {
        const load = fetchDocument(url, doc);
        loading.set(url.href, load);
        const done = () => loading.delete(url.href);
        load.then(done, done);
    }
    return loading.get(url.href);
}

// The document at `url`, as bytes with the type it came with. A document of
// another origin that cannot be read says why: the server did not allow it
// (CORS), or cannot be reached.
async function fetchDocument(url, doc) {
    let response;
    try {
        response = await fetch(url);
    } catch (error) {
        const origin = new URL(doc.baseURI).origin;
        if (url.origin === origin || !/^https?:$/.test(url.protocol)) throw error;
        const reachable = await fetch(url, { mode: 'no-cors' }).then(
            () => true,
            () => false,
        );
        if (!reachable) throw new Error(`${url.origin} cannot be reached (${error.message})`, { cause: error });
        throw new Error(
            `${url.origin} does not let pages of ${origin} read its documents (CORS): ` +
                `its answer must carry the header "Access-Control-Allow-Origin: ${origin}" (or "*")`,
            { cause: error },
        );
    }
    if (!response.ok) throw new Error(`HTTP ${response.status} ${response.statusText}`.trim());
    return { bytes: new Uint8Array(await response.arrayBuffer()), type: response.headers.get('content-type') ?? '' };
}

// Registers <prz-view> in this window unless it is there already, with the
// one copy listener every view needs: where the browser sends a copy depends
// on focus, so every view looks at the selection; and the console told what
// to change when the page's policy refuses the viewer's files. Whether it
// registered.
export function definePrzView() {
    if (typeof customElements === 'undefined' || customElements.get('prz-view')) return false;
    customElements.define('prz-view', PrzView);
    watchPolicy(document);
    document.addEventListener('copy', (event) => {
        for (const copy of connectedViews.values()) if (!event.defaultPrevented) copy(event);
    });
    return true;
}
