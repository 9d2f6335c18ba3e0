// The page layout of a document as the plug-in lays it out: the engine's own
// layout code, compiled to WebAssembly (prz-engine.wasm, web/layout_entry.cpp),
// with the widths the plug-in's device gives its two fonts (prz-metrics.js).
// Runs in browsers and in Node alike.
import { LATIN_FACE } from './prz-font-metrics.js';
import { DEFAULT_FONT_CHOICE, DEFAULT_FONT_SIZE, LATIN_SIZE_LESS } from './prz-frame.js';
import { deviceFont } from './prz-metrics.js';

// Fields of one placed word in the module's table; keep in sync with WebWord
// in web/layout_entry.cpp.
const WORD_FIELDS = ['x', 'y', 'top', 'font', 'width', 'line', 'glyphStart', 'glyphLength', 'textStart', 'textEnd'];
const RESULT_FIELDS = ['wordCount', 'lineCount', 'documentHeight', 'lineStep', 'latinDrop'];
const FONTS = ['persian', 'latin'];  // by WordFont
const MEASURES_LATIN = 256;  // PageMeasures: persianWidths[256], then latinWidths[256]

// The sizes whose metrics this viewer has: both fonts are made with a
// negative height (an em of so many pixels) from 5 up, the Latin one 4 px
// smaller. Sizes outside are held at these bounds.
export const MIN_FONT_SIZE = 5;
export const MAX_FONT_SIZE = 500;

let engine = null;

async function moduleBytes(url) {
    if (url.protocol === 'file:') {
        const { readFile } = await import('node:fs/promises');
        return readFile(url);
    }
    const response = await fetch(url);
    if (!response.ok) throw new Error(`cannot load the engine ${url} (HTTP ${response.status})`);
    return response.arrayBuffer();
}

// The engine, loaded once.
export function loadEngine(url = new URL('prz-engine.wasm', import.meta.url)) {
    if (!engine) {
        engine = moduleBytes(url).then(async (bytes) => {
            const { instance } = await WebAssembly.instantiate(bytes, {});
            instance.exports.__wasm_call_ctors();
            return instance.exports;
        });
        engine.catch(() => { engine = null; });  // a later call tries again
    }
    return engine;
}

// One word of a layout; its glyphs are a view of the layout's glyph bytes,
// made when asked for.
class PlacedWord {
    constructor(table, f, pool) {
        this.x = table[f];
        this.y = table[f + 1];
        this.top = table[f + 2];
        this.font = FONTS[table[f + 3]];
        this.width = table[f + 4];
        this.line = table[f + 5];
        this.glyphStart = table[f + 6];
        this.glyphLength = table[f + 7];
        this.textStart = table[f + 8];
        this.textEnd = table[f + 9];
        this.pool = pool;
    }

    get glyphs() { return this.pool.subarray(this.glyphStart, this.glyphStart + this.glyphLength); }
}

// Reads a parameter's value as the plug-in does ("%d"-like: blanks, a sign,
// digits, held within 64 bits), keeping its low 16 bits as a signed number;
// `previous` when it holds no number.
export function parameterNumber(value, previous) {
    const match = /^[\t\n\v\f\r ]*([+-]?\d+)/.exec(String(value));
    if (!match) return previous;
    const limit = (1n << 63n) - 1n;
    let number = BigInt(match[1]);
    if (number > limit) number = limit;
    if (number < -limit - 1n) number = -limit - 1n;
    return Number(BigInt.asIntN(16, number));
}

// "pcfont" and "pcsize" from the tag's attributes, [name, value] in the
// tag's order: a name that begins with either counts, a later one wins.
export function displayParameters(attributes) {
    let fontChoice = DEFAULT_FONT_CHOICE, fontSize = DEFAULT_FONT_SIZE;
    for (const [name, value] of attributes) {
        if (name.startsWith('pcfont')) fontChoice = parameterNumber(value, fontChoice);
        else if (name.startsWith('pcsize')) fontSize = parameterNumber(value, fontSize);
    }
    return { fontChoice, fontSize };
}

