// Times the WebHelp reader's views in Debian's chromium (headless, through
// playwright-core), served over a loopback HTTP server, with the page's own
// clock: from the start of index.html until the first contents item shows, from a click on Index until
// its first keyword shows (first and second time), from a click on Search
// until the view is ready, and from Enter on a query until its results show.
// Several WebHelp folders are measured side by side, runs alternating:
//
//   node bench/browser/webhelp_views.mjs [--runs N] [--query TEXT] LABEL=FOLDER...
//
// bench/browser/run.sh builds lcl.chm's WebHelp and runs this on it.

import { HelpWindow, launchBrowser, serveFolder } from '../../webhelp/tests/browser/harness.mjs';

const args = process.argv.slice(2);
let runs = 5;
let query = 'button OR caption';
const folders = [];
for (let i = 0; i < args.length; i++) {
    if (args[i] === '--runs') runs = Number(args[++i]);
    else if (args[i] === '--query') query = args[++i];
    else {
        const at = args[i].indexOf('=');
        folders.push(at > 0 ? { label: args[i].slice(0, at), folder: args[i].slice(at + 1) } : { label: args[i], folder: args[i] });
    }
}
if (!folders.length || !(runs > 0)) {
    console.error('usage: webhelp_views.mjs [--runs N] [--query TEXT] LABEL=FOLDER...');
    process.exit(2);
}

const views = {
    contents: { page: 'whcontents.html', shown: () => !!document.querySelector('#whtree [role=treeitem]') },
    index: { page: 'whindex.html', shown: () => Array.from(document.querySelectorAll('#indexlist option, #indexlist [role=option]'))
        .some(o => o.textContent.trim() !== '' && o.getBoundingClientRect().height > 0) },
    search: { page: 'whsearch.html', shown: () => document.readyState === 'complete' && !!document.getElementById('searchinput') },
};

// Waits until the navigation pane shows the view, then for the next two
// frames (so that its layout is done); the milliseconds from the page's
// time mark (the window's start or the click, as the top window noted it).
async function shownAfter(help, view) {
    const { page, shown } = views[view];
    const end = Date.now() + 60000;
    for (;;) {
        const main = help.frame('navmain');
        try {
            if (main && main.url().endsWith(page) && await main.evaluate(shown)) {
                return await main.evaluate(() => new Promise(r => requestAnimationFrame(() => requestAnimationFrame(() =>
                    r(performance.timeOrigin + performance.now() - top.whBenchMark)))));
            }
        } catch { /* the frame was replaced while asked */ }
        if (Date.now() > end) throw new Error(`${view} did not show`);
        await new Promise(r => setTimeout(r, 2));
    }
}

// Clicks the header's button; the click's time is the mark.
async function clickButton(help, button) {
    await help.page.evaluate(() => { top.whBenchMark = 0; });
    await help.frame('header').evaluate(selector => {
        document.addEventListener('click', event => { top.whBenchMark = performance.timeOrigin + event.timeStamp; }, true);
        document.querySelector(selector).click();
    }, button);
}

async function searchResults(help) {
    const end = Date.now() + 60000;
    for (;;) {
        const main = help.frame('navmain');
        const status = await main.evaluate(() => document.getElementById('searchstatus')?.textContent || '').catch(() => '');
        if (/found|No matches/.test(status)) {
            return await main.evaluate(() => new Promise(r => requestAnimationFrame(() => requestAnimationFrame(() =>
                r(performance.timeOrigin + performance.now() - top.whBenchMark)))));
        }
        if (Date.now() > end) throw new Error('no search result');
        await new Promise(r => setTimeout(r, 2));
    }
}

async function measure(context, base) {
    const page = await context.newPage();
    const help = new HelpWindow(page, base);
    const result = {};
    await page.goto(base + 'index.html', { waitUntil: 'commit' });
    await page.evaluate(() => { top.whBenchMark = performance.timeOrigin; });
    result.contents = await shownAfter(help, 'contents');
    await page.waitForTimeout(300);
    for (const [key, view, button] of [['index', 'index', '#btnindex'], ['search', 'search', '#btnsearch'],
        ['contents again', 'contents', '#btncontents'], ['index again', 'index', '#btnindex'], ['search again', 'search', '#btnsearch']]) {
        await clickButton(help, button);
        result[key] = await shownAfter(help, view);
        await page.waitForTimeout(300);
    }
    const main = help.frame('navmain');
    await main.fill('#searchinput', query);
    await main.evaluate(() => {
        document.forms.searchform.addEventListener('submit', event => { top.whBenchMark = performance.timeOrigin + event.timeStamp; }, true);
    });
    await main.press('#searchinput', 'Enter');
    result.query = await searchResults(help);
    if (help.errors.length) throw new Error('script errors: ' + help.errors.join('; '));
    await page.close();
    return result;
}

function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
}

const browser = await launchBrowser();
const servers = [];
try {
    for (const entry of folders) {
        const server = await serveFolder(entry.folder);
        servers.push(server);
        entry.base = server.url;
        entry.results = [];
    }
    for (let run = 0; run < runs; run++) {
        for (const entry of folders) entry.results.push(await measure(browser.context, entry.base));
    }
    const keys = Object.keys(folders[0].results[0]);
    console.log(`WebHelp views over HTTP in headless chromium, median of ${runs} runs (ms; min-max)`);
    console.log(['view'.padEnd(16), ...folders.map(f => f.label.padStart(18))].join(''));
    for (const key of keys) {
        const cells = folders.map(f => {
            const values = f.results.map(r => r[key]);
            const ms = v => Math.round(v);
            return `${ms(median(values))} (${ms(Math.min(...values))}-${ms(Math.max(...values))})`.padStart(18);
        });
        console.log([key.padEnd(16), ...cells].join(''));
    }
} finally {
    for (const server of servers) await server.close();
    await browser.close();
}
