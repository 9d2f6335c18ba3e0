// The drop-in: loaded on a page as
//   <script type="module" src="prz-view.js"></script>
// it registers <prz-view> (prz-element.js) and replaces every <embed> and
// <object> of type plugin/prz (or whose source ends in .prz), now and as
// they are added, with a <prz-view> of the same size and parameters, unless
// the browser has a plug-in for that type.
import { IDENTITY } from './prz-identity.js';
import { definePrzView } from './prz-element.js';
import { isDocumentTag, viewAttributes } from './prz-tags.js';

export { PrzView } from './prz-element.js';
export { layoutDocument } from './prz-layout.js';
export { documentText } from './prz-text.js';
export { useResources } from './prz-resources.js';

function pluginPresent() {
    const types = navigator.mimeTypes;
    return Boolean(types && typeof types.namedItem === 'function' && types.namedItem(IDENTITY.mimeType)?.enabledPlugin);
}

// A <prz-view> in place of an <embed> or <object>, of its size and parameters.
function replace(tag) {
    const view = tag.ownerDocument.createElement('prz-view');
    for (const [name, value] of viewAttributes(tag)) view.setAttribute(name, value);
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
