// What a file given as a document holds, as far as its bytes tell, and the
// warnings przhost gives for it: the same rule as
// standin/document_contents.cpp (keep in sync with it), and przhost's
// wording (standin/przhost.cpp, checkDocument).
import { MAX_DOCUMENT_BYTES } from '../prz-frame.js';

const isControl = (b) => (b < 0x20 && b !== 0x09 && b !== 0x0A && b !== 0x0C && b !== 0x0D) || b === 0x7F;

// "document", "utf8" (well-formed UTF-8 throughout with at least one
// multi-byte sequence) or "binary" (a NUL, where the plug-in's text ends, or
// control bytes other than tab, line feed, form feed and carriage return
// making up more than one byte in sixteen).
export function contentsOf(bytes) {
    let controls = 0, high = false;
    for (const b of bytes) {
        if (b === 0) return 'binary';
        if (isControl(b)) ++controls;
        high ||= b >= 0x80;
    }
    if (controls * 16 > bytes.length) return 'binary';
    if (!high) return 'document';
    try {
        new TextDecoder('utf-8', { fatal: true }).decode(bytes);  // strict: no overlong forms, no surrogates
        return 'utf8';
    } catch {
        return 'document';
    }
}

// przhost's warnings for the file `name` of `bytes`, in its words.
export function documentWarnings(name, bytes) {
    const warnings = [];
    if (bytes.length > MAX_DOCUMENT_BYTES) {
        warnings.push(`${name} is ${bytes.length} bytes long: the plug-in shows its first ${MAX_DOCUMENT_BYTES} only`);
    }
    const contents = contentsOf(bytes);
    if (contents === 'utf8') {
        warnings.push(`${name} looks like UTF-8 text, not a document in the plug-in's encoding: convert it with prz-convert`);
    } else if (contents === 'binary') {
        warnings.push(`${name} looks like binary data (a NUL, where the plug-in's text ends, or many control bytes), ` +
                      'not a text document: write the text as UTF-8 and convert it with prz-convert');
    }
    return warnings;
}
