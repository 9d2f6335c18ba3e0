// A document's bytes as Unicode text in reading order, as the converter
// reads them (prz-convert --to-utf8; bytes that stand for nothing give
// U+FFFD, as with its --replace). The table is the converter's own, written
// out at build time (prz-byte-table.js); this reads it as
// tools/convert/prz_encoding.py's decode() does: keep in sync with it.
import { BYTE_TEXT, DIGIT_BYTES, HEH_HAMZA, HEH_HAMZA_TEXT, NUMBER_SIGN_BYTES, PERSIAN_BYTES } from './prz-byte-table.js';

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

// The text of bytes[start, end), which ends earlier at a NUL.
export function documentText(bytes, start = 0, end = bytes.length) {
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
    const out = [];
    for (let i = 0; i < data.length;) {
        if (data[i] === HEH_HAMZA[0] && data[i + 1] === HEH_HAMZA[1]) {
            out.push(HEH_HAMZA_TEXT);
            i += 2;
        } else {
            out.push(BYTE_TEXT[data[i++]]);
        }
    }
    return out.join('');
}
