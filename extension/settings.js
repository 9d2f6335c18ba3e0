// The extension's settings, in its own storage (storage.local, never
// synced): the sites it is turned off for, by host name, and the face and
// size for documents that name none.
import { DEFAULT_FONT_CHOICE, DEFAULT_FONT_SIZE } from './web/prz-frame.js';

export const api = globalThis.browser ?? globalThis.chrome;

// { sites: { host: false }, face: pcfont 1 to 4, size: pcsize in pixels }
export async function loadSettings() {
    const {
        sites = {},
        face = DEFAULT_FONT_CHOICE,
        size = DEFAULT_FONT_SIZE,
    } = await api.storage.local.get(['sites', 'face', 'size']);
    return { sites, face, size };
}

export const siteIsOn = (sites, host) => sites[host] !== false;

// Turns the extension on or off for `host`.
export async function setSite(host, on) {
    const { sites } = await loadSettings();
    if (on) delete sites[host];
    else sites[host] = false;
    await api.storage.local.set({ sites });
}
