// What a file given as a document holds, as the element tells a page: the
// cases przhost tells apart (standin/document_contents.cpp), and an HTML page.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { samples, webModule } from './support.mjs';

const { contentsOf, contentsError, lengthWarning } = await webModule('prz-contents.js');

const bytes = (...parts) => Uint8Array.from(parts.flatMap((p) => (typeof p === 'string' ? [...Buffer.from(p, 'utf8')] : p)));

test('documents, UTF-8 text, binary data and HTML pages are told apart', () => {
    const cases = [
        // bytes                                              type           contents
        [samples[0].bytes, '', 'document'],
        [bytes('plain ASCII, no multi-byte sequence\n'), '', 'document'],
        [bytes('سلام دنیا\n'), '', 'utf8'],
        [bytes('a', [0xC0, 0x80], 'b'), '', 'document'],           // an overlong form is no UTF-8
        [bytes([0xED, 0xA0, 0x80]), '', 'document'],               // nor a surrogate
        [bytes([0xC8, 0xC7, 0x00, 0xC8]), '', 'binary'],           // a NUL, where the plug-in's text ends
        [bytes('abcdefghijklmnop', [0x01, 0x02]), '', 'binary'],   // control bytes, more than one in sixteen
        [bytes('abcdefghijklmnop', [0x01], '\t\n\f\r'), '', 'document'],
        [bytes('  <!DOCTYPE html><html>'), '', 'html'],
        [bytes('<html lang="fa">'), '', 'html'],
        [samples[0].bytes, 'text/html; charset=utf-8', 'html'],    // a server's word for it
    ];
    for (const [data, type, contents] of cases) assert.equal(contentsOf(data, type), contents, `${Buffer.from(data.subarray(0, 20))} ${type}`);
});

test('each is worded as przhost words it', () => {
    assert.equal(contentsError('document', 'd.prz'), null);
    assert.equal(contentsError('utf8', 'd.prz'),
                 'd.prz looks like UTF-8 text, not a document in the plug-in\'s encoding: convert it with prz-convert');
    assert.equal(contentsError('binary', 'd.prz'), 'd.prz looks like binary data (a NUL, where the plug-in\'s text ends, ' +
                 'or many control bytes), not a text document: write the text as UTF-8 and convert it with prz-convert');
    assert.equal(lengthWarning(31999, 'd.prz'), null);
    assert.equal(lengthWarning(32000, 'd.prz'), 'd.prz is 32000 bytes long: the plug-in shows its first 31999 only');
});
