// <prz-view>: a .prz document drawn as the plug-in draws it, in any current
// browser, and the drop-in: loaded on a page as
//   <script type="module" src="prz-view.js"></script>
// it replaces every <embed> and <object> of type plugin/prz (or whose source
// ends in .prz) with a <prz-view> of the same size and parameters, unless the
// browser has a plug-in for that type.
//
// The element draws the buttons row on top, the scroll bar down the left and
// the document laid out by the engine itself (prz-layout.js) on a canvas, in
// the display faces as web fonts. Over the drawn words lies a text layer of
// the same words as Unicode text (lang="fa", dir="rtl"), transparent, for
// selecting and copying, the browser's find and screen readers, and for
// printing. The layer scrolls natively (wheel, touch); the canvas follows it.
import { IDENTITY } from './prz-identity.js';
import { FACES, GLYPH_BASE, LATIN_FACE } from './prz-font-metrics.js';
import { BUTTONS, BUTTON_ROW_HEIGHT, PAGE_LINES, RIGHT_SLACK, SCROLL_RANGE, SCROLL_STRIP_WIDTH } from './prz-frame.js';
import { displayParameters, layOut, loadEngine, persianFace } from './prz-layout.js';
import { bytePieces, documentText } from './prz-text.js';

export { layoutDocument } from './prz-layout.js';
export { documentText } from './prz-text.js';

// The plug-in's window: the scroll bar's strip, the buttons' row and the
// buttons along it (x, width), the scroll steps, as the engine holds them.
const STRIP = SCROLL_STRIP_WIDTH;
const ROW = BUTTON_ROW_HEIGHT;
const BAR_RANGE = SCROLL_RANGE;
const DEFAULT_WIDTH = 300;
const DEFAULT_HEIGHT = 150;
const MODULE_URL = new URL('.', import.meta.url);

const STYLE = `
prz-view { display: inline-block; position: relative; overflow: hidden; vertical-align: bottom;
  background: #fff; color: #000; contain: strict; }
prz-view .prz-canvas { position: absolute; left: 0; top: 0; pointer-events: none; }
prz-view .prz-scroll { position: absolute; left: ${STRIP}px; top: 0; bottom: 0; right: 0; overflow-x: hidden;
  overflow-y: scroll; scrollbar-width: none; outline: none; touch-action: pan-y pinch-zoom; }
prz-view .prz-scroll::-webkit-scrollbar { display: none; }
prz-view .prz-layer { position: relative; color: transparent; user-select: text; -webkit-user-select: text; }
prz-view .prz-line { position: absolute; left: 0; white-space: pre; direction: rtl; unicode-bidi: isolate;
  content-visibility: auto; }
prz-view .prz-word { display: inline-block; overflow: hidden; vertical-align: top; font-family: sans-serif; }
prz-view .prz-word::selection, prz-view .prz-word *::selection { background: rgba(0, 96, 255, 0.3); color: transparent; }
prz-view .prz-buttons { position: absolute; left: 0; top: 0; height: ${ROW}px; }
prz-view .prz-buttons button { position: absolute; top: 0; height: ${ROW}px; margin: 0; padding: 0;
  font: 12px sans-serif; color: #000; background: #d4d0c8; border: 1px solid; border-radius: 0;
  border-color: #fff #404040 #404040 #fff; box-shadow: inset -1px -1px #808080; }
prz-view .prz-buttons button:active { border-color: #404040 #fff #fff #404040; box-shadow: inset 1px 1px #808080; }
prz-view .prz-bar { position: absolute; left: 0; top: 0; bottom: 0; width: ${STRIP}px; background: #eae8e4;
  touch-action: none; user-select: none; -webkit-user-select: none; }
prz-view .prz-bar > div { position: absolute; left: 0; width: ${STRIP}px; height: ${STRIP}px; box-sizing: border-box;
  background: #d4d0c8; border: 1px solid; border-color: #fff #404040 #404040 #fff; }
prz-view .prz-bar .prz-up { top: 0; }
prz-view .prz-bar .prz-down { bottom: 0; }
prz-view .prz-bar .prz-up::after, prz-view .prz-bar .prz-down::after { content: ""; position: absolute; left: 5px;
  border: 4px solid transparent; }
prz-view .prz-bar .prz-up::after { top: 3px; border-bottom: 4px solid #000; }
prz-view .prz-bar .prz-down::after { top: 7px; border-top: 4px solid #000; }
prz-view .prz-message { position: absolute; left: ${STRIP + 10}px; right: 10px; top: ${2 * ROW}px;
  font: 14px sans-serif; color: #a00000; white-space: pre-wrap; }
prz-view dialog { font: 13px sans-serif; white-space: pre-line; }
@media print {
  prz-view { display: block; height: auto !important; overflow: visible; contain: none; }
  prz-view .prz-canvas, prz-view .prz-buttons, prz-view .prz-bar, prz-view dialog { display: none; }
  prz-view .prz-scroll { position: static; overflow: visible; }
  prz-view .prz-layer { height: auto !important; color: #000; }
  prz-view .prz-line { position: static; white-space: pre-wrap; content-visibility: visible; text-align: right; }
  prz-view .prz-word { display: inline; overflow: visible; }
}`;

