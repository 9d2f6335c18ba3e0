// The extension's background: a navigation to a document (a link, a typed
// address, a bookmark: an http or https address whose path ends in .prz,
// whatever type its server gives it) goes to the reader page instead of
// becoming a download, through one redirect rule that the browser applies
// itself (declarativeNetRequest), except on the sites turned off. A local
// .prz file opened in the browser goes there too where the browser lets the
// extension read local files (webNavigation; Chromium with "Allow access to
// file URLs").
import { api, loadSettings } from './settings.js';

const READER = api.runtime.getURL('reader.html');
const RULE_ID = 1;

async function updateRule() {
    const { sites } = await loadSettings();
    const off = Object.keys(sites).filter((host) => sites[host] === false);
    await api.declarativeNetRequest.updateDynamicRules({
        removeRuleIds: [RULE_ID],
        addRules: [
            {
                id: RULE_ID,
                priority: 1,
                action: { type: 'redirect', redirect: { regexSubstitution: `${READER}#\\0` } },
                condition: {
                    regexFilter: '^https?://[^?#]*\\.prz([?#].*)?$',
                    isUrlFilterCaseSensitive: false,
                    resourceTypes: ['main_frame'],
                    ...(off.length > 0 ? { excludedRequestDomains: off } : {}),
                },
            },
        ],
    });
}

updateRule();
api.storage.onChanged.addListener((changes) => {
    if (changes.sites) updateRule();
});

api.webNavigation?.onBeforeNavigate.addListener(
    async ({ tabId, frameId, url }) => {
        if (frameId !== 0 || !(await api.extension.isAllowedFileSchemeAccess())) return;
        api.tabs.update(tabId, { url: `${READER}#${url}` });
    },
    {
        url: [
            { schemes: ['file'], pathSuffix: '.prz' },
            { schemes: ['file'], pathSuffix: '.PRZ' },
        ],
    },
);
