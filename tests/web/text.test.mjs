// The element's text is the converter's: prz-convert --to-utf8 on every
// sample, and with --replace on documents that no converter writes.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { test } from 'node:test';
import { converter, oddDocuments, samples, webModule } from './support.mjs';

const { documentText, textReady } = await webModule('prz-text.js');
await textReady;

function converted(bytes, ...options) {
    return execFileSync(converter, ['--to-utf8', ...options], { input: bytes }).toString('utf8');
}

test('every sample reads as prz-convert --to-utf8 gives it', () => {
    for (const { name, bytes } of samples) assert.equal(documentText(bytes), converted(bytes), name);
});

test('odd documents read as prz-convert --to-utf8 --replace gives them', () => {
    for (const { name, bytes } of oddDocuments) assert.equal(documentText(bytes), converted(bytes, '--replace'), name);
});

test('a part of a document reads as that part alone', () => {
    const bytes = samples.find((s) => s.name === 'prose.prz').bytes;
    const nul = Uint8Array.from([...bytes.subarray(0, 40), 0, ...bytes.subarray(40)]);
    assert.equal(documentText(nul), converted(bytes.subarray(0, 40)));
    assert.equal(documentText(bytes, 10, 60), converted(bytes.subarray(10, 60)));
    assert.equal(documentText(bytes), converted(bytes), 'the bytes are left as they were');
});
