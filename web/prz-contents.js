// What a file given as a document holds, as far as its bytes tell, and what
// a page is told about it, in przhost's words: a document in the plug-in's
// single-byte encoding, UTF-8 text that wants converting first, data that is
// no text at all, or (for the web only) a page of HTML.
//
// kindOf is a deliberate copy of the converter's rule (convert/contents.cpp,
// contentsOf and kindOf), which przhost and prz-convert ask: the element
// needs it also where WebAssembly is refused and it shows the plain text
// without the engine. tests/convert/contents_cases.txt holds both to the
// same cases; change the two together.
import { MAX_DOCUMENT_BYTES } from './prz-frame.js';
import { IDENTITY } from './prz-identity.js';

export { MAX_DOCUMENT_BYTES };

const isControl = (b) => (b < 0x20 && b !== 0x09 && b !== 0x0a && b !== 0x0c && b !== 0x0d) || b === 0x7f;

// Whether the bytes are well-formed UTF-8 with at least one multi-byte
// sequence (no overlong forms, no surrogates, nothing past U+10FFFF; a
// byte-order mark is one).
function isUtf8Text(bytes) {
    try {
        const text = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true }).decode(bytes);
        return /[^\0-\x7F]/.test(text);
    } catch {
        return false;
    }
}

// 'binary' (a NUL, where the plug-in's text ends, or control bytes other
// than tab, line feed, form feed and carriage return making up more than one
// byte in sixteen), 'utf8' or 'document'.
export function kindOf(bytes) {
    let controls = 0;
    for (const b of bytes) {
        if (b === 0) return 'binary';
        controls += isControl(b);
    }
    if (controls * 16 > bytes.length) return 'binary';
    return isUtf8Text(bytes) ? 'utf8' : 'document';
}

const HTML_START = /^\s*(<!doctype\s+html|<html[\s>]|<head[\s>]|<body[\s>])/i;

// 'html' (by the Content-Type `type` it came with, if any, or its start), or
// the bytes' kind.
export function contentsOf(bytes, type = '') {
    if (/^\s*text\/html\b/i.test(type) || HTML_START.test(String.fromCharCode(...bytes.subarray(0, 64)))) return 'html';
    return kindOf(bytes);
}

// What is wrong with a document `what` of these contents, in przhost's
// words: why a src is not shown, or a warning where a script shows the bytes
// anyway (null when nothing is wrong).
export function contentsError(contents, what) {
    const convert = 'prz-convert';
    switch (contents) {
        case 'html':
            return `${what} is an HTML page, not a document (type ${IDENTITY.mimeType})`;
        case 'utf8':
            return `${what} looks like UTF-8 text, not a document in the plug-in's encoding: convert it with ${convert}`;
        case 'binary':
            return (
                `${what} looks like binary data (a NUL, where the plug-in's text ends, or many control bytes), ` +
                `not a text document: write the text as UTF-8 and convert it with ${convert}`
            );
        default:
            return null;
    }
}

// What a page is told about a document `what` of `length` bytes that is shown.
export function lengthWarning(length, what) {
    return length > MAX_DOCUMENT_BYTES
        ? `${what} is ${length} bytes long: the plug-in shows its first ${MAX_DOCUMENT_BYTES} only`
        : null;
}
