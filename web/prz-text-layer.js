// The text layer: the page's lines as Unicode text (lang="fa", dir="rtl")
// over the drawing, transparent, for selecting and copying, the browser's
// find, screen readers and printing. One element a line, at its line's top,
// holding the document's text of its words with the bytes that end them
// (blanks, line breaks), so that the layer's text, read in order, is the
// document's text, and a phrase is found across words. The browser renders
// only the lines near the view (content-visibility); all are there to find
// and to read.
import { FIRST_LINE_Y } from './prz-frame.js';
import { bytePieces } from './prz-text.js';

// As markup: a carriage return too, which the parser would make a line feed.
const escapeHtml = (text) => text.replace(/[&<>\r]/g, (c) => `&#${c.charCodeAt(0)};`);
const EMPTY_LINE = '<div class="prz-line"></div>';

export class TextLayer {
    #layer;

    constructor(layer) {
        this.#layer = layer;
    }

    // Sized for the page in a window `height` pixels high: it scrolls from 0
    // to the document's height, its lines a line step apart.
    prepare(page, height) {
        const { style } = this.#layer;
        style.setProperty('--prz-layer-height', `${page.documentHeight + height}px`);
        style.setProperty('--prz-px', `${page.persianFont.px}px`);
        style.setProperty('--prz-step', `${page.lineStep}px`);
    }

    clear() {
        this.#layer.textContent = '';
    }

    // The layer's lines for `page` (its lines as PageLines) of the document
    // `bytes`, from the first line's top down, a line step apart: a line the
    // layout skipped (a word wider than the window) stays empty.
    fill(page, lines, bytes) {
        const pieces = bytePieces(bytes);
        const html = [];
        let top = FIRST_LINE_Y;
        for (let n = 0; n < lines.count; ++n) {
            for (; page.lineStep > 0 && top < lines.top(n); top += page.lineStep) html.push(EMPTY_LINE);
            const from = page.get(lines.starts[n], 'textStart');
            const to = page.get(lines.starts[n + 1] - 1, 'textEnd');
            html.push(`<div class="prz-line">${escapeHtml(pieces.slice(from, to).join(''))}</div>`);
            top += page.lineStep;
        }
        this.#layer.innerHTML = html.join('');
    }

    // What a selection range copies as when it lies in this layer: the
    // document's text it covers, which is the layer's text itself (a
    // browser may add line ends where lines wrap); null for one that ends
    // outside, which the browser copies as it does the page.
    selectedText(range) {
        if (!range || range.collapsed) return null;
        const within = (node) => this.#layer.contains(node);
        if (!within(range.startContainer) || !within(range.endContainer)) return null;
        const whole = this.#layer.ownerDocument.createRange();
        whole.setStart(range.startContainer, range.startOffset);
        whole.setEnd(range.endContainer, range.endOffset);
        return whole.toString();
    }
}
