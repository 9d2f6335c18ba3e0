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
import { documentTags, takeFallback, viewAttributes, viewStyle } from './prz-tags.js';

export { PrzView } from './prz-element.js';
export { layoutDocument } from './prz-layout.js';
export { documentText } from './prz-text.js';
export { useResources } from './prz-resources.js';

function pluginPresent() {
    const types = navigator.mimeTypes;
    return Boolean(types && typeof types.namedItem === 'function' && types.namedItem(IDENTITY.mimeType)?.enabledPlugin);
}

// A <prz-view> in place of a document tag (prz-tags.js), with its size,
// parameters, style and fallback content.
function replace(outer) {
    const view = outer.ownerDocument.createElement('prz-view');
    for (const [name, value] of viewAttributes(outer)) view.setAttribute(name, value);
    const style = viewStyle(outer);
    if (style) view.style.cssText = style; // through the CSSOM, as a page's CSP allows
    view.append(...takeFallback(outer));
    outer.replaceWith(view);
    return view;
}

if (definePrzView() && !pluginPresent()) {
    documentTags(document).forEach(replace);
    new MutationObserver((changes) => {
        for (const change of changes) {
            for (const node of change.addedNodes) if (node.nodeType === 1) documentTags(node).forEach(replace);
        }
    }).observe(document.documentElement, { childList: true, subtree: true });
}
