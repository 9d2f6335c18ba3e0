// The page layout of a document as the plug-in lays it out: the engine's own
// layout code, compiled to WebAssembly (prz-engine.wasm, web/layout_entry.cpp),
// with the widths the plug-in's device gives its two fonts (prz-metrics.js).
// Runs in browsers and in Node alike.
import { LATIN_FACE } from './prz-font-metrics.js';
import { DEFAULT_FONT_CHOICE, DEFAULT_FONT_SIZE, LATIN_SIZE_LESS } from './prz-frame.js';
import { engineProblem } from './prz-diagnostics.js';
import { IDENTITY } from './prz-identity.js';
import { deviceFont, emPixels } from './prz-metrics.js';
import { engineResource } from './prz-resources.js';

export const FONTS = ['persian', 'latin']; // by WordFont

let engine = null;

// The engine's bytes from `source` (bytes, or a URL to fetch; in Node a
// file: URL is read from disk).
async function moduleBytes(source) {
    if (!(source instanceof URL)) return source;
    if (source.protocol === 'file:' && globalThis.process?.versions?.node) {
        const { readFile } = await import('node:fs/promises');
        return readFile(source);
    }
    let response;
    try {
        response = await fetch(source);
    } catch (error) {
        throw engineProblem('fetch', source, error);
    }
    if (!response.ok) throw engineProblem('status', source, response.status);
    return response.arrayBuffer();
}

function cString(exports, address) {
    const bytes = new Uint8Array(exports.memory.buffer, address);
    return String.fromCharCode(...bytes.subarray(0, bytes.indexOf(0)));
}

// The fields of the module's records as it places them (przFields in
// web/layout_entry.cpp, three 32-bit integers an entry: the record's name,
// the field's, its offset in bytes): { record: { field: index } }, indices
// in 32-bit integers, and `sizeof` the record's length in them.
function recordFields(exports) {
    const places = new Int32Array(exports.memory.buffer, exports.przFields(), 3 * exports.przFieldCount());
    const records = {};
    for (let i = 0; i < places.length; i += 3) {
        (records[cString(exports, places[i])] ??= {})[cString(exports, places[i + 1])] = places[i + 2] / 4;
    }
    return records;
}

// The engine, loaded once from `source` (bytes or a URL; by default
// useResources' or the one beside the modules): its exports and its
// records' fields. A failed load is tried again by the next call.
export function loadEngine(source = engineResource()) {
    if (!engine) {
        engine = moduleBytes(source).then(async (bytes) => {
            let instance;
            try {
                ({ instance } = await WebAssembly.instantiate(bytes, {}));
            } catch (error) {
                throw engineProblem('compile', source, error);
            }
            instance.exports.__wasm_call_ctors();
            return { exports: instance.exports, records: recordFields(instance.exports) };
        });
        engine.catch(() => {
            engine = null;
        });
    }
    return engine;
}

// One word of a layout, read from its entry in the page's table.
class PlacedWord {
    constructor(page, i) {
        const { table, field } = page;
        const f = i * field.sizeof;
        this.x = table[f + field.x];
        this.y = table[f + field.y];
        this.top = table[f + field.top];
        this.font = FONTS[table[f + field.font]];
        this.width = table[f + field.width];
        this.line = table[f + field.line];
        this.glyphStart = table[f + field.glyphStart];
        this.glyphLength = table[f + field.glyphLength];
        this.textStart = table[f + field.textStart];
        this.textEnd = table[f + field.textEnd];
        this.pool = page.glyphPool;
    }

    get glyphs() {
        return this.pool.subarray(this.glyphStart, this.glyphStart + this.glyphLength);
    }
}

// A laid-out page. Its words live in one table of 32-bit fields (the
// module's WebWord records, `field` their indices), which the painter and the
// text layer read in place; `words` makes them objects when asked for.
class Page {
    #words = null;

    constructor(fields) {
        Object.assign(this, fields);
        // Where each line's words begin, and one entry more: where the last
        // line's end; and each line's top.
        const { table, field, wordCount } = this;
        const starts = [],
            tops = [];
        for (let i = 0, previous = -1; i < wordCount; ++i) {
            const line = table[i * field.sizeof + field.line];
            if (line !== previous) {
                starts.push(i);
                tops.push(table[i * field.sizeof + field.y]);
                previous = line;
            }
        }
        starts.push(wordCount);
        this.lineStarts = Int32Array.from(starts);
        this.lineTops = Int32Array.from(tops);
    }

    // The value of field `name` of word i.
    get(i, name) {
        return this.table[i * this.field.sizeof + this.field[name]];
    }

    get words() {
        this.#words ??= Array.from({ length: this.wordCount }, (_, i) => new PlacedWord(this, i));
        return this.#words;
    }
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
    let fontChoice = DEFAULT_FONT_CHOICE,
        fontSize = DEFAULT_FONT_SIZE;
    for (const [name, value] of attributes) {
        if (name.startsWith('pcfont')) fontChoice = parameterNumber(value, fontChoice);
        else if (name.startsWith('pcsize')) fontSize = parameterNumber(value, fontSize);
    }
    return { fontChoice, fontSize };
}

