// The text layer: the page's lines as Unicode text (lang="fa", dir="rtl")
// over the drawing, transparent, for selecting and copying, the browser's
// find, screen readers and printing. Each line holds the document's text of
// its words with the bytes that end them (blanks, line breaks), so that a
// phrase is found across words. The lines come in chunks, each a block of
// lines a line step apart at its first line's top, held as one text node
// under white-space: pre: a line that its line break does not end, and a
// line the layout skipped, end in a line feed the layer adds, so that the
// layer's text, read in order, is the document's text with those line feeds,
// and a copy leaves them out. The chunks are filled and laid out one task at
// a time: those in view first, then the others in order, so that no task
// holds the page long. Once printing begins, each run of Latin words and
// each digits word in them becomes a span, to print as drawn; the screen
// needs none, which spares a page of many documents their nodes.
import { FONTS } from './prz-layout.js';
import { bytePieces } from './prz-text.js';

const CHUNK_LINES = 64;

// The document's text by byte for each page whose layers are being filled:
// the views that share a layout (prz-layout.js) share it too, for as long
// as one of them fills its layer.
const fillingPieces = new WeakMap(); // page -> WeakRef to its pieces

function piecesOf(page, bytes) {
    let pieces = fillingPieces.get(page)?.deref();
    if (!pieces) {
        pieces = bytePieces(bytes);
        fillingPieces.set(page, new WeakRef(pieces));
    }
    return pieces;
}

export class TextLayer {
    #layer;
    // [first line, end line) of each chunk, its element, and where in its
    // text the line feeds the layer added stand, in order, once filled.
    #chunks = [];
    #page = null;
    #lines = null;
    #pieces = null; // the document's text by byte, until every chunk is filled
    #bytes = null; // the document
    #unfilled = 0;
    #spans = false; // whether the chunks hold the spans printing needs

    constructor(layer) {
        this.#layer = layer;
    }

    // Sized for the page in a window `height` pixels high: it scrolls from 0
    // to the document's height, its lines a line step apart.
    prepare(page, height) {
        const { style } = this.#layer;
        style.setProperty('--prz-layer-height', `${page.documentHeight + height}px`);
        style.setProperty('--prz-px', `${page.persianFont.px}px`);
        style.setProperty('--prz-face', `"PRZ ${page.persianFont.face}"`);
        style.setProperty('--prz-latin-px', `${page.latinFont.px}px`);
        style.setProperty('--prz-step', `${page.lineStep}px`);
    }

    clear() {
        this.#chunks = [];
        this.#layer.textContent = '';
    }

    // Empties the layer for `page` (its lines as PageLines) of the document
    // `bytes`, its chunks in place; returns their count, to fill in turn.
    start(page, lines, bytes) {
        this.#page = page;
        this.#lines = lines;
        this.#pieces = piecesOf(page, bytes);
        this.#bytes = bytes;
        this.#layer.textContent = '';
        this.#chunks = [];
        for (let first = 0; first < lines.count; first += CHUNK_LINES) {
            const element = this.#layer.ownerDocument.createElement('div');
            element.className = 'prz-chunk';
            element.style.top = `${lines.top(first)}px`;
            this.#layer.append(element);
            this.#chunks.push({ first, end: Math.min(lines.count, first + CHUNK_LINES), element, added: null });
        }
        this.#unfilled = this.#chunks.length;
        return this.#chunks.length;
    }

