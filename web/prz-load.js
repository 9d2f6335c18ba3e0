// The drop-in's loader, a classic script that speaks when the module cannot:
//   <script src="https://elsewhere.example/prz-view/prz-load.js"></script>
// imports prz-view.js from beside itself. A classic script from another
// origin runs without CORS, a module does not (nor one from disk), so when
// the import fails this says in the console what the site must change, and
// puts a plain message where each of the page's documents (and views) would
// be. The viewer page (index.html) loads it too.
(function () {
    'use strict';
    var script = document.currentScript;
    if (!script || !script.src) return;
    var moduleUrl = new URL('prz-view.js', script.src).href;
    var IDENTITY = null; // @IDENTITY@: the product's MIME type and extension, filled in by make web
    var DOCUMENT_TAGS =
        'embed[type="' +
        IDENTITY.mimeType +
        '" i], object[type="' +
        IDENTITY.mimeType +
        '" i], ' +
        'embed[src$=".' +
        IDENTITY.extension +
        '" i], object[data$=".' +
        IDENTITY.extension +
        '" i], ' +
        'prz-view:not(:defined)';

    function why(reached) {
        var here = location.origin;
        var there = new URL(moduleUrl).origin;
        if (location.protocol === 'file:') {
            return (
                'opened from disk (file://), a page may not load modules: open prz-reader.html, the offline reader, ' +
                'or serve the page and the viewer from a web server'
            );
        }
        if (!reached) {
            return (
                'cannot fetch ' +
                moduleUrl +
                ": check that the viewer's folder is there, and allow " +
                there +
                " in the page's script-src if it has a Content-Security-Policy"
            );
        }
        if (there !== here) {
            return (
                moduleUrl +
                ' is on another origin (' +
                there +
                ") and was refused as a module: serve the viewer's " +
                'files with Access-Control-Allow-Origin: ' +
                here +
                ' (or *) and as text/javascript, or from ' +
                here
            );
        }
        return (
            moduleUrl +
            ' was refused as a module: serve .js files as text/javascript, and allow ' +
            there +
            " in the page's script-src if it has a Content-Security-Policy"
        );
    }

    function showMessage() {
        var tags = document.querySelectorAll(DOCUMENT_TAGS);
        for (var i = 0; i < tags.length; ++i) {
            var box = document.createElement('div');
            box.setAttribute('role', 'alert');
            box.textContent =
                location.protocol === 'file:'
                    ? 'Opened from disk, this page cannot load the Persian text viewer: open prz-reader.html, the offline reader, instead.'
                    : 'The Persian text viewer could not be loaded on this page, so this document cannot be shown.';
            box.style.width = (tags[i].getAttribute('width') || 300) + 'px';
            box.style.border = '1px solid #a00000';
            box.style.color = '#a00000';
            box.style.padding = '8px';
            box.style.boxSizing = 'border-box';
            tags[i].replaceWith(box);
        }
    }

    import(moduleUrl).catch(function () {
        // An opaque answer says that the file is there and was refused as a module.
        return fetch(moduleUrl, { mode: 'no-cors', credentials: 'omit' })
            .then(
                function () {
                    return true;
                },
                function () {
                    return false;
                },
            )
            .then(function (reached) {
                console.error('prz-view: ' + why(reached));
                if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', showMessage);
                else showMessage();
            });
    });
})();
