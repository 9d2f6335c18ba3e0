// What a file given as a document holds, as the element tells a page: the
// converter's rule (convert/contents.cpp), held to its own table of cases,
// and an HTML page.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { samples, sourceDir, webModule } from './support.mjs';

const { contentsOf, contentsError, kindOf, lengthWarning } = await webModule('prz-contents.js');

// The cases the C++ rule is held to (tests/convert/contents_test.cpp).
const cases = readFileSync(join(sourceDir, 'tests/convert/contents_cases.txt'), 'utf8')
    .split('\n')
    .filter((line) => line && !line.startsWith('#'))
    .map((line) => {
        const [kind, hex, what] = line.split(' | ');
        const bytes = hex
            .split(' ')
            .filter(Boolean)
            .flatMap((byte) => {
                const [value, times = '1'] = byte.split('*');
                return Array(Number(times)).fill(parseInt(value, 16));
            });
        return { kind: kind.trim(), bytes: Uint8Array.from(bytes), what };
    });

test('documents, UTF-8 text and binary data are told apart as the converter tells them', () => {
    assert.ok(cases.length >= 10);
    for (const { kind, bytes, what } of cases) assert.equal(kindOf(bytes), kind, what);
});

test('an HTML page is told by its start or by the type it came with', () => {
    const bytes = (text) => Uint8Array.from(Buffer.from(text, 'utf8'));
    const rows = [
        // bytes                              type                        contents
        [samples[0].bytes, '', 'document'],
        [bytes('  <!DOCTYPE html><html>'), '', 'html'],
        [bytes('<html lang="fa">'), '', 'html'],
        [bytes('سلام دنیا\n'), '', 'utf8'],
        [samples[0].bytes, 'text/html; charset=utf-8', 'html'],
    ];
    for (const [data, type, contents] of rows)
        assert.equal(contentsOf(data, type), contents, `${Buffer.from(data.subarray(0, 20))} ${type}`);
});

test('each is worded as przhost words it', () => {
    assert.equal(contentsError('document', 'd.prz'), null);
    assert.equal(
        contentsError('utf8', 'd.prz'),
        "d.prz looks like UTF-8 text, not a document in the plug-in's encoding: convert it with prz-convert",
    );
    assert.equal(
        contentsError('binary', 'd.prz'),
        "d.prz looks like binary data (a NUL, where the plug-in's text ends, " +
            'or many control bytes), not a text document: write the text as UTF-8 and convert it with prz-convert',
    );
    assert.equal(lengthWarning(31999, 'd.prz'), null);
    assert.equal(lengthWarning(32000, 'd.prz'), 'd.prz is 32000 bytes long: the plug-in shows its first 31999 only');
});
