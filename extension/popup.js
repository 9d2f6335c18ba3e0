// The toolbar popup: the extension on or off for the current tab's site,
// and the face and size for documents that name none.
import { IDENTITY } from './web/prz-identity.js';
import { api, loadSettings, setSite, siteIsOn } from './settings.js';

const byId = (id) => document.getElementById(id);
const { sites, face, size } = await loadSettings();

const [tab] = await api.tabs.query({ active: true, currentWindow: true });
const url = tab?.url ? new URL(tab.url) : null;
const on = byId('on');
if (url && /^https?:$/.test(url.protocol)) {
    byId('site').textContent = url.hostname;
    on.checked = siteIsOn(sites, url.hostname);
    on.addEventListener('change', async () => {
        await setSite(url.hostname, on.checked);
        byId('reload').hidden = false;
    });
} else {
    on.checked = true;
    on.disabled = true;
}

const faceChoice = byId('face');
IDENTITY.faces.forEach((name, i) => faceChoice.add(new Option(`${i + 1} ${name}`, String(i + 1))));
faceChoice.value = String(face);
faceChoice.addEventListener('change', () => api.storage.local.set({ face: Number(faceChoice.value) }));
const sizeChoice = byId('size');
sizeChoice.value = String(size);
// The size as pcsize, which a view reads as the plug-in does.
sizeChoice.addEventListener('change', () => {
    if (sizeChoice.value !== '') api.storage.local.set({ size: Number(sizeChoice.value) });
});
