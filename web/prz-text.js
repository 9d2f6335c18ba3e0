// A document's bytes as Unicode text in reading order, read by the
// converter's own code in the engine's module (web/text_entry.cpp over
// convert/decode.cpp): what prz-convert --to-utf8 gives, bytes that stand
// for nothing as U+FFFD (its --replace).
import { BYTE_TEXT } from './prz-byte-text.js';
import { loadEngine } from './prz-layout.js';

let engine = null;
// Settles once the module is there; the functions below need it.
export const textReady = loadEngine().then(({ exports }) => {
    engine = exports;
});
textReady.catch(() => {}); // the element tells of a module that cannot be loaded

// Room for the buffers of a document of `size` bytes past the module's data.
function buffers(size) {
    const base = engine.przHeapBase();
    const work = base + size;
    const text = (work + size + 3) & ~3;
    const pieceEnd = text + 4 * (size + 1);
    const end = pieceEnd + 4 * size;
    const memory = engine.memory;
    if (end > memory.buffer.byteLength) memory.grow(Math.ceil((end - memory.buffer.byteLength) / 65536));
    return { base, work, text, pieceEnd };
}

// One string for each code point, made once: a document's pieces are
// mostly single letters of a small alphabet.
const codePointTexts = new Map();
function codePointText(codePoint) {
    let text = codePointTexts.get(codePoint);
    if (text === undefined) codePointTexts.set(codePoint, (text = String.fromCodePoint(codePoint)));
    return text;
}

// The text of each byte of bytes[start, end) (which ends earlier at a NUL),
// in order: a reversed number's bytes each read as the digit standing at
// its place, the heh of heh-hamza as the pair and its hamza as '', the
// guard blank after a Latin word as ''. Joined, any run of them that cuts
// no number or pair is the text of its bytes.
export function bytePieces(bytes, start = 0, end = bytes.length) {
    if (!engine) throw new Error('the engine is not loaded yet (await textReady)');
    const size = end - start;
    const at = buffers(size);
    new Uint8Array(engine.memory.buffer, at.base, size).set(bytes.subarray(start, end));
    engine.przDecode(at.base, size, at.work, at.text, at.pieceEnd);
    const nul = bytes.subarray(start, end).indexOf(0);
    const count = nul < 0 ? size : nul;
    const text = new Uint32Array(engine.memory.buffer, at.text, size + 1);
    const pieceEnd = new Uint32Array(engine.memory.buffer, at.pieceEnd, size);
    const pieces = new Array(count);
    for (let i = 0, from = 0; i < count; from = pieceEnd[i++]) {
        const length = pieceEnd[i] - from;
        if (length === 1) pieces[i] = codePointText(text[from]);
        else pieces[i] = length === 0 ? '' : String.fromCodePoint(...text.subarray(from, pieceEnd[i]));
    }
    return pieces;
}

// The text of bytes[start, end), which ends earlier at a NUL.
export function documentText(bytes, start = 0, end = bytes.length) {
    return bytePieces(bytes, start, end).join('');
}

// Where the engine cannot run (a page that refuses WebAssembly): the text
// each byte of `bytes` stands for on its own, up to a NUL, in the bytes'
// order. A number inside a Persian word, which a document holds reversed,
// reads as it is held.
export function plainText(bytes) {
    const nul = bytes.indexOf(0);
    return Array.from(nul < 0 ? bytes : bytes.subarray(0, nul), (b) => BYTE_TEXT[b]).join('');
}
