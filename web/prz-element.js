// <prz-view>: a .prz document drawn as the plug-in draws it, in any current
// browser. The element holds the frame and its lifecycle: the attributes it
// reads, the document's load, the layout (prz-layout.js) for its size and
// parameters, the scroll offset, and the promises and events it settles. Its
// parts draw: the canvas painter (prz-painter.js) the band of lines in view,
// the text layer (prz-text-layer.js) the words as text over the drawing,
// which scrolls natively (wheel, touch) while the canvas follows it, the
// scroll bar (prz-scroll-bar.js) and the buttons (prz-commands.js) the
// plug-in's own. definePrzView() registers it.
import { PAGE_LINES } from './prz-frame.js';
import { LATIN_FACE } from './prz-font-metrics.js';
import { addButtons, CREDITS_HTML, exportText, fileName, offerDocument, showCredits } from './prz-commands.js';
import { displayParameters, layOut, loadEngine, persianFace } from './prz-layout.js';
import { PageLines } from './prz-lines.js';
import { CanvasPainter, loadFace } from './prz-painter.js';
import { positionOffset, SCROLL_BAR_HTML, ScrollBar } from './prz-scroll-bar.js';
import { watchPolicy } from './prz-diagnostics.js';
import { addStyle } from './prz-style.js';
import { DEFAULT_HEIGHT, DEFAULT_WIDTH, pixels } from './prz-tags.js';
import { TextLayer } from './prz-text-layer.js';
import { documentText } from './prz-text.js';

const FRAME_HTML = `<canvas class="prz-canvas" aria-hidden="true"></canvas>
<div class="prz-scroll" tabindex="0"><div class="prz-layer" lang="fa" dir="rtl"></div></div>
<div class="prz-message" role="alert"></div>
<div class="prz-buttons"></div>
${SCROLL_BAR_HTML}
${CREDITS_HTML}`;

const NO_DOCUMENT = new Uint8Array(0);

// In Node (for layoutDocument) there are no elements.
const ElementBase = globalThis.HTMLElement ?? class {};

export class PrzView extends ElementBase {
    static get observedAttributes() { return ['src', 'width', 'height', 'pcfont', 'pcsize']; }

    #bytes = null;         // the document as shown: at most 31999 bytes
    #page = null;          // its layout
    #lines = null;         // its lines (PageLines)
    #offset = 0;           // pixels scrolled down (the plug-in's scrollOffset)
    #height = undefined;   // the window's, as laid out
    #loads = 0;            // the latest load wins
    #shownSrc = undefined; // the src loaded, and the name show() was given
    #shownName = undefined;
    #ready = null;         // the ready promise, its settle functions, whether it settled
    #settle = null;
    #readySettled = false;
    #textFilled = null;    // settles when the text layer holds every line
    #frameRequested = false;
    #built = false;        // the frame and its parts, made once connected
    #scroller = null;
    #message = null;
    #painter = null;
    #textLayer = null;
    #bar = null;

    constructor() {
        super();
        this.#newReady();
    }

