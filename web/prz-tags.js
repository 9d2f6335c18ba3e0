// Which of a page's <embed> and <object> tags are documents, and what a view
// of one takes from it: its source, size, parameters and style. An <object>
// that holds such a tag for browsers of the other family (an ActiveX object
// around an <embed>) is one document: the inner tag's source and parameters
// win over the outer one's, as in the browsers that showed the inner tag.
// The drop-in (prz-view.js) makes a <prz-view> of them, the browser
// extension a frame of its own (which is why this module imports nothing of
// the viewer's but its identity: a page's content script loads it alone).
import { IDENTITY } from './prz-identity.js';

const TAGS = 'embed, object';
const PARAMETER = /^pc(font|size)/;

const params = (tag) => [...tag.children].filter((child) => child.localName === 'param');

function documentSource(tag) {
    if (tag.localName === 'object') {
        const param = params(tag).find((p) => /^(src|data|movie|filename)$/i.test(p.name));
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

// Whether `tag` lies in a document <object>, which takes it along.
function heldByOuter(tag) {
    for (let outer = tag.parentElement?.closest('object'); outer; outer = outer.parentElement?.closest('object')) {
        if (isDocumentTag(outer)) return true;
    }
    return false;
}

// The documents at or under `root` (an element or a document), in order,
// each once: a tag that an outer document holds goes with it.
export function documentTags(root) {
    const tags = [...(root.matches?.(TAGS) ? [root] : []), ...root.querySelectorAll(TAGS)];
    return tags.filter((tag) => tag.isConnected && isDocumentTag(tag) && !heldByOuter(tag));
}

// The document tags that make one view of `outer`: itself, and the
// document tag it holds, if any, whose values win.
function viewTags(outer) {
    const inner = outer.localName === 'object' ? [...outer.querySelectorAll(TAGS)].find(isDocumentTag) : undefined;
    return inner ? [outer, inner] : [outer];
}

// The attributes of a view of the document tag `outer`, [name, value] in
// order, a later one of a name winning: the width and height as given
// (pixels or a percentage, which the view follows as its box), those of
// `kept` it has, its pcfont and pcsize parameters (an <object>'s <param>s
// after its attributes) and its source as an absolute URL.
export function viewAttributes(outer, kept = ['id', 'class', 'title']) {
    const attributes = [];
    for (const tag of viewTags(outer)) {
        for (const name of ['width', 'height', ...kept])
            if (tag.hasAttribute(name)) attributes.push([name, tag.getAttribute(name)]);
        const parameters = [...tag.attributes].map((a) => [a.name, a.value]);
        for (const param of tag.localName === 'object' ? params(tag) : [])
            parameters.push([param.name.toLowerCase(), param.value]);
        attributes.push(...parameters.filter(([name]) => PARAMETER.test(name)));
        const src = documentSource(tag);
        if (src !== null) attributes.push(['src', new URL(src, tag.ownerDocument.baseURI).href]);
    }
    return attributes;
}

// The inline style a view of `outer` takes (the inner tag's, if it has one),
// to be set through the CSSOM, which a page's style-src does not govern.
export function viewStyle(outer) {
    return (
        viewTags(outer)
            .map((tag) => tag.style.cssText)
            .filter(Boolean)
            .at(-1) ?? ''
    );
}

// An <object>'s fallback content, taken out of it: what it holds besides
// its <param>s and the document tag it holds (which is removed). A view
// shows it when the document cannot be shown.
export function takeFallback(outer) {
    if (outer.localName !== 'object') return [];
    viewTags(outer)[1]?.remove();
    return [...outer.childNodes].filter((node) => node.localName !== 'param');
}
