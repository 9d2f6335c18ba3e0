// Debian's chromium, headless, through playwright-core: no browser is
// downloaded. CHROMIUM may name another binary.
import { chromium } from 'playwright-core';

export const chromiumPath = process.env.CHROMIUM ?? '/usr/bin/chromium';

export function launch() {
    return chromium.launch({ executablePath: chromiumPath, headless: true, args: ['--no-sandbox', '--font-render-hinting=none'] });
}

// A page at a fixed size and scale, so that pictures compare across runs.
export async function newPage(browser, width = 800, height = 700) {
    const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: 1, acceptDownloads: true });
    return context.newPage();
}
