// A document of a page, in the frame content.js put in its tag's place: a
// <prz-view> that fills the frame, of the parameters and source the frame's
// address carries (web/prz-tags.js, viewAttributes), which loads the
// document itself, and the popup's face and size for a document that names
// none.
import './web/prz-view.js';
import { loadSettings } from './settings.js';

const given = [...new URLSearchParams(location.search)];
const view = document.createElement('prz-view');
const { face, size } = await loadSettings();
if (!given.some(([name]) => name.startsWith('pcfont'))) view.setAttribute('pcfont', String(face));
if (!given.some(([name]) => name.startsWith('pcsize'))) view.setAttribute('pcsize', String(size));
for (const [name, value] of given) view.setAttribute(name, value);
document.body.append(view);
