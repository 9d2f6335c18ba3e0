// The viewer page (index.html): one view that fills the window, showing the
// document of ?src=URL (with ?pcfont= and ?pcsize=) or a local file from the
// picker or dropped on the page. A script of its own, so that the page runs
// under a Content-Security-Policy that allows no inline script.
import './prz-view.js';
import { acceptDrops } from './prz-drops.js';

const view = document.getElementById('view');
const parameters = new URLSearchParams(location.search);
for (const name of ['pcfont', 'pcsize']) if (parameters.has(name)) view.setAttribute(name, parameters.get(name));
if (parameters.has('src')) view.src = parameters.get('src');

async function open(file) {
    document.title = `${file.name} - PRZ viewer`;
    view.show(new Uint8Array(await file.arrayBuffer()), file.name);
}

document.getElementById('file').addEventListener('change', (event) => {
    if (event.target.files[0]) open(event.target.files[0]);
});
acceptDrops((files) => open(files[0]));