    // The chunks that hold the lines [first, last), in order.
    chunksOf({ first, last }) {
        const chunks = [];
        for (let k = Math.floor(first / CHUNK_LINES); k * CHUNK_LINES < last && k < this.#chunks.length; ++k)
            chunks.push(k);
        return chunks;
    }

    // Fills chunk k with its lines, a line step apart from its first line's
    // top: a line the layout skipped (a word wider than the window) stays
    // empty.
    fillChunk(k) {
        this.#write(this.#chunks[k]);
        if (--this.#unfilled === 0) this.#pieces = null;
        // Laid out now, in the task that filled it, so that the cost falls
        // where the tasks' slices count it rather than in the next frame.
        void this.#chunks[k].element.offsetHeight;
    }

    // Printing begins: the chunks filled so far are written again with
    // their spans, and so is every chunk filled from now on.
    forPrint() {
        if (this.#spans) return;
        this.#spans = true;
        const filled = this.#chunks.filter((chunk) => chunk.added);
        if (filled.length === 0) return;
        this.#pieces ??= piecesOf(this.#page, this.#bytes);
        for (const chunk of filled) this.#write(chunk);
        if (this.#unfilled === 0) this.#pieces = null;
    }

    // Writes chunk's lines into its element, noting where it adds line feeds.
    #write(chunk) {
        const page = this.#page,
            lines = this.#lines,
            step = page.lineStep;
        let text = '';
        const added = [];
        const spans = []; // [start, end, class] in the chunk's text
        const lineFeed = () => {
            added.push(text.length);
            text += '\n';
        };
        for (let n = chunk.first, top = lines.top(n); n < chunk.end; ++n, top += step) {
            for (; step > 0 && top < lines.top(n); top += step) lineFeed();
            const lineStart = text.length;
            for (let w = lines.starts[n], next; w < lines.starts[n + 1]; w = next) {
                const kind = this.#spans ? this.#kind(w) : '';
                for (next = w + 1; next < lines.starts[n + 1] && this.#kind(next) === kind;) ++next;
                const start = text.length;
                text += this.#pieces.slice(page.get(w, 'textStart'), page.get(next - 1, 'textEnd')).join('');
                if (kind) spans.push([start, text.length, kind]);
            }
            if (text.length === lineStart || !text.endsWith('\n')) lineFeed();
        }
        chunk.added = Uint32Array.from(added);
        chunk.element.textContent = '';
        const document = this.#layer.ownerDocument;
        let at = 0;
        for (const [start, end, kind] of spans) {
            if (start > at) chunk.element.append(text.slice(at, start));
            const span = document.createElement('span');
            span.className = kind;
            span.textContent = text.slice(start, end);
            chunk.element.append(span);
            at = end;
        }
        if (at < text.length) chunk.element.append(text.slice(at));
    }

    // The class of word w's span, which prints it as drawn: a Latin word's
    // in the Latin face; a digits word's (Latin bytes drawn in the Persian
    // face) left to right on its own; none for a Persian word.
    #kind(w) {
        const page = this.#page;
        if (FONTS[page.get(w, 'font')] === 'latin') return 'prz-latin';
        const bytes = this.#bytes.subarray(page.get(w, 'textStart'), page.get(w, 'textEnd'));
        return bytes.length > 0 && bytes.every((b) => b >= 0x20 && b < 0x80) ? 'prz-digits' : '';
    }

    // What a selection range copies as when it lies in this layer: the
    // document's text it covers, which is the layer's text less the line
    // feeds the layer added (a browser's own copy keeps them, as line ends
    // where lines wrap); null for one that ends outside, which the browser
    // copies as it does the page.
    selectedText(range) {
        if (!range || range.collapsed) return null;
        const within = (node) => this.#layer.contains(node);
        if (!within(range.startContainer) || !within(range.endContainer)) return null;
        const whole = this.#layer.ownerDocument.createRange();
        whole.setStart(range.startContainer, range.startOffset);
        whole.setEnd(range.endContainer, range.endOffset);
        let text = '';
        for (const { element, added } of this.#chunks) {
            if (!added || !whole.intersectsNode(element)) continue;
            const walker = this.#layer.ownerDocument.createTreeWalker(element, NodeFilter.SHOW_TEXT);
            let k = 0; // the next added line feed
            for (let node, base = 0; (node = walker.nextNode()); base += node.length) {
                if (!whole.intersectsNode(node)) continue;
                let from = base + (node === whole.startContainer ? whole.startOffset : 0);
                const to = base + (node === whole.endContainer ? whole.endOffset : node.length);
                for (; k < added.length && added[k] < to; ++k) {
                    if (added[k] < from) continue;
                    text += node.data.slice(from - base, added[k] - base);
                    from = added[k] + 1;
                }
                text += node.data.slice(from - base, to - base);
            }
        }
        return text;
    }
}
