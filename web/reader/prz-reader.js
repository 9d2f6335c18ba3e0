// The reader: a page of its own that opens documents from disk (the file
// picker, drag and drop, several at once) or from an address, each in a tab,
// one shown at a time in a <prz-view> that fills the window, its file name
// the page's title. The face and size apply to every document; each gets
// przhost's warnings when it is no document. Every control works from the
// keyboard: Tab between them, the arrows between tabs, Delete closes one,
// Ctrl+O opens documents. The offline reader (prz-reader.html, one file) and
// the browser extension's reader page start it.
import '../prz-view.js';
import { DEFAULT_FONT_CHOICE, DEFAULT_FONT_SIZE } from '../prz-frame.js';
import { acceptDrops } from '../prz-drops.js';
import { IDENTITY } from '../prz-identity.js';

const TITLE = 'PRZ Reader';

const byId = (id) => document.getElementById(id);

// The file name at the end of a URL's path.
function nameOf(url) {
    return decodeURIComponent(new URL(url).pathname.split('/').pop() || url);
}

// face, size: the display's defaults (pcfont 1 to 4, pcsize in pixels);
// source: a document's address to open first (the extension's reader page).
export function startReader({ face = DEFAULT_FONT_CHOICE, size = DEFAULT_FONT_SIZE, source = null } = {}) {
    const view = byId('view');
    const tabs = byId('tabs');
    const faceChoice = byId('face');
    const sizeChoice = byId('size');
    const documents = []; // { name, bytes, offset }
    let shown = -1;

    IDENTITY.faces.forEach((name, i) => faceChoice.add(new Option(`${i + 1} ${name}`, String(i + 1))));
    faceChoice.value = String(face);
    sizeChoice.value = String(size);
    // The size as pcsize, which the view reads as the plug-in does.
    const display = () => {
        view.setAttribute('pcfont', faceChoice.value);
        view.setAttribute('pcsize', sizeChoice.value);
    };
    faceChoice.addEventListener('change', display);
    sizeChoice.addEventListener('change', display);
    display();

    function fit() {
        const above = view.getBoundingClientRect().top + scrollY;
        view.setAttribute('width', String(Math.max(240, innerWidth - 16)));
        view.setAttribute('height', String(Math.max(160, innerHeight - above - 8)));
    }
    addEventListener('resize', fit);

    function showWarnings(warnings) {
        byId('warnings').replaceChildren(
            ...warnings.map((text) => Object.assign(document.createElement('li'), { textContent: text })),
        );
    }

    // The tab row anew, the shown document's tab the one in the tab order.
    function drawTabs() {
        tabs.replaceChildren(
            ...documents.map((doc, i) => {
                const tab = document.createElement('div');
                tab.className = 'tab';
                tab.setAttribute('aria-selected', String(i === shown));
                const label = Object.assign(document.createElement('button'), {
                    type: 'button',
                    textContent: doc.name,
                });
                label.setAttribute('role', 'tab');
                label.setAttribute('aria-selected', String(i === shown));
                label.tabIndex = i === shown ? 0 : -1;
                label.addEventListener('click', () => showDocument(i));
                label.addEventListener('keydown', (event) => tabKey(event, i));
                const close = Object.assign(document.createElement('button'), {
                    type: 'button',
                    className: 'close',
                    textContent: '×',
                });
                close.setAttribute('aria-label', `Close ${doc.name}`);
                close.tabIndex = i === shown ? 0 : -1;
                close.addEventListener('click', () => closeDocument(i));
                tab.append(label, close);
                return tab;
            }),
        );
    }

    const focusTab = (i) => tabs.querySelectorAll('[role="tab"]')[i]?.focus();

    function tabKey(event, i) {
        const last = documents.length - 1;
        const to = { ArrowRight: i + 1, ArrowLeft: i - 1, Home: 0, End: last }[event.key];
        if (to !== undefined) {
            showDocument(Math.max(0, Math.min(last, to)));
            focusTab(shown);
        } else if (event.key === 'Delete') {
            closeDocument(i);
            if (shown >= 0) focusTab(shown);
            else byId('open').focus();
        } else {
            return;
        }
        event.preventDefault();
    }

    function showDocument(i) {
        if (shown >= 0 && documents[shown]) documents[shown].offset = view.offset;
        shown = i;
        drawTabs();
        const doc = documents[i];
        byId('empty').hidden = Boolean(doc);
        view.hidden = !doc;
        document.title = doc ? `${doc.name} - ${TITLE}` : TITLE;
        if (!doc) return showWarnings([]);
        fit();
        view.show(doc.bytes, doc.name);
        showWarnings(view.warnings); // przhost's, as the view gives them
        view.ready.then(
            () => {
                if (documents[shown] === doc) view.offset = doc.offset;
            },
            () => {},
        );
    }

    function closeDocument(i) {
        documents.splice(i, 1);
        shown = -1;
        showDocument(Math.min(i, documents.length - 1));
    }

    function open(name, bytes) {
        documents.push({ name, bytes, offset: 0 });
        showDocument(documents.length - 1);
    }

    async function openFiles(files) {
        const read = await Promise.all(
            [...files].map(async (file) => [file.name, new Uint8Array(await file.arrayBuffer())]),
        );
        for (const [name, bytes] of read) open(name, bytes);
        focusTab(shown); // the arrows go on from there, Tab to the document
    }

    const picker = byId('file');
    byId('open').addEventListener('click', () => picker.click());
    picker.addEventListener('change', () => {
        openFiles(picker.files).then(() => {
            picker.value = '';
        });
    });
    addEventListener('keydown', (event) => {
        if ((event.ctrlKey || event.metaKey) && !event.altKey && event.key.toLowerCase() === 'o') {
            event.preventDefault();
            picker.click();
        }
    });
    acceptDrops(openFiles);

    if (source) {
        const name = nameOf(source);
        fetch(source)
            .then((response) => {
                if (!response.ok) throw new Error(`HTTP ${response.status}`);
                return response.arrayBuffer();
            })
            .then(
                (data) => open(name, new Uint8Array(data)),
                (error) => showWarnings([`Cannot load ${source}: ${error.message}`]),
            );
    }
    return { open, showDocument };
}
