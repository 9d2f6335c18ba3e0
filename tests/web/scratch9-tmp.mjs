import { launch, newPage } from './browser.mjs';
import { serve } from './server.mjs';
import { join } from 'node:path';
import { readFileSync } from 'node:fs';
const doc = readFileSync('/tmp/bench.prz');
const server = await serve(['/work/wt/web22/build/web', join(import.meta.dirname, 'pages')], { '/benchmark.prz': (q, r) => r.end(doc) });
const browser = await launch('chromium');
for (const n of [1, 30, 100]) {
  const page = await newPage(browser, 820, 640);
  await page.goto(`${server.url}/bench.html`);
  await page.waitForFunction(() => window.benchReady);
  const r = await page.evaluate((n) => window.manyViews(n), n);
  console.log(n, JSON.stringify(r));
  await page.close();
}
await browser.close(); await server.close();
