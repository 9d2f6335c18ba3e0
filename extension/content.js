// On every page, at document idle: looks for <embed> and <object> tags and,
// where there are none, does nothing more. Each that is a document (of type
// plugin/prz, or whose source ends in .prz; web/prz-tags.js, the drop-in's
// own rules) becomes a frame of the extension's (frame.html) of its size and
// parameters, which draws it with the extension's own script, engine and
// faces, whatever the page's Content-Security-Policy allows; so do those the
// page adds later. A page that loads the drop-in itself has no such tags
// left by now. Nothing happens on a site the popup turned the extension off for.
(() => {
    const found = document.querySelectorAll('embed, object');
    if (found.length === 0) return;
    const api = globalThis.browser ?? globalThis.chrome;

    import(api.runtime.getURL('web/prz-tags.js')).then(async ({ documentTags, viewAttributes, viewStyle }) => {
        if (documentTags(document).length === 0) return;
        const { sites = {} } = await api.storage.local.get('sites');
        if (sites[location.hostname] === false) return;

        // The frame takes the tag's place, size (pixels or a percentage) and
        // style; the view in it fills it.
        const frame = (tag) => {
            const attributes = viewAttributes(tag, []);
            const size = Object.fromEntries(attributes);
            const iframe = document.createElement('iframe');
            const given = attributes.filter(([name]) => name !== 'width' && name !== 'height');
            iframe.src = `${api.runtime.getURL('frame.html')}?${new URLSearchParams(given)}`;
            for (const name of ['id', 'class', 'title'])
                if (tag.hasAttribute(name)) iframe.setAttribute(name, tag.getAttribute(name));
            if (!iframe.title) iframe.title = 'Persian text document';
            if (size.width) iframe.setAttribute('width', size.width);
            if (size.height) iframe.setAttribute('height', size.height);
            // Through the CSSOM, which a page's style-src does not govern.
            iframe.style.cssText = viewStyle(tag);
            iframe.style.border = '0';
            iframe.style.verticalAlign = 'bottom';
            tag.replaceWith(iframe);
        };
        documentTags(document).forEach(frame);
        new MutationObserver((changes) => {
            for (const change of changes) {
                for (const node of change.addedNodes) if (node.nodeType === 1) documentTags(node).forEach(frame);
            }
        }).observe(document.documentElement, { childList: true, subtree: true });
    });
})();