function addStyle(doc) {
    if (doc.getElementById('prz-view-style')) return;
    const style = doc.createElement('style');
    style.id = 'prz-view-style';
    style.textContent = STYLE;
    doc.head.append(style);
}

// The web fonts, each loaded once into the document.
const loadedFaces = new Map();
function loadFace(face) {
    if (!loadedFaces.has(face)) {
        const font = new FontFace(`PRZ ${face}`, `url(${new URL(FACES[face].file, MODULE_URL)})`);
        document.fonts.add(font);
        loadedFaces.set(face, font.load());
    }
    return loadedFaces.get(face);
}

const escapeHtml = (text) => text.replace(/[&<>"]/g, (c) => `&#${c.charCodeAt(0)};`);
const glyphText = (glyphs, base) => String.fromCharCode(...Array.from(glyphs, (g) => base + g));

// An integer attribute as a length in pixels, else `fallback`.
function pixels(value, fallback) {
    const number = /^\s*(\d+)\s*(px)?\s*$/.exec(value ?? '');
    return number ? Number(number[1]) : fallback;
}

function fileName(src, extension) {
    const last = (src ?? '').split(/[?#]/)[0].split('/').pop() || 'document.prz';
    return extension ? last.replace(/\.prz$/i, '') + extension : last;
}

// In Node (for layoutDocument) there are no elements.
const ElementBase = globalThis.HTMLElement ?? class {};

export class PrzView extends ElementBase {
    static get observedAttributes() { return ['src', 'width', 'height', 'pcfont', 'pcsize']; }

    constructor() {
        super();
        this.bytes = null;        // the document as shown: at most 31999 bytes
        this.page = null;         // its layout
        this.offset = 0;          // pixels scrolled down (the plug-in's scrollOffset)
        this.loadCount = 0;       // the latest load wins
        this.newReady();
    }

    // Settles after the first drawing of the document; rejects with a message
    // when it cannot be loaded.
    get ready() { return this.readyPromise; }

    // Settles when the text layer holds the whole document (the lines in view
    // come with the first drawing, the others right after).
    get textReady() { return this.ready.then(() => this.textLayer); }

    // The document as Unicode text in reading order, as prz-convert --to-utf8
    // gives it; from the first drawing on (the engine reads it).
    get text() { return this.bytes && this.page ? documentText(this.bytes) : ''; }

    // A load starts: ready is a new promise unless the last one is still open.
    newReady() {
        if (this.readyPromise && !this.readySettled) return;
        this.readySettled = false;
        this.readyPromise = new Promise((resolve, reject) => {
            this.settle = {
                resolve: (value) => { this.readySettled = true; resolve(value); },
                reject: (error) => { this.readySettled = true; reject(error); },
            };
        });
        this.readyPromise.catch(() => {});  // a page that never asks is not told
    }

    connectedCallback() {
        if (!this.frame) this.build();
        this.preload();
        this.start();
    }

    // The engine and the two faces load while the document does.
    preload() {
        const { fontChoice } = displayParameters([...this.attributes].map((a) => [a.name, a.value]));
        loadEngine().then((exports) => Promise.all([loadFace(persianFace(exports, fontChoice)), loadFace(LATIN_FACE)]))
            .catch(() => {});  // showPage reports what fails
    }

    attributeChangedCallback(name, before, after) {
        if (!this.frame || before === after) return;
        if (name === 'src') this.start();
        else this.showPage();
    }

    build() {
        addStyle(this.ownerDocument);
        this.frame = true;
        this.setAttribute('role', 'document');
        this.innerHTML = `<canvas class="prz-canvas" aria-hidden="true"></canvas>
<div class="prz-scroll" tabindex="0"><div class="prz-layer" lang="fa" dir="rtl"></div></div>
<div class="prz-message" role="alert"></div>
<div class="prz-buttons">${BUTTONS.map(([x, width], i) =>
            `<button type="button" style="left:${x}px;width:${width}px">${escapeHtml(IDENTITY.buttons[i])}</button>`).join('')}</div>
<div class="prz-bar" role="scrollbar" aria-orientation="vertical" aria-valuemin="0" aria-valuemax="${BAR_RANGE}"
 aria-valuenow="0"><div class="prz-up"></div><div class="prz-thumb"></div><div class="prz-down"></div></div>
<dialog><b></b><p></p><form method="dialog"><button>OK</button></form></dialog>`;
        const [canvas, scroller, message, buttons, bar, dialog] = this.children;
        Object.assign(this, { canvas, scroller, message, bar, dialog, layer: scroller.firstChild });
        const [viewer, exporter, about] = buttons.children;
        viewer.addEventListener('click', () => this.download());
        exporter.addEventListener('click', () => this.exportText());
        about.addEventListener('click', () => this.about());
        scroller.addEventListener('scroll', () => this.scrolled());
        scroller.addEventListener('keydown', (event) => this.key(event));
        this.barEvents();
    }

    // Loads the document of `src`; a new src, a new load.
    start() {
        const src = this.getAttribute('src');
        if (src === this.shownSrc) return;
        this.shownSrc = src;
        if (src === null) {
            this.showPage();
            return;
        }
        const load = ++this.loadCount;
        this.newReady();
        fetch(new URL(src, this.ownerDocument.baseURI))
            .then((response) => {
                if (!response.ok) throw new Error(`HTTP ${response.status} ${response.statusText}`.trim());
                return response.arrayBuffer();
            })
            .then((data) => { if (load === this.loadCount) this.show(new Uint8Array(data)); },
                  (error) => { if (load === this.loadCount) this.fail(`Cannot load ${src}: ${error.message}`); });
    }

    // Shows the document `bytes` (a Uint8Array; the first 31999 are shown),
    // as a page's script or the viewer page does with a local file.
    show(bytes, name) {
        if (name !== undefined) this.shownName = name;
        this.newReady();
        this.bytes = bytes.slice(0, 31999);
        this.message.textContent = '';
        this.offset = 0;
        this.scroller.scrollTop = 0;
        return this.showPage();
    }

    fail(message) {
        this.bytes = null;
        this.page = null;
        this.message.textContent = message;
        this.showPage();
        this.settle.reject(new Error(message));
    }

    size() {
        return [pixels(this.getAttribute('width'), DEFAULT_WIDTH), pixels(this.getAttribute('height'), DEFAULT_HEIGHT)];
    }

    // Lays the document out for the present size and parameters and draws it.
    async showPage() {
        const [width, height] = this.size();
        this.style.width = `${width}px`;
        this.style.height = `${height}px`;
        const parameters = displayParameters([...this.attributes].map((a) => [a.name, a.value]));
        const bytes = this.bytes;
        try {
            const exports = await loadEngine();
            const page = layOut(exports, bytes ?? new Uint8Array(0), { ...parameters, width });
            await Promise.all([loadFace(page.persianFont.face), loadFace(LATIN_FACE)]);
            if (bytes !== this.bytes) return;  // another document came meanwhile
            this.page = page;
            this.prepare(page, width, height);
            this.draw();
            this.textLayer = this.buildTextLayer(page, bytes ?? new Uint8Array(0));
            if (bytes) {
                this.settle.resolve(this);
                this.dispatchEvent(new Event('load'));
            }
        } catch (error) {
            this.message.textContent = `Cannot show the document: ${error.message}`;
            this.settle.reject(error);
        }
    }

    // The canvas at the device's pixels, and the words' draw strings by line.
    prepare(page, width, height) {
        const ratio = window.devicePixelRatio || 1;
        this.canvas.width = Math.round(width * ratio);
        this.canvas.height = Math.round(height * ratio);
        this.canvas.style.width = `${width}px`;
        this.canvas.style.height = `${height}px`;
        this.ratio = ratio;
        this.width = width;
        this.height = height;
        this.persianCss = `${page.persianFont.px}px "PRZ ${page.persianFont.face}"`;
        this.latinCss = `${page.latinFont.px}px "PRZ ${LATIN_FACE}"`;
        this.lineStarts = [];
        page.words.forEach((word, i) => { if (i === 0 || word.line !== page.words[i - 1].line) this.lineStarts.push(i); });
        this.offset = Math.min(this.offset, page.documentHeight);
        this.layer.style.height = `${page.documentHeight + height}px`;  // scrolls from 0 to documentHeight
        this.layer.style.fontSize = `${page.persianFont.px}px`;
    }

    // Draws the lines whose tops lie in the band [offset, offset + height],
    // as the plug-in's paint does.
    draw() {
        const page = this.page;
        const ctx = this.canvas.getContext('2d');
        ctx.setTransform(this.ratio, 0, 0, this.ratio, 0, 0);
        ctx.fillStyle = '#fff';
        ctx.fillRect(0, 0, this.width, this.height);
        this.updateBar();
        if (!page || !this.bytes) return;
        ctx.save();
        ctx.beginPath();
        ctx.rect(STRIP, 0, this.width - STRIP, this.height);
        ctx.clip();
        ctx.fillStyle = '#000';
        ctx.textBaseline = 'alphabetic';
        if ('fontKerning' in ctx) ctx.fontKerning = 'none';
        const { words } = page;
        const top = this.offset, bottom = this.offset + this.height;
        // The first line at or below the band's top, by halves.
        let low = 0, high = this.lineStarts.length;
        while (low < high) {
            const middle = (low + high) >> 1;
            if (words[this.lineStarts[middle]].y < top) low = middle + 1;
            else high = middle;
        }
        let font = null;
        for (let i = low < this.lineStarts.length ? this.lineStarts[low] : words.length; i < words.length; ++i) {
            const word = words[i];
            if (word.y > bottom) break;
            if (word.glyphLength === 0) continue;
            // Persian words and digits draw glyph codes in the Persian face,
            // Latin words their own bytes in the Latin face.
            word.draw ??= glyphText(word.glyphs, word.font === 'latin' ? 0 : GLYPH_BASE);
            const latin = word.font === 'latin';
            if (font !== word.font) {
                ctx.font = latin ? this.latinCss : this.persianCss;
                font = word.font;
            }
            const ascent = latin ? page.latinFont.ascent : page.persianFont.ascent;
            ctx.fillText(word.draw, word.x, word.top - this.offset + ascent);
        }
        ctx.restore();
    }

    // The text layer: each line a block at its top, each word a box of its
    // width in reading order, right to left, holding its Unicode text. The
    // band's lines come at once, the others in the next task, before and
    // after them; the returned promise settles when all are in place.
    buildTextLayer(page, bytes) {
        const pieces = bytePieces(bytes);
        const lineEnd = this.width - STRIP - RIGHT_SLACK;
        const lineHtml = (n) => {
            const first = this.lineStarts[n];
            const last = n + 1 < this.lineStarts.length ? this.lineStarts[n + 1] : page.words.length;
            const parts = [`<div class="prz-line" style="top:${page.words[first].y}px;width:${lineEnd}px;height:${page.lineStep}px">`];
            for (let i = first; i < last; ++i) {
                const word = page.words[i];
                const text = pieces.slice(word.textStart, word.textEnd).join('').replace(/\n/g, '');
                const direction = word.font === 'latin' ? ' dir="ltr"' : '';
                parts.push(`<span class="prz-word" data-word="${i}"${direction} style="width:${word.width}px;height:${page.lineStep}px">${escapeHtml(text)}</span>`);
            }
            parts.push('</div>');
            return parts.join('');
        };
        const lines = (from, to) => Array.from({ length: to - from }, (_, k) => lineHtml(from + k)).join('');
        const count = this.lineStarts.length;
        let first = 0;
        while (first < count && page.words[this.lineStarts[first]].y < this.offset) ++first;
        let last = first;
        while (last < count && page.words[this.lineStarts[last]].y <= this.offset + this.height) ++last;
        const built = (this.layersBuilt = (this.layersBuilt ?? 0) + 1);
        this.layer.innerHTML = lines(first, last);
        if (first === 0 && last === count) return Promise.resolve();
        return new Promise((resolve) => setTimeout(() => {
            if (built === this.layersBuilt) {  // no newer layout came meanwhile
                this.layer.insertAdjacentHTML('afterbegin', lines(0, first));
                this.layer.insertAdjacentHTML('beforeend', lines(last, count));
            }
            resolve();
        }, 0));
    }

    // --- scrolling ---------------------------------------------------------

    // The plug-in's offset held in [0, documentHeight]; the layer scrolls to
    // it and the canvas follows.
    scrollTo(offset) {
        const height = this.page ? this.page.documentHeight : 0;
        this.offset = Math.max(0, Math.min(height, Math.trunc(offset)));
        this.scroller.scrollTop = this.offset;
        this.draw();
    }

    scrolled() {
        const offset = Math.round(this.scroller.scrollTop);
        if (offset === this.offset) return;
        this.offset = Math.min(offset, this.page ? this.page.documentHeight : 0);
        if (!this.frameRequested) {
            this.frameRequested = true;
            requestAnimationFrame(() => {
                this.frameRequested = false;
                this.draw();
            });
        }
    }

    step(lines) {
        this.scrollTo(this.offset + lines * (this.page ? this.page.lineStep : 0));
    }

    key(event) {
        const steps = { ArrowUp: -1, ArrowDown: 1, PageUp: -PAGE_LINES, PageDown: PAGE_LINES };
        if (event.altKey || event.ctrlKey || event.metaKey) return;
        if (event.key in steps) this.step(steps[event.key]);
        else if (event.key === 'Home') this.scrollTo(0);
        else if (event.key === 'End') this.scrollTo(this.page ? this.page.documentHeight : 0);
        else return;
        event.preventDefault();
    }

    // The bar's position: the offset as a whole percentage of the document's height.
    position() {
        const height = this.page ? this.page.documentHeight : 0;
        return height === 0 ? 0 : Math.trunc(this.offset * BAR_RANGE / height);
    }

    updateBar() {
        const position = this.position();
        const track = this.height - 3 * STRIP;
        this.bar.children[1].style.top = `${STRIP + Math.round(track * position / BAR_RANGE)}px`;
        this.bar.setAttribute('aria-valuenow', String(position));
    }

    // Arrows step a line, the track a page (repeating while held); the thumb
    // sets the position in whole percent, as the plug-in's bar does.
    barEvents() {
        let repeat = null;
        const stop = () => {
            clearTimeout(repeat);
            clearInterval(repeat);
            repeat = null;
        };
        const held = (action) => {
            action();
            repeat = setTimeout(() => { repeat = setInterval(action, 50); }, 400);
        };
        this.bar.addEventListener('pointerdown', (event) => {
            event.preventDefault();
            const [up, thumb, down] = this.bar.children;
            const y = event.clientY - this.bar.getBoundingClientRect().top;
            this.bar.setPointerCapture(event.pointerId);
            if (event.target === up) held(() => this.step(-1));
            else if (event.target === down) held(() => this.step(1));
            else if (event.target === thumb) this.dragging = y - thumb.offsetTop;
            else held(() => this.step(y < thumb.offsetTop ? -PAGE_LINES : PAGE_LINES));
        });
        this.bar.addEventListener('pointermove', (event) => {
            if (this.dragging === undefined || !this.page) return;
            const y = event.clientY - this.bar.getBoundingClientRect().top - this.dragging - STRIP;
            const track = Math.max(1, this.height - 3 * STRIP);
            const thumb = Math.max(0, Math.min(BAR_RANGE, Math.round(y * BAR_RANGE / track)));
            this.scrollTo(Math.trunc(thumb / BAR_RANGE * this.page.documentHeight));
        });
        const release = () => {
            stop();
            this.dragging = undefined;
        };
        this.bar.addEventListener('pointerup', release);
        this.bar.addEventListener('pointercancel', release);
    }

    // --- copying and the buttons -------------------------------------------

    // A selection in the text layer copies as the document's text of the
    // words it covers, line breaks and separators included.
    copy(event) {
        const selection = this.ownerDocument.getSelection();
        if (!selection || selection.rangeCount === 0 || !this.bytes || !event.clipboardData) return;
        const range = selection.getRangeAt(0);
        const wordOf = (node) => (node.nodeType === 1 ? node : node.parentElement)?.closest?.('.prz-word');
        if (!range.intersectsNode(this.layer)) return;
        const words = [...this.layer.querySelectorAll('.prz-word')].filter((span) => range.intersectsNode(span));
        if (words.length === 0) return;
        const pieces = words.map((span) => {
            const word = this.page.words[Number(span.dataset.word)];
            let text = documentText(this.bytes, word.textStart, word.textEnd);
            const shown = span.textContent;
            const from = wordOf(range.startContainer) === span ? range.startOffset : 0;
            const to = wordOf(range.endContainer) === span ? range.endOffset : shown.length;
            if (from > 0 || to < shown.length) text = shown.slice(from, to);
            return text;
        });
        event.clipboardData.setData('text/plain', pieces.join(''));
        event.preventDefault();
    }

    save(blob, name) {
        const link = this.ownerDocument.createElement('a');
        link.href = URL.createObjectURL(blob);
        link.download = name;
        link.style.display = 'none';
        this.append(link);
        link.click();
        link.remove();
        setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    }

    // The first button offers the document itself, which the standalone
    // viewer opens.
    download() {
        if (!this.bytes) return;
        this.save(new Blob([this.bytes], { type: IDENTITY.mimeType }), this.shownName ?? fileName(this.shownSrc));
    }

    // "Export" saves the text as UTF-8.
    exportText() {
        if (!this.bytes) return;
        const name = fileName(this.shownName ?? this.shownSrc, '.txt');
        this.save(new Blob([this.text], { type: 'text/plain;charset=utf-8' }), name);
    }

    // "About" shows the credit box's lines.
    about() {
        this.dialog.querySelector('b').textContent = IDENTITY.creditCaption;
        this.dialog.querySelector('p').textContent = IDENTITY.creditLines.join('\n');
        if (!this.dialog.open) this.dialog.showModal();
    }
}

// --- the drop-in -------------------------------------------------------------

const PARAMETER = /^pc(font|size)/;

function pluginPresent() {
    const types = navigator.mimeTypes;
    return Boolean(types && typeof types.namedItem === 'function' && types.namedItem(IDENTITY.mimeType)?.enabledPlugin);
}

function documentSource(tag) {
    if (tag.localName === 'object') {
        const param = [...tag.querySelectorAll(':scope > param')].find((p) => /^(src|data|movie)$/i.test(p.name));
        return tag.getAttribute('data') ?? param?.value ?? null;
    }
    return tag.getAttribute('src');
}

function isDocumentTag(tag) {
    const type = (tag.getAttribute('type') ?? '').trim().toLowerCase();
    if (type) return type === IDENTITY.mimeType;
    const src = documentSource(tag);
    return src !== null && new RegExp(`\\.${IDENTITY.extension}$`, 'i').test(src.split(/[?#]/)[0]);
}

// A <prz-view> for an <embed> or <object>: its source, size and parameters.
function replace(tag) {
    const view = tag.ownerDocument.createElement('prz-view');
    const box = tag.getBoundingClientRect();
    const size = (name, measured, fallback) => pixels(tag.getAttribute(name), Math.round(measured) || fallback);
    view.setAttribute('width', String(size('width', box.width, DEFAULT_WIDTH)));
    view.setAttribute('height', String(size('height', box.height, DEFAULT_HEIGHT)));
    for (const attribute of ['id', 'class', 'style', 'title']) {
        if (tag.hasAttribute(attribute)) view.setAttribute(attribute, tag.getAttribute(attribute));
    }
    const parameters = [...tag.attributes].map((a) => [a.name, a.value]);
    if (tag.localName === 'object') {
        for (const param of tag.querySelectorAll(':scope > param')) parameters.push([param.name.toLowerCase(), param.value]);
    }
    for (const [name, value] of parameters) if (PARAMETER.test(name)) view.setAttribute(name, value);
    const src = documentSource(tag);
    if (src !== null) view.setAttribute('src', new URL(src, tag.ownerDocument.baseURI).href);
    tag.replaceWith(view);
    return view;
}

function replaceAll(root) {
    for (const tag of root.querySelectorAll('embed, object')) if (isDocumentTag(tag)) replace(tag);
}

if (typeof customElements !== 'undefined' && !customElements.get('prz-view')) {
    customElements.define('prz-view', PrzView);
    // Where the browser sends a copy depends on focus; every view looks at
    // the selection.
    document.addEventListener('copy', (event) => {
        for (const view of document.querySelectorAll('prz-view')) if (!event.defaultPrevented) view.copy(event);
    });
    if (!pluginPresent()) {
        replaceAll(document);
        new MutationObserver((changes) => {
            for (const change of changes) {
                for (const node of change.addedNodes) {
                    if (node.nodeType !== 1) continue;
                    if (node.matches('embed, object') && isDocumentTag(node)) replace(node);
                    else replaceAll(node);
                }
            }
        }).observe(document.documentElement, { childList: true, subtree: true });
    }
}
