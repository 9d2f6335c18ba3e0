// Where the viewer takes its engine and its faces from: beside its modules
// (the folder this module is in), unless told otherwise before the first
// document loads, as the offline reader does with its inlined data.
const BESIDE = new URL('.', import.meta.url);

let engineSource = null;
let faceSource = null;

// engine: the engine's module as bytes (an ArrayBuffer or a Uint8Array) or
// a URL; face(file): a face's file (as prz-font-metrics.js names it, e.g.
// "fonts/Kavandi.woff2") as bytes or a URL. Either may be left out.
export function useResources({ engine, face } = {}) {
    if (engine !== undefined) engineSource = engine;
    if (face !== undefined) faceSource = face;
}

// The engine's module: bytes, or the URL to fetch it from.
export function engineResource() {
    return engineSource ?? new URL('prz-engine.wasm', BESIDE);
}

// A face's file: bytes, or the URL to fetch it from.
export function faceResource(file) {
    return faceSource?.(file) ?? new URL(file, BESIDE);
}
