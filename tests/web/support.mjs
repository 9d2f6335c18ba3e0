// What the web tests share: the built viewer's modules, the samples, and
// documents that no converter writes.
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

export const sourceDir = process.env.PRZ_SOURCE_DIR ?? new URL('../..', import.meta.url).pathname;
export const webDir = process.env.PRZ_WEB_DIR ?? join(sourceDir, 'build/web');
// The converter whose text the viewer's is held against (the build's prz-convert).
export const converter = process.env.PRZ_CONVERT ?? join(sourceDir, 'build/native/convert/prz-convert');
// Its text of a document's bytes.
export const converted = (bytes) => execFileSync(converter, ['--to-utf8'], { input: bytes }).toString();

// A module of the built viewer (make web).
export function webModule(name) {
    return import(pathToFileURL(join(webDir, name)).href);
}

export const samples = readdirSync(join(sourceDir, 'samples'))
    .filter((name) => name.endsWith('.prz'))
    .sort()
    .map((name) => ({ name, bytes: new Uint8Array(readFileSync(join(sourceDir, 'samples', name))) }));

// Asks `probe` until it gives a value that is not undefined (a probe that
// throws gives none), for at most `seconds`: that value, or undefined.
export async function until(probe, seconds = 60) {
    for (const end = Date.now() + seconds * 1000; Date.now() < end;) {
        const value = await probe().catch(() => undefined);
        if (value !== undefined) return value;
        await new Promise((resolve) => setTimeout(resolve, 100));
    }
    return undefined;
}

// Bytes from a fixed seed, so that every run sees the same documents.
export function seededBytes(seed, length, pick = (r) => r & 0xff) {
    let state = seed >>> 0;
    const out = new Uint8Array(length);
    for (let i = 0; i < length; ++i) {
        state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
        out[i] = pick(state >>> 8);
    }
    return out;
}

const bytesOf = (...parts) =>
    Uint8Array.from(parts.flatMap((p) => (typeof p === 'string' ? [...Buffer.from(p, 'latin1')] : p)));

// Documents at the edges of the encoding and the layout.
export const oddDocuments = [
    { name: 'empty', bytes: new Uint8Array(0) },
    { name: 'line ends of both kinds', bytes: bytesOf('ab\r\ncd\n\r\r', [0xc8, 0xc7, 0x0a, 0xa0, 0x0a]) },
    { name: 'a NUL inside', bytes: bytesOf([0xc8, 0xc7, 0xa0, 0xe4, 0xc7], 0, [0xc8, 0xc8]) },
    { name: 'a word past the limit', bytes: bytesOf('a'.repeat(300), Array(300).fill(0xc8), '1') },
    { name: 'control bytes in Latin words', bytes: bytesOf('tab\there\x01\x1f', [0xc8], 'x\x7f') },
    {
        name: 'numbers and signs in a Persian word',
        bytes: bytesOf([0xc8, 0xb1, 0xae, 0xb2, 0xaf, 0xb3, 0xb4, 0xac, 0xc8, 0xb5]),
    },
    {
        name: 'heh hamza and lam alef',
        bytes: bytesOf([0xe7, 0xc1, 0xa0, 0xc8, 0xe7, 0xc1, 0xa0, 0xe4, 0xc7, 0xc8, 0xe4, 0xc7]),
    },
    { name: 'bytes that stand for nothing', bytes: bytesOf([0xdc, 0xdd, 0xde, 0xc8, 0xdb, 0xc8]) },
    { name: 'random bytes', bytes: seededBytes(1, 5000) },
    {
        name: 'random upper-half bytes and separators',
        bytes: seededBytes(2, 5000, (r) => (r % 7 === 0 ? 0xa0 : 0x80 | (r & 0x7f))),
    },
    { name: 'over the size limit', bytes: seededBytes(3, 40000, (r) => [0xc8, 0xc7, 0xa0, 0x61, 0x0a, 0xe4][r % 6]) },
];
