// Which of a page's <embed> and <object> tags are documents, and what a view
// of one takes from it: its source, size and parameters. The drop-in
// (prz-view.js) makes a <prz-view> of them, the browser extension a frame
// of its own (which is why this module imports nothing of the viewer's: a
// page's content script loads it alone).
import { IDENTITY } from './prz-identity.js';

const PARAMETER = /^pc(font|size)/;

// A window without a width or height attribute is of this size, as an
// <embed> without them is.
export const DEFAULT_WIDTH = 300;
export const DEFAULT_HEIGHT = 150;

// An integer attribute as a length in pixels, else `fallback`.
export function pixels(value, fallback) {
    const number = /^\s*(\d+)\s*(px)?\s*$/.exec(value ?? '');
    return number ? Number(number[1]) : fallback;
}

function documentSource(tag) {
    if (tag.localName === 'object') {
        const param = [...tag.querySelectorAll(':scope > param')].find((p) => /^(src|data|movie)$/i.test(p.name));
        return tag.getAttribute('data') ?? param?.value ?? null;
    }
    return tag.getAttribute('src');
}

// Whether `tag` (an <embed> or <object>) is a document: of type plugin/prz,
// or without a type and with a source that ends in .prz.
export function isDocumentTag(tag) {
    const type = (tag.getAttribute('type') ?? '').trim().toLowerCase();
    if (type) return type === IDENTITY.mimeType;
    const src = documentSource(tag);
    return src !== null && new RegExp(`\\.${IDENTITY.extension}$`, 'i').test(src.split(/[?#]/)[0]);
}

// The attributes of a view of the document `tag`, [name, value] in order:
// its width and height (the tag's, else as laid out, else an embed's
// defaults), those of `kept` it has, its pcfont and pcsize parameters (an
// <object>'s <param>s after its attributes) and its source as an absolute URL.
export function viewAttributes(tag, kept = ['id', 'class', 'style', 'title']) {
    const box = tag.getBoundingClientRect();
    const size = (name, measured, fallback) => pixels(tag.getAttribute(name), Math.round(measured) || fallback);
    const attributes = [['width', String(size('width', box.width, DEFAULT_WIDTH))],
                        ['height', String(size('height', box.height, DEFAULT_HEIGHT))]];
    for (const name of kept) if (tag.hasAttribute(name)) attributes.push([name, tag.getAttribute(name)]);
    const parameters = [...tag.attributes].map((a) => [a.name, a.value]);
    if (tag.localName === 'object') {
        for (const param of tag.querySelectorAll(':scope > param')) parameters.push([param.name.toLowerCase(), param.value]);
    }
    attributes.push(...parameters.filter(([name]) => PARAMETER.test(name)));
    const src = documentSource(tag);
    if (src !== null) attributes.push(['src', new URL(src, tag.ownerDocument.baseURI).href]);
    return attributes;
}
