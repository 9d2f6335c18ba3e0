import { launch, newPage } from './browser.mjs';
import { serve } from './server.mjs';
import { join } from 'node:path';
import { readFileSync } from 'node:fs';
const doc = readFileSync('/tmp/bench.prz');
const server = await serve(['/work/wt/web22/build/web', join(import.meta.dirname, 'pages')], { '/benchmark.prz': (q, r) => r.end(doc) });
const browser = await launch();
const page = await newPage(browser); page.on('console', (m) => console.log(m.text()));
await page.goto(`${server.url}/blank.html`);
await page.waitForFunction(() => customElements.get('prz-view'));
const r = await page.evaluate(async () => {
  const f = new FontFace('PRZ Blank', 'url(blank-tmp.woff2)'); document.fonts.add(f); try { await f.load(); } catch (e) { return 'font: ' + e.message; }
  const bytes = new Uint8Array(await (await fetch('benchmark.prz')).arrayBuffer());
  const view = document.createElement('prz-view');
  view.setAttribute('width', '800'); view.setAttribute('height', '600');
  document.body.append(view);
  view.show(bytes); await view.textReady;
  const lines = [...view.shadowRoot.querySelectorAll('.prz-line')].map((l) => l.textContent);
  view.remove();
  const res = {};
  const ib = (t) => `<div style="display:inline-block;width:100%;height:29px;white-space:pre;overflow:hidden;vertical-align:top">${t}</div>`;
  const variants = {
    sans: (d) => { d.innerHTML = lines.map(ib).join(''); },
    blank: (d) => { d.style.fontFamily = 'PRZ Blank'; d.innerHTML = lines.map(ib).join(''); },
    blankOnePre: (d) => { d.style.fontFamily = 'PRZ Blank'; d.style.whiteSpace = 'pre'; d.textContent = lines.join('\n'); },
    parseOnly: (d) => { const x = document.createElement('div'); x.innerHTML = lines.map(ib).join(''); },
  };
  for (const [name, fill] of Object.entries(variants)) {
    const times = [];
    for (let k = 0; k < 4; ++k) {
      const d = document.createElement('div'); d.dir = 'rtl'; d.lang = 'fa'; d.style.fontSize = '24px'; d.style.width = '760px'; d.style.contain = 'strict'; d.style.height='600px'; d.style.overflow='hidden';
      document.body.append(d);
      await new Promise((r) => setTimeout(r, 20));
      const t0 = performance.now(); fill(d); d.getBoundingClientRect(); document.body.offsetHeight; times.push((performance.now() - t0).toFixed(1));
      d.remove();
    }
    res[name] = times.join(' ');
  }
  res.lines = lines.length;
  return res;
});
console.log(r);
await browser.close(); await server.close();
