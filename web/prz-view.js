// The drop-in: loaded on a page as
//   <script type="module" src="prz-view.js"></script>
// it registers <prz-view> (prz-element.js) and replaces every <embed> and
// <object> of type plugin/prz (or whose source ends in .prz), now and as
// they are added, with a <prz-view> of the same size and parameters, unless
// the browser has a plug-in for that type.
import { IDENTITY } from './prz-identity.js';
import { DEFAULT_HEIGHT, DEFAULT_WIDTH, definePrzView, pixels } from './prz-element.js';

export { PrzView } from './prz-element.js';
export { layoutDocument } from './prz-layout.js';
export { documentText } from './prz-text.js';

const PARAMETER = /^pc(font|size)/;

function pluginPresent() {
    const types = navigator.mimeTypes;
    return Boolean(types && typeof types.namedItem === 'function' && types.namedItem(IDENTITY.mimeType)?.enabledPlugin);
}

function documentSource(tag) {
    if (tag.localName === 'object') {
        const param = [...tag.querySelectorAll(':scope > param')].find((p) => /^(src|data|movie)$/i.test(p.name));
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

// A <prz-view> for an <embed> or <object>: its source, size and parameters.
function replace(tag) {
    const view = tag.ownerDocument.createElement('prz-view');
    const box = tag.getBoundingClientRect();
    const size = (name, measured, fallback) => pixels(tag.getAttribute(name), Math.round(measured) || fallback);
    view.setAttribute('width', String(size('width', box.width, DEFAULT_WIDTH)));
    view.setAttribute('height', String(size('height', box.height, DEFAULT_HEIGHT)));
    for (const attribute of ['id', 'class', 'style', 'title']) {
        if (tag.hasAttribute(attribute)) view.setAttribute(attribute, tag.getAttribute(attribute));
    }
    const parameters = [...tag.attributes].map((a) => [a.name, a.value]);
    if (tag.localName === 'object') {
        for (const param of tag.querySelectorAll(':scope > param')) parameters.push([param.name.toLowerCase(), param.value]);
    }
    for (const [name, value] of parameters) if (PARAMETER.test(name)) view.setAttribute(name, value);
    const src = documentSource(tag);
    if (src !== null) view.setAttribute('src', new URL(src, tag.ownerDocument.baseURI).href);
    tag.replaceWith(view);
    return view;
}

function replaceAll(root) {
    for (const tag of root.querySelectorAll('embed, object')) if (isDocumentTag(tag)) replace(tag);
}

if (definePrzView() && !pluginPresent()) {
    replaceAll(document);
    new MutationObserver((changes) => {
        for (const change of changes) {
            for (const node of change.addedNodes) {
                if (node.nodeType !== 1) continue;
                if (node.matches('embed, object') && isDocumentTag(node)) replace(node);
                else replaceAll(node);
            }
        }
    }).observe(document.documentElement, { childList: true, subtree: true });
}
