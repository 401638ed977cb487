// A WebHelp folder built elsewhere (the README's main job, named by
// LUMORA_WEBHELP_INDEX, the path of its index.html), opened from the disk as a
// reader opens it: every frame loads, a contents item opens its topic, the
// index lists its keywords and opens one, and the search finds a word.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, it } from 'node:test';
import { pathToFileURL } from 'node:url';
import { browserSession, HelpWindow, until } from './harness.mjs';

const index = process.env.LUMORA_WEBHELP_INDEX;
const word = process.env.LUMORA_WEBHELP_WORD || 'WebHelp';
const session = browserSession('lumora-main-job-');

// The frame pages that index.html and the navigation pages name, relative to the help folder.
function framePages(folder) {
    const pages = new Set();
    for (const page of ['index.html', ...fs.readdirSync(folder).filter(name => /^whnav[cis]\.html$/.test(name))]) {
        const text = fs.readFileSync(path.join(folder, page), 'utf8');
        for (const match of text.matchAll(/<frame\b[^>]*\bsrc=\\?"([^"\\']+)\\?"/gi)) {
            if (!match[1].includes("'")) pages.add(match[1]);
        }
    }
    return [...pages];
}

async function brokenFrames(help) {
    const broken = [];
    for (const frame of help.page.frames()) {
        const url = frame.url();
        if (url.startsWith('chrome-error:') || url === 'about:blank') broken.push(`${frame.name() || 'top'}: ${url}`);
        else if (await frame.evaluate(() => document.body === null && document.documentElement.tagName !== 'FRAMESET' &&
            !document.querySelector('frameset'))) broken.push(`${frame.name()}: empty`);
    }
    return broken;
}

async function switchView(help, view) {
    const button = { contents: '#btncontents', index: '#btnindex', search: '#btnsearch' }[view];
    await help.frame('header').click(button);
    return help.waitForView(view);
}

describe('the README\'s main job, opened from the disk', { skip: !index && 'LUMORA_WEBHELP_INDEX is not set' }, () => {
    const folder = index ? path.dirname(index) : '';
    const base = index ? pathToFileURL(folder).href + '/' : '';

    it('names only frame pages that exist', () => {
        const pages = framePages(folder);
        assert.ok(pages.includes('whheaderc.html') && pages.includes('whnavc.html'), pages.join(' '));
        for (const page of pages) assert.ok(fs.existsSync(path.join(folder, page)), `${page} is missing`);
    });

    it('loads every frame, and a contents item opens its topic', async () => {
        const help = await HelpWindow.open(session.browser.context, base);
        await until(async () => help.contentPath().startsWith('source/'), 'the start page');
        assert.deepEqual(await brokenFrames(help), []);
        const main = help.frame('navmain');
        const topicLinks = () => main.$$eval('#whtree a.t0i[href]', all => all.map(a => a.getAttribute('href'))
            .filter(href => href && !href.startsWith('javascript:')));
        let links = await topicLinks();
        if (!links.some(href => href !== help.contentPath())) {
            // Only the start page is in view: open the first book.
            await main.locator('#whtree img.whjunction').first().click();
            links = await topicLinks();
        }
        assert.ok(links.length > 0, 'the contents list topics');
        const target = links.find(href => href !== help.contentPath()) || links[0];
        await main.locator(`#whtree a.t0i[href="${target}"]`).first().click();
        await help.waitForContent(target.replace(/#.*$/, ''));
        assert.deepEqual(await brokenFrames(help), []);
        assert.ok((await help.frame('content').evaluate(() => document.body.innerText)).trim().length > 0,
            'the topic has text');
        await help.screenshot('main-job-contents');
        assert.deepEqual(help.errors, []);
        await help.close();
    });

    it('lists the index keywords and opens one', async () => {
        const help = await HelpWindow.open(session.browser.context, base);
        const main = await switchView(help, 'index');
        const keywords = await until(async () => {
            const texts = await main.$$eval('#indexlist [role=option], #indexlist option', all =>
                all.map(o => o.textContent.trim()).filter(text => /^[\p{L}\p{N}]/u.test(text)));
            return texts.length > 0 && texts;
        }, 'index keywords');
        const before = help.contentPath();
        // The first keywords that open another page than the one shown.
        let opened = false;
        for (const keyword of keywords.slice(0, 3)) {
            await main.fill('#indexinput', keyword);
            await main.press('#indexinput', 'Enter');
            opened = await until(async () => help.contentPath() !== before && help.contentPath().startsWith('source/'),
                `the topic of ${keyword}`, 3000).catch(() => false);
            if (opened) break;
        }
        assert.ok(opened, 'an index keyword opens its topic');
        assert.deepEqual(await brokenFrames(help), []);
        await help.screenshot('main-job-index');
        assert.deepEqual(help.errors, []);
        await help.close();
    });

    it(`finds "${word}" with the search`, async () => {
        const help = await HelpWindow.open(session.browser.context, base);
        const main = await switchView(help, 'search');
        await main.fill('#searchinput', word);
        await main.press('#searchinput', 'Enter');
        const found = await until(async () => {
            const titles = await main.$$eval('#founddocslist option, #founddocslist [role=option]', all =>
                all.map(o => o.textContent.trim()).filter(Boolean));
            return titles.length > 0 && titles;
        }, `search results for ${word}`);
        assert.ok(found.length > 0);
        await help.screenshot('main-job-search');
        assert.deepEqual(help.errors, []);
        await help.close();
    });
});
