// Drives Debian's chromium (headless, through playwright-core) over a
// WebHelp folder opened from the disk or from a loopback HTTP server.

import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';
import { chromium } from 'playwright-core';
import { repository } from './fixture.mjs';

export function chromiumExecutable() {
    if (process.env.CHROMIUM) return process.env.CHROMIUM;
    for (const folder of (process.env.PATH || '').split(':')) {
        for (const name of ['chromium', 'chromium-browser']) {
            const candidate = path.join(folder, name);
            if (fs.existsSync(candidate)) return candidate;
        }
    }
    throw new Error('chromium not found on PATH (scripts/setup-deps.sh installs it) and CHROMIUM is not set');
}

export const screenshotFolder = process.env.LUMORA_BROWSER_SHOTS ||
    path.join(repository, 'build', 'webhelp-screenshots');

export async function launchBrowser() {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'lumora-chromium-'));
    const context = await chromium.launchPersistentContext(profile, {
        executablePath: chromiumExecutable(),
        headless: true,
        viewport: { width: 1024, height: 640 },
        args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
            '--disable-component-update', '--disable-sync'],
    });
    return {
        context,
        async close() {
            await context.close();
            fs.rmSync(profile, { recursive: true, force: true });
        },
    };
}

// One browser and one work folder for the tests of a file: started before the
// first test, closed and removed after the last.
export function browserSession(prefix) {
    const session = { work: fs.mkdtempSync(path.join(os.tmpdir(), prefix)), browser: null };
    before(async () => {
        session.browser = await launchBrowser();
    });
    after(async () => {
        if (session.browser) await session.browser.close();
        fs.rmSync(session.work, { recursive: true, force: true });
    });
    return session;
}

const types = { '.html': 'text/html', '.htm': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
    '.gif': 'image/gif', '.png': 'image/png' };

// Serves folder on 127.0.0.1; resolves to { url, close }.
export function serveFolder(folder) {
    const root = fs.realpathSync(folder);
    const server = http.createServer((request, response) => {
        let file;
        try {
            const pathname = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
            file = path.resolve(root, '.' + pathname);
        } catch {
            file = null;
        }
        if (!file || (file !== root && !file.startsWith(root + path.sep)) || !fs.existsSync(file) ||
            fs.statSync(file).isDirectory()) {
            response.writeHead(404, { 'Content-Type': 'text/plain' });
            response.end('not found');
            return;
        }
        response.writeHead(200, { 'Content-Type': types[path.extname(file).toLowerCase()] || 'application/octet-stream' });
        fs.createReadStream(file).pipe(response);
    });
    return new Promise(resolve => {
        server.listen(0, '127.0.0.1', () => {
            resolve({
                url: `http://127.0.0.1:${server.address().port}/`,
                close: () => new Promise(done => server.close(done)),
            });
        });
    });
}

export async function until(check, what, timeout = 10000) {
    const end = Date.now() + timeout;
    let last;
    for (;;) {
        try {
            last = await check();
            if (last) return last;
        } catch (error) {
            last = error;
        }
        if (Date.now() > end) throw new Error(`timed out waiting for ${what} (last: ${last})`);
        await new Promise(r => setTimeout(r, 50));
    }
}

// One open help: the page, its frames by name, and what went wrong in it.
export class HelpWindow {
    constructor(page, base) {
        this.page = page;
        this.base = base;
        this.errors = [];
        this.dialogs = [];
        page.on('pageerror', error => this.errors.push(`${error.name}: ${error.message}`));
        page.on('console', message => {
            if (message.type() === 'error' && !/favicon|ERR_FILE_NOT_FOUND|404/.test(message.text())) {
                this.errors.push('console: ' + message.text());
            }
        });
        page.on('dialog', dialog => {
            this.dialogs.push(dialog.message());
            dialog.dismiss().catch(() => {});
        });
    }

    static async open(context, base, query = '') {
        const page = await context.newPage();
        const help = new HelpWindow(page, base);
        await page.goto(base + 'index.html' + query);
        await help.waitForView('contents');
        return help;
    }

    frame(name) {
        return this.page.frames().find(f => f.name() === name) || null;
    }

