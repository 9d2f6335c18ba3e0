// The drop-in: loaded on a page as
//   <script type="module" src="prz-view.js"></script>
// it registers <prz-view> (prz-element.js) and replaces every <embed> and
// <object> of type plugin/prz (or whose source ends in .prz), now and as
// they are added, with a <prz-view> of the same size and parameters, unless
// the browser has a plug-in for that type. An <object> that holds such a tag
// for browsers of the other family (an ActiveX object around an <embed>) is
// one document: the inner tag's source and parameters win over the outer
// one's, as in the browsers that showed the inner tag. An <object>'s other
// content is its fallback, which the view shows when the document cannot be.
import { IDENTITY } from './prz-identity.js';
import { definePrzView } from './prz-element.js';

export { PrzView } from './prz-element.js';
export { layoutDocument } from './prz-layout.js';
export { documentText } from './prz-text.js';

const PARAMETER = /^pc(font|size)/;
const TAGS = 'embed, object';

function pluginPresent() {
    const types = navigator.mimeTypes;
    return Boolean(types && typeof types.namedItem === 'function' && types.namedItem(IDENTITY.mimeType)?.enabledPlugin);
}

const params = (tag) => [...tag.children].filter((child) => child.localName === 'param');

function documentSource(tag) {
    if (tag.localName === 'object') {
        const param = params(tag).find((p) => /^(src|data|movie|filename)$/i.test(p.name));
        return tag.getAttribute('data') ?? param?.value ?? null;
    }
    return tag.getAttribute('src');
}

function isDocumentTag(tag) {
    const type = (tag.getAttribute('type') ?? '').trim().toLowerCase();
    if (type) return type === IDENTITY.mimeType;
    const src = documentSource(tag);
    return src !== null && new RegExp(`\\.${IDENTITY.extension}$`, 'i').test(src.split(/[?#]/)[0]);
}

// A tag's display parameters, [name, value] in order: its attributes, and an
// <object>'s <param>s after them.
function parameters(tag) {
    const all = [...tag.attributes].map((a) => [a.name, a.value]);
    for (const param of tag.localName === 'object' ? params(tag) : []) all.push([param.name.toLowerCase(), param.value]);
    return all.filter(([name]) => PARAMETER.test(name));
}

// A <prz-view> for an <embed> or <object> (with the document tag it holds,
// if any): its source, size, parameters and fallback content.
function replace(outer) {
    const inner = outer.localName === 'object' ? [...outer.querySelectorAll(TAGS)].find(isDocumentTag) : undefined;
    const tags = inner ? [outer, inner] : [outer];
    const view = outer.ownerDocument.createElement('prz-view');
    for (const tag of tags) {
        for (const name of ['width', 'height', 'id', 'class', 'title']) {
            if (tag.hasAttribute(name)) view.setAttribute(name, tag.getAttribute(name));
        }
        if (tag.style.cssText) view.style.cssText = tag.style.cssText;  // through the CSSOM, as a page's CSP allows
        for (const [name, value] of parameters(tag)) view.setAttribute(name, value);
        const src = documentSource(tag);
        if (src !== null) view.setAttribute('src', new URL(src, tag.ownerDocument.baseURI).href);
    }
    if (outer.localName === 'object') {
        inner?.remove();
        view.append(...[...outer.childNodes].filter((node) => node.localName !== 'param'));
    }
    outer.replaceWith(view);
    return view;
}

// Whether `tag` lies in a document <object>, which takes it along.
function heldByOuter(tag) {
    for (let outer = tag.parentElement?.closest('object'); outer; outer = outer.parentElement?.closest('object')) {
        if (isDocumentTag(outer)) return true;
    }
    return false;
}

function replaceAll(root) {
    for (const tag of root.querySelectorAll(TAGS)) if (tag.isConnected && isDocumentTag(tag) && !heldByOuter(tag)) replace(tag);
}

if (definePrzView() && !pluginPresent()) {
    replaceAll(document);
    new MutationObserver((changes) => {
        for (const change of changes) {
            for (const node of change.addedNodes) {
                if (node.nodeType !== 1 || !node.isConnected) continue;
                if (node.matches(TAGS) && isDocumentTag(node) && !heldByOuter(node)) replace(node);
                else replaceAll(node);
            }
        }
    }).observe(document.documentElement, { childList: true, subtree: true });
}
