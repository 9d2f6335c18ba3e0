// What a file given as a document holds, as far as its bytes tell, and what
// a page is told about it, in the words of przhost (the stand-in browser,
// standin/document_contents.cpp): a document in the plug-in's single-byte
// encoding, UTF-8 text that wants converting first, data that is no text at
// all, or a page of HTML.
import { IDENTITY } from './prz-identity.js';

export const MAX_DOCUMENT_BYTES = 31999;

const isControl = (b) => (b < 0x20 && b !== 0x09 && b !== 0x0A && b !== 0x0C && b !== 0x0D) || b === 0x7F;

// Whether the bytes are well-formed UTF-8 with at least one multi-byte
// sequence (no overlong forms, no surrogates, nothing past U+10FFFF).
function isUtf8Text(bytes) {
    try {
        const text = new TextDecoder('utf-8', { fatal: true }).decode(bytes);
        return /[^\0-\x7F]/.test(text);
    } catch {
        return false;
    }
}

const HTML_START = /^\s*(<!doctype\s+html|<html[\s>]|<head[\s>]|<body[\s>])/i;

// 'html', 'binary' (a NUL, where the plug-in's text ends, or control bytes
// other than tab, line feed, form feed and carriage return making up more
// than one byte in sixteen), 'utf8' or 'document'. `type` is the
// Content-Type it came with, if any.
export function contentsOf(bytes, type = '') {
    if (/^\s*text\/html\b/i.test(type) || HTML_START.test(String.fromCharCode(...bytes.subarray(0, 64)))) return 'html';
    let controls = 0;
    for (const b of bytes) {
        if (b === 0) return 'binary';
        controls += isControl(b);
    }
    if (controls * 16 > bytes.length) return 'binary';
    return isUtf8Text(bytes) ? 'utf8' : 'document';
}

// What is wrong with a document `what` of these contents that is not shown
// (null when it is shown).
export function contentsError(contents, what) {
    const convert = 'prz-convert';
    switch (contents) {
    case 'html': return `${what} is an HTML page, not a document (type ${IDENTITY.mimeType})`;
    case 'utf8': return `${what} looks like UTF-8 text, not a document in the plug-in's encoding: convert it with ${convert}`;
    case 'binary':
        return `${what} looks like binary data (a NUL, where the plug-in's text ends, or many control bytes), ` +
               `not a text document: write the text as UTF-8 and convert it with ${convert}`;
    default: return null;
    }
}

// What a page is told about a document `what` of `length` bytes that is shown.
export function lengthWarning(length, what) {
    return length > MAX_DOCUMENT_BYTES
        ? `${what} is ${length} bytes long: the plug-in shows its first ${MAX_DOCUMENT_BYTES} only`
        : null;
}