function cString(exports, address) {
    const bytes = new Uint8Array(exports.memory.buffer, address);
    return String.fromCharCode(...bytes.subarray(0, bytes.indexOf(0)));
}

// The Persian display face of a font choice ("pcfont"), as the engine names it.
export function persianFace(exports, fontChoice) {
    return cString(exports, exports.przPersianFace(fontChoice));
}

function record(view, base, fields) {
    const out = {};
    fields.forEach((name, i) => { out[name] = view[base + i]; });
    return out;
}

// Lays `bytes` out with a loaded engine (loadEngine). `fontChoice` and
// `fontSize` as the plug-in reads "pcfont" and "pcsize", `width` the
// window's width in pixels. The result: the words in layout order, each with
// x, y (its line's top), top (its own top), font ('persian' or 'latin'),
// glyphs (the bytes drawn: glyph codes, or the text's own bytes for a
// Latin or digits word), width, line and the document bytes
// [textStart, textEnd) it was made from; the fonts as measured; the line
// count, the document's height and the line step.
export function layOut(exports, bytes, { fontChoice = DEFAULT_FONT_CHOICE, fontSize = DEFAULT_FONT_SIZE, width }) {
    const size = Math.min(MAX_FONT_SIZE, Math.max(MIN_FONT_SIZE, fontSize));
    const persian = deviceFont(persianFace(exports, fontChoice), size);
    const latin = deviceFont(LATIN_FACE, size - LATIN_SIZE_LESS);
    const memory = exports.memory.buffer;
    const measures = new Int32Array(memory, exports.przMeasures(), 2 * 256);
    measures.set(persian.widths, 0);
    measures.set(latin.widths, MEASURES_LATIN);
    const length = Math.min(bytes.length, exports.przTextCapacity());
    new Uint8Array(memory, exports.przText(), length + 1).set(bytes.subarray(0, length));
    const count = exports.przLayOut(length, persian.height + persian.externalLeading, persian.ascent, latin.ascent,
                                    Math.max(0, Math.min(0xFFFFFFFF, Math.trunc(width))) >>> 0);

    // Copied out of the module's memory, which the next layout overwrites.
    const table = new Int32Array(memory, exports.przWords(), count * WORD_FIELDS.length).slice();
    const last = (count - 1) * WORD_FIELDS.length;
    const glyphs = new Uint8Array(memory, exports.przGlyphs(), count ? table[last + 6] + table[last + 7] : 0).slice();
    const words = new Array(count);
    for (let i = 0, f = 0; i < count; ++i, f += WORD_FIELDS.length) words[i] = new PlacedWord(table, f, glyphs);
    const result = record(new Int32Array(memory, exports.przResult(), RESULT_FIELDS.length), 0, RESULT_FIELDS);
    return {
        words,
        lineCount: result.lineCount,
        documentHeight: result.documentHeight,
        lineStep: result.lineStep,
        latinDrop: result.latinDrop,
        shownBytes: length,
        persianFont: persian,
        latinFont: latin,
    };
}

// The layout of a document (a Uint8Array of its bytes; the first 31999 are
// shown) with the options { pcfont, pcsize, width }, numbers as the
// plug-in's parameters take them (defaults 1 and 24) and the window's width
// in pixels (default 400).
export async function layoutDocument(bytes, { pcfont = DEFAULT_FONT_CHOICE, pcsize = DEFAULT_FONT_SIZE, width = 400 } = {}) {
    const exports = await loadEngine();
    const view = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
    return layOut(exports, view, {
        fontChoice: parameterNumber(pcfont, DEFAULT_FONT_CHOICE),
        fontSize: parameterNumber(pcsize, DEFAULT_FONT_SIZE),
        width,
    });
}
