// When a page keeps the viewer from its engine or its faces: the console
// names the fix for the site's owner (once for each), the element gets a
// short phrase for the reader (its note over the document's plain text).
// The page's Content-Security-Policy violations that concern the viewer's
// own files name the directive to change; failures without one name what
// to check.

const BESIDE = new URL('.', import.meta.url);
const told = new Set();

function tell(message) {
    if (told.has(message)) return;
    told.add(message);
    console.error(`prz-view: ${message}`);
}

const origin = (url) => (url.protocol === 'file:' ? 'file:' : url.origin);

// What a policy violation on the viewer's behalf asks of the site, or null
// when it is not the viewer's.
export function policyFix({ blockedURI = '', effectiveDirective = '', sourceFile = '' }) {
    const ours = (address) => address.startsWith(BESIDE.href) || address.startsWith(BESIDE.origin + BESIDE.pathname);
    if (/^(wasm-)?eval$/.test(blockedURI) && (sourceFile === '' || ours(sourceFile))) {
        return (
            "this page's Content-Security-Policy refuses WebAssembly, which the viewer's engine is, so documents " +
            "show as plain text: add 'wasm-unsafe-eval' to its script-src (or to default-src, if it has no " +
            "script-src), e.g. script-src 'self' 'wasm-unsafe-eval'"
        );
    }
    if (!ours(blockedURI)) return null;
    const directive = effectiveDirective || 'default-src';
    return (
        `this page's Content-Security-Policy refuses ${blockedURI} (${directive}): ` +
        `add ${origin(BESIDE)} to its ${directive}`
    );
}

// Listens, once a document, for the violations policyFix explains.
const watched = new WeakSet();
export function watchPolicy(doc) {
    if (!doc || watched.has(doc)) return;
    watched.add(doc);
    doc.addEventListener('securitypolicyviolation', (event) => {
        const fix = policyFix(event);
        if (fix) tell(fix);
    });
}

function problem(readerText, ownerText) {
    tell(ownerText);
    return new Error(readerText);
}

const fromDisk = (url) => url instanceof URL && url.protocol === 'file:' && globalThis.location?.protocol === 'file:';
const DISK =
    "opened from disk (file://), a page may not load the viewer's files: open prz-reader.html, the offline " +
    'reader, which holds them all, or serve the folder from a web server';

// The error for an engine that cannot be had. stage: "fetch" (the request
// failed), "status" (`detail` is the HTTP status) or "compile" (the bytes
// came, WebAssembly refused them).
export function engineProblem(stage, url, detail) {
    const where = url instanceof URL ? url.href : 'the given bytes';
    if (stage === 'compile' && /Content.Security.Policy|CSP|unsafe-eval/i.test(String(detail?.message))) {
        return problem(
            "this page does not allow WebAssembly ('wasm-unsafe-eval')",
            policyFix({ blockedURI: 'wasm-eval' }),
        );
    }
    const reader = "the viewer's engine could not be loaded";
    if (fromDisk(url)) return problem(reader, DISK);
    if (stage === 'status') {
        return problem(reader, `the engine ${where} answered HTTP ${detail}: put prz-engine.wasm beside prz-view.js`);
    }
    if (stage === 'compile') {
        return problem(
            reader,
            `${where} is not the viewer's engine (${detail?.message}): serve the prz-engine.wasm ` +
                `of the same version as prz-view.js, as application/wasm`,
        );
    }
    return problem(
        reader,
        `cannot fetch the engine ${where} (${detail?.message}): serve it beside prz-view.js; ` +
            `from another origin than the page's, with Access-Control-Allow-Origin; and allow its ` +
            `origin in the page's connect-src if it has a Content-Security-Policy`,
    );
}

// The error for a face that cannot be loaded.
export function faceProblem(url, detail) {
    const reader = "the viewer's typeface could not be loaded";
    if (fromDisk(url)) return problem(reader, DISK);
    const where = url instanceof URL ? url.href : 'a face given as bytes';
    return problem(
        reader,
        `cannot load the face ${where} (${detail?.message ?? detail}): serve the fonts folder ` +
            `beside prz-view.js as font/woff2; from another origin than the page's, with ` +
            `Access-Control-Allow-Origin; and allow its origin in the page's font-src if it has a ` +
            `Content-Security-Policy`,
    );
}