// The Persian display face of a font choice ("pcfont"): 1 to the number of
// faces their own, every other value the first.
export function persianFace(fontChoice) {
    return IDENTITY.faces[fontChoice >= 1 && fontChoice <= IDENTITY.faces.length ? fontChoice - 1 : 0];
}

// The two fonts the plug-in makes for a "pcsize" (a signed 16-bit number):
// the Persian one of height -fontSize, the Latin one of height
// LATIN_SIZE_LESS - fontSize, as GDI reads a font's height (prz-metrics.js).
export function pageFonts(fontChoice, fontSize) {
    const persian = persianFace(fontChoice);
    return {
        persian: deviceFont(persian, emPixels(persian, -fontSize)),
        latin: deviceFont(LATIN_FACE, emPixels(LATIN_FACE, LATIN_SIZE_LESS - fontSize)),
    };
}

// Lays `bytes` out with a loaded engine (loadEngine). `fontChoice` and
// `fontSize` as the plug-in reads "pcfont" and "pcsize", `width` the
// window's width in pixels. The result (a Page): the words in layout order
// (`words`), each with x, y (its line's top), top (its own top), font
// ('persian' or 'latin'), glyphs (the bytes drawn: glyph codes, or the
// text's own bytes for a Latin or digits word), width, line and the
// document bytes [textStart, textEnd) it was made from; the fonts as
// measured; the line count, the document's height and the line step.
export function layOut(engine, bytes, { fontChoice = DEFAULT_FONT_CHOICE, fontSize = DEFAULT_FONT_SIZE, width }) {
    const {
        exports,
        records: { WebWord, Result, PageMeasures },
    } = engine;
    const { persian, latin } = pageFonts(fontChoice, fontSize);
    const memory = exports.memory.buffer;
    const measures = new Int32Array(memory, exports.przMeasures(), PageMeasures.sizeof);
    measures.set(persian.widths, PageMeasures.persianWidths);
    measures.set(latin.widths, PageMeasures.latinWidths);
    const length = Math.min(bytes.length, exports.przTextCapacity());
    new Uint8Array(memory, exports.przText(), length + 1).set(bytes.subarray(0, length));
    const count = exports.przLayOut(
        length,
        persian.height + persian.externalLeading,
        persian.ascent,
        latin.ascent,
        Math.max(0, Math.min(0xffffffff, Math.trunc(width))) >>> 0,
    );

    // Copied out of the module's memory, which the next layout overwrites.
    const result = new Int32Array(memory, exports.przResult(), Result.sizeof).slice();
    return new Page({
        table: new Int32Array(memory, exports.przWords(), count * WebWord.sizeof).slice(),
        field: WebWord,
        glyphPool: new Uint8Array(memory, exports.przGlyphs(), result[Result.glyphCount]).slice(),
        wordCount: count,
        lineCount: result[Result.lineCount],
        documentHeight: result[Result.documentHeight],
        lineStep: result[Result.lineStep],
        latinDrop: result[Result.latinDrop],
        shownBytes: length,
        persianFont: persian,
        latinFont: latin,
    });
}

// The layouts that views hold, by their inputs: views of the same bytes
// with the same inputs (a page of many embeds of one file) share one, for as
// long as one of them holds it.
const heldLayouts = new Map(); // inputs -> { bytes, page: a WeakRef }

const sameBytes = (a, b) => a.length === b.length && a.every((byte, i) => byte === b[i]);

// As layOut, shared with the views that hold a layout of the same bytes and
// inputs: the page, and the bytes for a view to hold, which those views
// hold once (`bytes`, or the same bytes as held before).
export function sharedLayOut(engine, bytes, options) {
    const key = `${options.fontChoice} ${options.fontSize} ${options.width}`;
    const held = heldLayouts.get(key);
    const page = held?.page.deref();
    if (page && sameBytes(held.bytes, bytes)) return { page, bytes: held.bytes };
    for (const [k, { page: ref }] of heldLayouts) if (!ref.deref()) heldLayouts.delete(k);
    const made = layOut(engine, bytes, options);
    heldLayouts.set(key, { bytes, page: new WeakRef(made) });
    return { page: made, bytes };
}

// The layout of a document (a Uint8Array of its bytes; the first 31999 are
// shown) with the options { pcfont, pcsize, width }, numbers as the
// plug-in's parameters take them (defaults 1 and 24) and the window's width
// in pixels (default 400).
export async function layoutDocument(
    bytes,
    { pcfont = DEFAULT_FONT_CHOICE, pcsize = DEFAULT_FONT_SIZE, width = 400 } = {},
) {
    const engine = await loadEngine();
    const view = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
    return layOut(engine, view, {
        fontChoice: parameterNumber(pcfont, DEFAULT_FONT_CHOICE),
        fontSize: parameterNumber(pcsize, DEFAULT_FONT_SIZE),
        width,
    });
}
