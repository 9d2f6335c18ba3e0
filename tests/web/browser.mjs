// The browsers the web tests drive, headless, through puppeteer-core (no
// browser is downloaded): Debian's chromium over the DevTools protocol and
// firefox-esr over WebDriver BiDi. CHROMIUM and FIREFOX may name other
// binaries; PRZ_BROWSER picks one for a test file (chromium by default).
import puppeteer from 'puppeteer-core';

const BROWSERS = {
    chromium: {
        browser: 'chrome',
        executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
        args: ['--no-sandbox', '--font-render-hinting=none'],
    },
    firefox: {
        browser: 'firefox',
        executablePath: process.env.FIREFOX ?? '/usr/bin/firefox-esr',
        // A profile that answers to the test's clicks and keys as a user's would.
        extraPrefsFirefox: { 'ui.caretBlinkTime': -1 },
    },
};

export const browserName = process.env.PRZ_BROWSER ?? 'chromium';
if (!BROWSERS[browserName]) throw new Error(`PRZ_BROWSER: no browser ${browserName}`);

export function launch(name = browserName) {
    return puppeteer.launch({ ...BROWSERS[name], headless: true });
}

// A page of its own context at a fixed size and scale, so that pictures
// compare across runs.
export async function newPage(browser, width = 800, height = 700) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width, height, deviceScaleFactor: 1 });
    return page;
}
