// The toolbar popup: the extension on or off for the current tab's site,
// and the face and size for documents that name none.
import { IDENTITY } from './web/prz-identity.js';
import { MAX_FONT_SIZE, MIN_FONT_SIZE } from './web/prz-layout.js';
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
sizeChoice.addEventListener('change', () => {
    const px = Math.round(Number(sizeChoice.value));
    if (px >= MIN_FONT_SIZE && px <= MAX_FONT_SIZE) api.storage.local.set({ size: px });
});