    // Settles after the first drawing of the document; rejects with a message
    // when it cannot be loaded.
    get ready() { return this.#ready; }

    // Settles when the text layer holds the whole document (the lines in view
    // come with the first drawing, the others right after).
    get textReady() { return this.ready.then(() => this.#textFilled); }

    // The document as Unicode text in reading order, as prz-convert --to-utf8
    // gives it; from the first drawing on (the engine reads it).
    get text() { return this.#bytes && this.#page ? documentText(this.#bytes) : ''; }

    // For tests and tools: the layout shown, the pixels scrolled down, and
    // whether a drawing waits for the next frame.
    get page() { return this.#page; }
    get offset() { return this.#offset; }
    get frameRequested() { return this.#frameRequested; }

    // A load starts: ready is a new promise unless the last one is still open.
    #newReady() {
        if (this.#ready && !this.#readySettled) return;
        this.#readySettled = false;
        this.#ready = new Promise((resolve, reject) => {
            this.#settle = {
                resolve: (value) => { this.#readySettled = true; resolve(value); },
                reject: (error) => { this.#readySettled = true; reject(error); },
            };
        });
        this.#ready.catch(() => {});  // a page that never asks is not told
    }

    connectedCallback() {
        if (!this.#built) this.#build();
        this.#preload();
        this.#start();
    }

    // The engine and the two faces load while the document does.
    #preload() {
        const { fontChoice } = displayParameters([...this.attributes].map((a) => [a.name, a.value]));
        loadEngine().then((engine) => Promise.all([loadFace(persianFace(engine, fontChoice)), loadFace(LATIN_FACE)]))
            .catch(() => {});  // showPage reports what fails
    }

    attributeChangedCallback(name, before, after) {
        if (!this.#built || before === after) return;
        if (name === 'src') this.#start();
        else this.#showPage();
    }

    #build() {
        addStyle(this.ownerDocument);
        this.#built = true;
        this.setAttribute('role', 'document');
        this.innerHTML = FRAME_HTML;
        const [canvas, scroller, message, buttons, bar, dialog] = this.children;
        this.#scroller = scroller;
        this.#message = message;
        this.#painter = new CanvasPainter(canvas);
        this.#textLayer = new TextLayer(scroller.firstChild);
        addButtons(buttons, [() => this.#offerDocument(), () => this.#exportText(), () => showCredits(dialog)]);
        scroller.addEventListener('scroll', () => this.#scrolled());
        scroller.addEventListener('keydown', (event) => this.#key(event));
        this.#bar = new ScrollBar(bar, {
            step: (lines) => this.#step(lines),
            toPosition: (position) => { if (this.#page) this.scrollTo(positionOffset(position, this.#page.documentHeight)); },
        });
    }

    // Loads the document of `src`; a new src, a new load.
    #start() {
        const src = this.getAttribute('src');
        if (src === this.#shownSrc) return;
        this.#shownSrc = src;
        if (src === null) {
            this.#showPage();
            return;
        }
        const load = ++this.#loads;
        this.#newReady();
        fetch(new URL(src, this.ownerDocument.baseURI))
            .then((response) => {
                if (!response.ok) throw new Error(`HTTP ${response.status} ${response.statusText}`.trim());
                return response.arrayBuffer();
            })
            .then((data) => { if (load === this.#loads) this.show(new Uint8Array(data)); },
                  (error) => { if (load === this.#loads) this.#fail(`Cannot load ${src}: ${error.message}`); });
    }

    // Shows the document `bytes` (a Uint8Array; the first 31999 are shown),
    // as a page's script or the viewer page does with a local file.
    show(bytes, name) {
        if (name !== undefined) this.#shownName = name;
        this.#newReady();
        this.#bytes = bytes.slice(0, 31999);
        this.#message.textContent = '';
        this.#offset = 0;
        this.#scroller.scrollTop = 0;
        return this.#showPage();
    }

    #fail(message) {
        this.#bytes = null;
        this.#page = null;
        this.#message.textContent = message;
        this.#showPage();
        this.#settle.reject(new Error(message));
    }

    // Lays the document out for the present size and parameters and draws it.
    async #showPage() {
        const width = pixels(this.getAttribute('width'), DEFAULT_WIDTH);
        const height = pixels(this.getAttribute('height'), DEFAULT_HEIGHT);
        this.style.width = `${width}px`;
        this.style.height = `${height}px`;
        const parameters = displayParameters([...this.attributes].map((a) => [a.name, a.value]));
        const bytes = this.#bytes;
        try {
            const engine = await loadEngine();
            const page = layOut(engine, bytes ?? NO_DOCUMENT, { ...parameters, width });
            await Promise.all([loadFace(page.persianFont.face), loadFace(LATIN_FACE)]);
            if (bytes !== this.#bytes) return;  // another document came meanwhile
            this.#page = page;
            this.#lines = new PageLines(page.words);
            this.#height = height;
            this.#offset = Math.min(this.#offset, page.documentHeight);
            this.#painter.prepare(page, width, height);
            this.#textLayer.prepare(page, height);
            this.#draw();
            this.#textFilled = this.#textLayer.fill(page, this.#lines, bytes ?? NO_DOCUMENT, this.#band(), width);
            if (bytes) {
                this.#settle.resolve(this);
                this.dispatchEvent(new Event('load'));
            }
        } catch (error) {
            this.#message.textContent = `Cannot show the document: ${error.message}`;
            this.#settle.reject(error);
        }
    }

    // The lines in view: those whose tops lie in [offset, offset + height].
    #band() {
        return this.#lines.band(this.#offset, this.#height);
    }

    // Draws the band as the plug-in's paint does, and the bar's position.
    #draw() {
        const shown = this.#page && this.#bytes;
        this.#painter.paint(shown ? this.#page : null, this.#lines, shown ? this.#band() : null, this.#offset);
        this.#bar.update(this.#offset, this.#page ? this.#page.documentHeight : 0, this.#height);
    }

    // --- scrolling ---------------------------------------------------------

    // The plug-in's offset held in [0, documentHeight]; the layer scrolls to
    // it and the canvas follows. Called as an element's scrollTo(x, y) or
    // scrollTo({ top }), the offset is y or top.
    scrollTo(offset, y) {
        const height = this.#page ? this.#page.documentHeight : 0;
        const to = y ?? (typeof offset === 'object' ? offset?.top ?? this.#offset : offset);
        this.#offset = Math.max(0, Math.min(height, Math.trunc(to) || 0));
        this.#scroller.scrollTop = this.#offset;
        this.#draw();
    }

    #scrolled() {
        const offset = Math.round(this.#scroller.scrollTop);
        if (offset === this.#offset) return;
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
        this.scrollTo(this.#offset + lines * (this.#page ? this.#page.lineStep : 0));
    }

    // Arrows a line, Page Up and Down a page, Home and End the ends.
    #key(event) {
        const steps = { ArrowUp: -1, ArrowDown: 1, PageUp: -PAGE_LINES, PageDown: PAGE_LINES };
        if (event.altKey || event.ctrlKey || event.metaKey) return;
        if (event.key in steps) this.#step(steps[event.key]);
        else if (event.key === 'Home') this.scrollTo(0);
        else if (event.key === 'End') this.scrollTo(this.#page ? this.#page.documentHeight : 0);
        else return;
        event.preventDefault();
    }

    // --- copying and the buttons -------------------------------------------

    // A selection in the text layer copies as the document's text of the
    // words it covers (TextLayer.selectedText).
    copy(event) {
        if (!this.#bytes || !event.clipboardData) return;
        const text = this.#textLayer.selectedText(this.ownerDocument.getSelection(), this.#page, this.#bytes);
        if (text === null) return;
        event.clipboardData.setData('text/plain', text);
        event.preventDefault();
    }

    #offerDocument() {
        if (this.#bytes) offerDocument(this, this.#bytes, this.#shownName ?? fileName(this.#shownSrc));
    }

    #exportText() {
        if (this.#bytes) exportText(this, this.text, fileName(this.#shownName ?? this.#shownSrc, '.txt'));
    }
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
        for (const view of document.querySelectorAll('prz-view')) if (!event.defaultPrevented) view.copy(event);
    });
    return true;
}
