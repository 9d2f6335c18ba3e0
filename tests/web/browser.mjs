// The browsers the web tests drive, headless: through puppeteer-core (no
// browser is downloaded) Debian's chromium over the DevTools protocol and
// firefox-esr over WebDriver BiDi, each with the browser extension if asked
// (chromium loads it unpacked, firefox installs it temporarily); WebKit
// (webkit2gtk's MiniBrowser) through WebKitWebDriver, WebDriver classic over
// plain HTTP, on an Xvfb display of its own (standin/xvfb.sh). CHROMIUM, FIREFOX,
// WEBKIT_DRIVER and WEBKIT_BROWSER may name other binaries; PRZ_BROWSER
// picks chromium or firefox for a test file (chromium by default).
import { execFile, spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import puppeteer from 'puppeteer-core';
import { sourceDir, until } from './support.mjs';

const execFileAsync = promisify(execFile);
const XVFB = join(sourceDir, 'standin/xvfb.sh');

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

// `name` headless; with the unpacked extension of the folder `extension`
// (one of make extension's, for that browser) if given.
export async function launch(name = browserName, { extension } = {}) {
    const options = { ...BROWSERS[name], headless: true };
    if (extension && name === 'chromium') {
        Object.assign(options, {
            enableExtensions: true,
            args: [...options.args, `--disable-extensions-except=${extension}`, `--load-extension=${extension}`],
        });
    }
    const browser = await puppeteer.launch(options);
    // chromium loads an unpacked extension while the first pages may already
    // open, and injects no content script into a page opened before: its
    // background has started once the extension is loaded.
    if (extension && name === 'chromium') {
        await browser.waitForTarget(
            (target) => target.type() === 'service_worker' && target.url().startsWith('chrome-extension://'),
        );
    }
    if (extension && name === 'firefox') await browser.installExtension(extension);
    return browser;
}

// A page of its own context at a fixed size and scale, so that pictures
// compare across runs.
export async function newPage(browser, width = 800, height = 700) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width, height, deviceScaleFactor: 1 });
    return page;
}

// A port that the system says is free on 127.0.0.1.
const freePort = () =>
    new Promise((resolve) => {
        const probe = createServer().listen(0, '127.0.0.1', () => {
            const { port } = probe.address();
            probe.close(() => resolve(port));
        });
    });

// A WebKit session: { call(method, path, body) (a WebDriver command of the
// session: path below /session/ID), run(script, ...args) (a function's
// source, run in the page with args: what its promise settles to, or
// 'threw: ...'), waitFor(script, ...args) (run's answer once it is truthy
// and no throw, asked again as until asks), goto(url), close() }.
export async function launchWebKit() {
    // The display, started and awaited by standin/xvfb.sh, whose state folder
    // is the session's own.
    const state = mkdtempSync(join(tmpdir(), 'prz-webkit-'));
    let driver;
    const stop = () => {
        driver?.kill();
        spawnSync(XVFB, ['stop', state]);
        rmSync(state, { recursive: true, force: true });
    };
    try {
        const display = (await execFileAsync(XVFB, ['start', state])).stdout.trim();
        const port = await freePort();
        driver = spawn(process.env.WEBKIT_DRIVER ?? '/usr/bin/WebKitWebDriver', [`--port=${port}`], {
            env: { ...process.env, DISPLAY: display },
            stdio: 'ignore',
        });
        const send = async (method, path, body) => {
            const response = await fetch(`http://127.0.0.1:${port}${path}`, {
                method,
                headers: { 'content-type': 'application/json' },
                body: body && JSON.stringify(body),
            });
            const { value } = await response.json();
            if (!response.ok || value?.error)
                throw new Error(`${method} ${path}: ${value?.error ?? response.status}: ${value?.message}`);
            return value;
        };
        const browserOptions = {
            binary: process.env.WEBKIT_BROWSER ?? '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
            args: ['--automation'],
        };
        // The driver answers once it has started.
        const { sessionId } =
            (await until(() =>
                send('POST', '/session', {
                    capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': browserOptions } },
                }),
            )) ?? {};
        if (!sessionId) throw new Error('no WebKit session');
        const call = (method, path, body) => send(method, `/session/${sessionId}${path}`, body);
        const run = (script, ...args) =>
            call('POST', '/execute/async', {
                script:
                    'const done = arguments[arguments.length - 1]; ' +
                    `Promise.resolve((${script})(...arguments)).then(done, (e) => done('threw: ' + e));`,
                args,
            });
        return {
            call,
            run,
            waitFor: async (script, ...args) => {
                const answer = async () => {
                    const value = await run(script, ...args);
                    return value && !String(value).startsWith('threw: ') ? value : undefined;
                };
                const value = await until(answer);
                if (value === undefined) throw new Error(`WebKit: never so: ${script}`);
                return value;
            },
            goto: (url) => call('POST', '/url', { url }),
            close: async () => {
                await call('DELETE', '').catch(() => {});
                stop();
            },
        };
    } catch (error) {
        stop();
        throw error;
    }
}

// How each view of `page` settled its ready: 'ok', or the message it rejected with.
export const viewsSettled = (page) =>
    page.evaluate(() =>
        Promise.all(
            [...document.querySelectorAll('prz-view')].map((view) =>
                view.ready.then(
                    () => 'ok',
                    (error) => error.message,
                ),
            ),
        ),
    );
