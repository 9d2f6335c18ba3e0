// A document's bytes as Unicode text in reading order, as the converter
// reads them (prz-convert --to-utf8; bytes that stand for nothing give
// U+FFFD, as with its --replace). The table is the converter's own, written
// out at build time (prz-byte-table.js); this reads it as
// tools/convert/prz_encoding.py's decode() does: keep in sync with it.
import { BYTE_TEXT, DIGIT_BYTES, HEH_HAMZA, HEH_HAMZA_TEXT, LATIN_GUARD, NUMBER_SIGN_BYTES, PERSIAN_BYTES } from './prz-byte-table.js';

// Reverses every number of one Persian word in place: it is stored reversed,
// so that the word's own reversal shows it left to right.
function reverseNumbers(word, start, end) {
    let i = start;
    while (i < end) {
        if (!DIGIT_BYTES.has(word[i])) {
            ++i;
            continue;
        }
        let j = i;
        while (j < end && (DIGIT_BYTES.has(word[j]) ||
                (NUMBER_SIGN_BYTES.has(word[j]) && j + 1 < end && DIGIT_BYTES.has(word[j + 1]) && DIGIT_BYTES.has(word[j - 1])))) {
            ++j;
        }
        word.subarray(i, j).reverse();
        i = j;
    }
}

const isLatin = (b) => b < 0x80 && b !== 0x0A && b !== 0x0D;
const isDigit = (b) => b >= 0x30 && b <= 0x39;
const isLetter = (b) => (b | 0x20) >= 0x61 && (b | 0x20) <= 0x7A;

// Whether data[i] is the guard blank after a Latin word: the word, which
// ends at it, ends in a digit and holds a letter, and no Latin byte follows.
function isLatinGuard(data, i) {
    if (data[i] !== LATIN_GUARD || (i + 1 < data.length && isLatin(data[i + 1]))) return false;
    let start = i;
    while (start > 0 && isLatin(data[start - 1])) --start;
    const word = data.subarray(start, i);
    return word.length > 0 && isDigit(word[word.length - 1]) && word.some(isLetter);
}

// The text of each byte of bytes[start, end) (which ends earlier at a NUL),
// in order: a reversed number's bytes each read as the digit standing at
// its place, the heh of heh-hamza as the pair and its hamza as '', the
// guard blank after a Latin word as ''. Joined,
// any run of them that cuts no number or pair is the text of its bytes.
export function bytePieces(bytes, start = 0, end = bytes.length) {
    const nul = bytes.subarray(start, end).indexOf(0);
    const data = Uint8Array.from(bytes.subarray(start, nul < 0 ? end : start + nul));  // a copy, even of a Buffer
    for (let i = 0; i < data.length;) {
        if (!PERSIAN_BYTES.has(data[i])) {
            ++i;
            continue;
        }
        let j = i;
        while (j < data.length && PERSIAN_BYTES.has(data[j])) ++j;
        reverseNumbers(data, i, j);
        i = j;
    }
    const pieces = new Array(data.length);
    for (let i = 0; i < data.length;) {
        if (data[i] === HEH_HAMZA[0] && data[i + 1] === HEH_HAMZA[1]) {
            pieces[i++] = HEH_HAMZA_TEXT;
            pieces[i++] = '';
        } else {
            pieces[i] = isLatinGuard(data, i) ? '' : BYTE_TEXT[data[i]];
            ++i;
        }
    }
    return pieces;
}

// The text of bytes[start, end), which ends earlier at a NUL.
export function documentText(bytes, start = 0, end = bytes.length) {
    return bytePieces(bytes, start, end).join('');
}
