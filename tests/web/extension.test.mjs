// The browser extension (make extension) loaded into Debian's chromium
// (unpacked, --load-extension, headless) and installed into firefox-esr
// (temporarily, WebDriver BiDi's webExtension.install), both through
// puppeteer-core (browser.mjs), each with pages of ours served from 127.0.0.1: old markup
// under a Content-Security-Policy that allows the page nothing, links to a
// document served as three types, a page that loads the drop-in itself; in
// chromium a local .prz file; the archives' files.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, describe, test } from 'node:test';
import { launch } from './browser.mjs';
import { serve } from './server.mjs';
import { converted, until, samples, sourceDir, webDir } from './support.mjs';

const extensionDir = process.env.PRZ_EXTENSION_DIR ?? join(sourceDir, 'build/extension');
const sampleBytes = Object.fromEntries(samples.map((s) => [s.name, s.bytes]));

const STRICT = "default-src 'none'; img-src 'self'";
const typed = (type) => (request, response) => {
    response.writeHead(200, { 'content-type': type });
    response.end(sampleBytes['poem.prz']);
};
const strictPage = (request, response) => {
    response.writeHead(200, { 'content-type': 'text/html; charset=utf-8', 'content-security-policy': STRICT });
    response.end(readFileSync(join(sourceDir, 'tests/web/pages/strict.html')));
};

// What a frame or page shows: each <prz-view>'s text once ready (or its
// message), and where it is; undefined while it shows none yet.
const shownViews = (frame) =>
    frame.evaluate(async () => {
        // The reader page's view is hidden until its document comes.
        const views = [...document.querySelectorAll('prz-view')].filter((view) => !view.hidden);
        if (views.length === 0 || !customElements.get('prz-view')) return undefined;
        const texts = await Promise.all(
            views.map((view) =>
                view.ready.then(
                    () => view.text,
                    (error) => `error: ${error.message}`,
                ),
            ),
        );
        return {
            href: location.href,
            texts,
            sizes: views.map(
                (v) => `${v.offsetWidth}x${v.offsetHeight} ${v.getAttribute('pcfont')} ${v.getAttribute('pcsize')}`,
            ),
        };
    });

// What the page's frames show (shownViews), once `count` of them show a view.
async function framesShown(page, count) {
    const views = [];
    for (const frame of page.frames()) {
        const view = await shownViews(frame).catch(() => undefined);
        if (view) views.push(view);
    }
    return views.length === count ? views : undefined;
}

// Stores `values` in the extension's settings as the popup does, from a
// page of the extension's: a document's frame in `page`.
async function storeSettings(page, values) {
    for (const frame of page.frames()) {
        if (/-extension:$/.test(await frame.evaluate(() => location.protocol).catch(() => ''))) {
            return frame.evaluate((v) => (globalThis.browser ?? globalThis.chrome).storage.local.set(v), values);
        }
    }
    throw new Error("no frame of the extension's in the page");
}

