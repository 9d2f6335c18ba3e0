// The text layer: the page's words as Unicode text (lang="fa", dir="rtl")
// over the drawing, transparent, for selecting and copying, the browser's
// find and screen readers, and for printing. Each line is a block at its
// top, each word a box of its drawn width in reading order, right to left,
// holding its text; a copy gives the document's text of the words selected.
import { RIGHT_SLACK, SCROLL_STRIP_WIDTH as STRIP } from './prz-frame.js';
import { bytePieces, documentText } from './prz-text.js';

const escapeHtml = (text) => text.replace(/[&<>"]/g, (c) => `&#${c.charCodeAt(0)};`);

export class TextLayer {
    #layer;
    #fills = 0;  // the latest fill wins

    constructor(layer) {
        this.#layer = layer;
    }

    // Sized for the page in a window `height` pixels high: it scrolls from 0
    // to the document's height.
    prepare(page, height) {
        this.#layer.style.height = `${page.documentHeight + height}px`;
        this.#layer.style.fontSize = `${page.persianFont.px}px`;
    }

    // Fills the layer with the page's lines (PageLines) of the document
    // `bytes` in a window `width` pixels wide: the band's lines at once, the
    // others in the next task, before and after them; the returned promise
    // settles when all are in place.
    fill(page, lines, bytes, band, width) {
        const pieces = bytePieces(bytes);
        const lineEnd = width - STRIP - RIGHT_SLACK;
        const lineHtml = (n) => {
            const parts = [`<div class="prz-line" style="top:${lines.top(n)}px;width:${lineEnd}px;height:${page.lineStep}px">`];
            for (let i = lines.starts[n]; i < lines.starts[n + 1]; ++i) {
                const word = page.words[i];
                const text = pieces.slice(word.textStart, word.textEnd).join('').replace(/\n/g, '');
                const direction = word.font === 'latin' ? ' dir="ltr"' : '';
                parts.push(`<span class="prz-word" data-word="${i}"${direction} style="width:${word.width}px;height:${page.lineStep}px">${escapeHtml(text)}</span>`);
            }
            parts.push('</div>');
            return parts.join('');
        };
        const html = (from, to) => Array.from({ length: to - from }, (_, k) => lineHtml(from + k)).join('');
        const { first, last } = band;
        const fill = ++this.#fills;
        this.#layer.innerHTML = html(first, last);
        if (first === 0 && last === lines.count) return Promise.resolve();
        return new Promise((resolve) => setTimeout(() => {
            if (fill === this.#fills) {  // no newer layout came meanwhile
                this.#layer.insertAdjacentHTML('afterbegin', html(0, first));
                this.#layer.insertAdjacentHTML('beforeend', html(last, lines.count));
            }
            resolve();
        }, 0));
    }

    // What a selection copies as: the document's text of the words it
    // covers in the layer, line breaks and separators included, those it
    // covers in part as far as it covers their text; null when it covers
    // none of them.
    selectedText(selection, page, bytes) {
        if (!selection || selection.rangeCount === 0) return null;
        const range = selection.getRangeAt(0);
        const wordOf = (node) => (node.nodeType === 1 ? node : node.parentElement)?.closest?.('.prz-word');
        if (!range.intersectsNode(this.#layer)) return null;
        const words = [...this.#layer.querySelectorAll('.prz-word')].filter((span) => range.intersectsNode(span));
        if (words.length === 0) return null;
        return words.map((span) => {
            const word = page.words[Number(span.dataset.word)];
            const shown = span.textContent;
            const from = wordOf(range.startContainer) === span ? range.startOffset : 0;
            const to = wordOf(range.endContainer) === span ? range.endOffset : shown.length;
            return from > 0 || to < shown.length ? shown.slice(from, to) : documentText(bytes, word.textStart, word.textEnd);
        }).join('');
    }
}
