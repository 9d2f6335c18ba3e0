// make demo: the demo page (samples/demo.html) in headless chromium through
// the drop-in script, as a PNG.
//   node demo_picture.mjs OUT.png
import { join } from 'node:path';
import { launch, newPage, viewsSettled } from './browser.mjs';
import { serve } from './server.mjs';
import { sourceDir, webDir } from './support.mjs';

const out = process.argv[2];
if (!out) {
    console.error('usage: node demo_picture.mjs OUT.png');
    process.exit(2);
}
const server = await serve([webDir, join(sourceDir, 'samples')]);
const browser = await launch();
try {
    const page = await newPage(browser, 656, 604);
    await page.goto(`${server.url}/demo.html`);
    await page.waitForFunction(
        () => customElements.get('prz-view') && document.querySelectorAll('prz-view').length > 0,
    );
    const failed = (await viewsSettled(page)).filter((settled) => settled !== 'ok');
    if (failed.length > 0) throw new Error(failed.join('; '));
    // As make demo shows the plug-in: the second document six lines down.
    await page.evaluate(() => {
        const view = document.querySelectorAll('prz-view')[1];
        if (view) view.offset = 6 * view.page.lineStep;
    });
    await page.waitForFunction(() => [...document.querySelectorAll('prz-view')].every((v) => !v.frameRequested));
    await page.screenshot({ path: out, fullPage: true });
    console.log(`the demo page through the script is in ${out}`);
} finally {
    await browser.close();
    await server.close();
}