    async waitForView(view) {
        const page = { contents: 'whcontents.html', index: 'whindex.html', search: 'whsearch.html' }[view];
        const ready = { contents: '#whtree [role=treeitem]', index: '#indexlist', search: '#founddocslist' }[view];
        await until(async () => {
            const main = this.frame('navmain');
            return main && main.url().endsWith(page) && await main.$(ready) !== null &&
                await main.evaluate(() => document.readyState === 'complete');
        }, `the ${view} view`);
        await until(async () => {
            const header = this.frame('header');
            return header && await header.evaluate(() => document.readyState === 'complete');
        }, 'the header');
        return this.frame('navmain');
    }

    // The content frame's address relative to the help folder.
    contentPath() {
        const frame = this.frame('content');
        return frame ? decodeURI(frame.url()).replace(this.base, '').replace(/#.*$/, '') : '';
    }

    async waitForContent(path) {
        await until(async () => this.contentPath() === path &&
            await this.frame('content').evaluate(() => document.readyState === 'complete'), `content ${path}`);
    }

    async treeItem(name) {
        const main = this.frame('navmain');
        return main.locator('[role=treeitem]', { has: main.locator(`:scope > table a.t0i`, { hasText: name }) }).first();
    }

    async treeState(name) {
        const main = this.frame('navmain');
        return main.evaluate(text => {
            for (const link of document.querySelectorAll('a.t0i')) {
                if (link.textContent.trim() !== text) continue;
                const item = link.closest('[role=treeitem]');
                return {
                    expanded: item.getAttribute('aria-expanded'),
                    selected: item.getAttribute('aria-selected'),
                    icon: link.querySelector('img').getAttribute('src'),
                    focused: document.activeElement === item,
                };
            }
            return null;
        }, name);
    }

    // The topic that the top window's address names (?page=), or null.
    async addressPage() {
        const search = new URL(this.page.url()).searchParams;
        return search.has('page') ? search.get('page') : null;
    }

    // The selected contents item's name, or null.
    async selectedTreeItem() {
        const main = this.frame('navmain');
        return main.evaluate(() => {
            const item = document.querySelector('[role=treeitem][aria-selected=true]');
            return item ? item.querySelector(':scope > table a.t0i').textContent.trim() : null;
        });
    }

    async screenshot(name) {
        fs.mkdirSync(screenshotFolder, { recursive: true });
        await this.page.waitForTimeout(150);
        await this.page.screenshot({ path: path.join(screenshotFolder, name + '.png') });
    }

    async close() {
        await this.page.close();
    }
}

// The text colour and the colour behind it of the first element that each
// selector finds in the frame: { name: { fg, bg } } as [r, g, b], the
// background blended from the element up through its transparent ancestors.
export async function textColours(frame, selectors) {
    return frame.evaluate(wanted => {
        const parse = text => {
            const m = /rgba?\(([\d.]+),\s*([\d.]+),\s*([\d.]+)(?:,\s*([\d.]+))?\)/.exec(text);
            return m ? [Number(m[1]), Number(m[2]), Number(m[3]), m[4] === undefined ? 1 : Number(m[4])] : [0, 0, 0, 0];
        };
        const over = (top, below) => top.slice(0, 3).map((c, i) => c * top[3] + below[i] * (1 - top[3]));
        const background = element => {
            const layers = [];
            for (let e = element; e; e = e.parentElement) {
                const colour = parse(getComputedStyle(e).backgroundColor);
                if (colour[3] > 0) layers.push(colour);
                if (colour[3] === 1) break;
            }
            let result = [255, 255, 255];
            for (let i = layers.length - 1; i >= 0; i--) result = over(layers[i], result);
            return result;
        };
        const result = {};
        for (const [name, selector] of Object.entries(wanted)) {
            const element = document.querySelector(selector);
            if (!element) continue;
            const bg = background(element);
            result[name] = { fg: over(parse(getComputedStyle(element).color), bg), bg };
        }
        return result;
    }, selectors);
}

// WCAG's contrast ratio of two colours given as [r, g, b].
export function contrastRatio(a, b) {
    const luminance = ([r, g, bl]) => {
        const linear = c => {
            const s = c / 255;
            return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
        };
        return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(bl);
    };
    const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (hi + 0.05) / (lo + 0.05);
}