for (const name of ['chromium', 'firefox']) {
    describe(`the extension in ${name}`, () => {
        let server, browser;
        before(async () => {
            server = await serve([webDir, join(sourceDir, 'samples'), join(sourceDir, 'tests/web/pages')], {
                '/strict.html': strictPage,
                '/typed/plugin/poem.prz': typed('plugin/prz'),
                '/typed/octet/poem.prz': typed('application/octet-stream'),
                '/typed/html/poem.prz': typed('text/html'),
            });
            browser = await launch(name, { extension: join(extensionDir, name) });
        });
        after(async () => {
            await browser?.close();
            await server?.close();
        });

        test('shows the embeds of a page whose policy allows it no script, and leaves other embeds alone', async () => {
            const page = await browser.newPage();
            await page.goto(`${server.url}/strict.html`);
            const shown = await until(() => framesShown(page, 2));
            assert.ok(shown, 'two documents shown');
            shown.sort((a, b) => a.href.localeCompare(b.href));
            assert.deepEqual(
                shown.map((v) => v.texts),
                [[converted(sampleBytes['poem.prz'])], [converted(sampleBytes['prose.prz'])]],
            );
            assert.deepEqual(
                shown.map((v) => v.sizes),
                [['420x220 2 26'], ['500x160 1 20']],
            );
            const left = await page.evaluate(() => [
                document.querySelectorAll('embed, object').length,
                document.querySelectorAll('iframe').length,
            ]);
            assert.deepEqual(left, [1, 2], 'the image embed stays, the documents are frames');
            await page.close();
        });

        test('a link to a document opens it in the reader page, whatever type its server gives', async () => {
            for (const link of ['plugin-type', 'octet-stream', 'wrong-type']) {
                const page = await browser.newPage();
                await page.goto(`${server.url}/strict.html`);
                await page.click(`#${link}`);
                const shown = await until(() => shownViews(page));
                assert.ok(shown, `${link}: a view`);
                assert.match(
                    shown.href,
                    /^(chrome|moz)-extension:\/\/[^/]+\/reader\.html#http:\/\/127\.0\.0\.1:\d+\/typed\//,
                    link,
                );
                assert.deepEqual(shown.texts, [converted(sampleBytes['poem.prz'])], link);
                assert.match(await page.evaluate(() => document.title), /^poem\.prz - /, link);
                await page.close();
            }
        });

        test('a page that loads the drop-in itself is shown once, by the drop-in', async () => {
            const page = await browser.newPage();
            await page.goto(`${server.url}/demo.html`);
            const shown = await until(() => shownViews(page));
            assert.equal(shown?.texts.length, 2);
            // The content script has run by now (document idle is past the views' ready).
            const frames = await until(() =>
                page.evaluate(() =>
                    document.readyState === 'complete' ? document.querySelectorAll('iframe').length : undefined,
                ),
            );
            assert.equal(frames, 0);
            await page.close();
        });

        test("the popup's settings: the face and size for documents that name none, and the site turned off", async () => {
            const page = await browser.newPage();
            await page.goto(`${server.url}/strict.html`);
            await until(() => framesShown(page, 2));
            await storeSettings(page, { face: 3, size: 30 });
            await page.goto(`${server.url}/strict.html?again`);
            const shown = (await until(() => framesShown(page, 2))).sort((a, b) => a.href.localeCompare(b.href));
            assert.deepEqual(
                shown.map((v) => v.sizes),
                [['420x220 2 26'], ['500x160 3 20']],
                'the embed names both, the object its size',
            );

            await storeSettings(page, { sites: { '127.0.0.1': false } });
            await page.goto(`${server.url}/strict.html?off`);
            // Past the load and two idle periods, by when the content script has run.
            const left = await page.evaluate(
                () =>
                    new Promise((resolve) => {
                        const idle = (then) => requestIdleCallback(() => setTimeout(then, 250));
                        const done = () =>
                            idle(() =>
                                idle(() =>
                                    resolve([
                                        document.querySelectorAll('embed, object').length,
                                        document.querySelectorAll('iframe').length,
                                    ]),
                                ),
                            );
                        if (document.readyState === 'complete') done();
                        else addEventListener('load', done);
                    }),
            );
            assert.deepEqual(left, [3, 0], 'the tags stay as they are');
            await page.close();
        });

        // Chromium lets an extension loaded with --load-extension read local
        // files from the start (chrome://extensions shows "Allow access to
        // file URLs" on); Firefox lets none.
        if (name === 'chromium') {
            test('a local .prz file opened in the browser goes to the reader page, where the browser grants file access', async () => {
                const worker = await browser.waitForTarget(
                    (target) => target.type() === 'service_worker' && target.url().startsWith('chrome-extension://'),
                );
                const id = new URL(worker.url()).host;
                const settings = await browser.newPage();
                await settings.goto('chrome://extensions/');
                const access = await settings.evaluate(
                    (id) =>
                        new Promise((resolve) => {
                            chrome.developerPrivate.getExtensionInfo(id, (info) => resolve(info.fileAccess));
                        }),
                    id,
                );
                assert.deepEqual(access, { isActive: true, isEnabled: true }, 'file access granted');
                await settings.close();

                const page = await browser.newPage();
                const file = pathToFileURL(join(sourceDir, 'samples/poem.prz')).href;
                page.goto(file).catch(() => {}); // aborted: the tab goes to the reader page instead
                const shown = await until(() => shownViews(page));
                assert.equal(shown?.href, `chrome-extension://${id}/reader.html#${file}`);
                assert.deepEqual(shown.texts, [converted(sampleBytes['poem.prz'])]);
                await page.close();
            });
        }
    });
}

// Every file an archive's manifest names (icons, popup, background, content
// scripts, web-accessible resources, a pattern by at least one file) is in
// the archive. Python's zipfile reads it.
const archiveFiles = (archive) =>
    JSON.parse(
        execFileSync('python3', [
            '-c',
            `
import json, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    print(json.dumps({"names": z.namelist(), "manifest": json.loads(z.read("manifest.json"))}))`,
            archive,
        ]),
    );

function namedFiles(manifest) {
    return [
        ...Object.values(manifest.icons ?? {}),
        ...Object.values(manifest.action?.default_icon ?? {}),
        manifest.action?.default_popup,
        manifest.background?.service_worker,
        ...(manifest.background?.scripts ?? []),
        ...(manifest.content_scripts ?? []).flatMap((script) => [...(script.js ?? []), ...(script.css ?? [])]),
        ...(manifest.web_accessible_resources ?? []).flatMap((entry) => entry.resources),
    ].filter((name) => name !== undefined);
}

test('the zip and the xpi hold every file their manifests name, icons of each size among them', () => {
    for (const archive of ['prz-chromium.zip', 'prz-firefox.xpi']) {
        const { names, manifest } = archiveFiles(join(extensionDir, archive));
        assert.deepEqual(Object.keys(manifest.icons).map(Number), [16, 32, 48, 128], archive);
        assert.deepEqual(manifest.action.default_icon, manifest.icons, archive);
        for (const named of namedFiles(manifest)) {
            const pattern = new RegExp(`^${named.replace(/[.+?^${}()|[\]\\]/g, '\\$&').replaceAll('*', '.*')}$`);
            assert.ok(
                names.some((name) => pattern.test(name)),
                `${archive}: ${named}`,
            );
        }
        for (const size of [16, 32, 48, 128]) {
            const png = execFileSync('python3', [
                '-c',
                `
import sys, zipfile, struct
data = zipfile.ZipFile(sys.argv[1]).read(sys.argv[2])
assert data[:8] == b"\\x89PNG\\r\\n\\x1a\\n"
print(*struct.unpack(">II", data[16:24]))`,
                join(extensionDir, archive),
                manifest.icons[size],
            ])
                .toString()
                .trim();
            assert.equal(png, `${size} ${size}`, `${archive}: ${manifest.icons[size]}`);
        }
    }
});
