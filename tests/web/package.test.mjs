// The packages for site owners (make web's build/dist): the npm package
// installed from its tarball into an empty project, imported in Node and
// type-checked against its declarations, and served from that project to a
// page in chromium; the zip holding the same files in its versioned folder.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { launch, newPage } from './browser.mjs';
import { serve } from './server.mjs';
import { samples, sourceDir, webModule } from './support.mjs';

const distDir = process.env.PRZ_DIST_DIR ?? join(sourceDir, 'build/dist');
const tarball = readdirSync(distDir).find((name) => /^prz-view-.+\.tgz$/.test(name));
const version = tarball?.slice('prz-view-'.length, -'.tgz'.length);
const poem = samples.find((s) => s.name === 'poem.prz').bytes;

let project;
before(() => {
    assert.ok(tarball, `no prz-view-VERSION.tgz in ${distDir}: make web`);
    project = mkdtempSync(join(tmpdir(), 'prz-package-'));
    writeFileSync(join(project, 'package.json'), JSON.stringify({ name: 'site', private: true, type: 'module' }));
    execFileSync(
        'npm',
        ['install', '--offline', '--no-audit', '--no-fund', '--loglevel=error', join(distDir, tarball)],
        { cwd: project },
    );
});
after(() => rmSync(project, { recursive: true, force: true }));

test('npm installs the tarball, and Node imports the element and lays a document out as the viewer does', async () => {
    const installed = JSON.parse(readFileSync(join(project, 'node_modules/prz-view/package.json'), 'utf8'));
    assert.equal(installed.version, version);
    const script = `import { layoutDocument, PrzView, documentText } from 'prz-view';
        import { readFileSync } from 'node:fs';
        const page = await layoutDocument(readFileSync(${JSON.stringify(join(sourceDir, 'samples/poem.prz'))}), { pcfont: 2, width: 500 });
        console.log(JSON.stringify({ element: typeof PrzView, text: typeof documentText, words: page.words.map((w) => [w.x, w.y, w.width]) }));`;
    const out = JSON.parse(
        execFileSync(process.execPath, ['--input-type=module', '-e', script], { cwd: project }).toString(),
    );
    const { layoutDocument } = await webModule('prz-layout.js');
    const expected = await layoutDocument(poem, { pcfont: 2, width: 500 });
    assert.deepEqual(out, {
        element: 'function',
        text: 'function',
        words: expected.words.map((w) => [w.x, w.y, w.width]),
    });
});

test(
    "its declarations type-check a page's use of the element and its API",
    { skip: !existsSync('/usr/bin/tsc') && 'no tsc' },
    () => {
        writeFileSync(
            join(project, 'site.ts'),
            `import { layoutDocument, PrzView } from 'prz-view';
        const view: PrzView = document.createElement('prz-view');
        view.show(new Uint8Array(4), 'a.prz').then((shown) => { shown.offset = shown.page ? shown.page.lineStep : 0; });
        view.addEventListener('prz-error', (event) => event.detail.message.length);
        view.addEventListener('prz-load', (event) => event.detail.warnings.concat(view.warnings));
        view.src = 'poem.prz';
        layoutDocument(new Uint8Array(0), { pcfont: 2, width: 300 }).then((page) => page.words.map((w) => w.x + w.textEnd));
        view.ready.then((shown: PrzView) => shown.text.length);\n`,
        );
        execFileSync(
            '/usr/bin/tsc',
            [
                '--noEmit',
                '--strict',
                '--module',
                'node16',
                '--moduleResolution',
                'node16',
                '--target',
                'es2022',
                '--lib',
                'es2022,dom',
                'site.ts',
            ],
            { cwd: project },
        );
    },
);

test('a page served from the installed package shows a document', async () => {
    const server = await serve([join(project, 'node_modules/prz-view'), join(sourceDir, 'samples')], {
        '/site.html': (request, response) => {
            response.writeHead(200, { 'content-type': 'text/html' });
            response.end(
                '<script type="module" src="prz-view.js"></script><embed src="poem.prz" width="500" height="300">',
            );
        },
    });
    const browser = await launch();
    try {
        const page = await newPage(browser);
        await page.goto(`${server.url}/site.html`);
        await page.waitForFunction(() => document.querySelector('prz-view'));
        const text = await page.evaluate(() => document.querySelector('prz-view').ready.then((view) => view.text));
        const { documentText } = await webModule('prz-text.js');
        assert.equal(text, documentText(poem));
    } finally {
        await browser.close();
        await server.close();
    }
});

test("the zip holds the package's files in a folder named after the version", () => {
    const listed = execFileSync('unzip', ['-Z1', join(distDir, `prz-view-${version}.zip`)])
        .toString()
        .trim()
        .split('\n');
    const packaged = execFileSync('tar', ['tzf', join(distDir, tarball)])
        .toString()
        .trim()
        .split('\n');
    assert.deepEqual(
        listed,
        packaged.map((name) => name.replace(/^package\//, `prz-view-${version}/`)),
    );
    assert.ok(
        listed.includes(`prz-view-${version}/prz-engine.wasm`) && listed.includes(`prz-view-${version}/integrity.json`),
    );
});
