// A WebHelp built from the fixture project, clicked through in headless
// Chromium from the disk (every file its own origin) and over HTTP, for the
// default template and an XP template. Screenshots of each view go to
// build/webhelp-screenshots (LUMORA_BROWSER_SHOTS) for review.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { pathToFileURL } from 'node:url';
import { execFileSync } from 'node:child_process';
import { buildWebHelp, contentsOrder, lumoraExecutable, writeDeepProject, hostileName as hostileSource, hostileTitle, hostileTopicTitle as hostileTopicSource,
    indexKeywords } from './fixture.mjs';

// Names and titles as the data files carry them: each double quote becomes a single one.
const hostileName = hostileSource.replace(/"/g, "'");
const hostileTopicTitle = hostileTopicSource.replace(/"/g, "'");
import { browserSession, contrastRatio, HelpWindow, serveFolder, textColours, until } from './harness.mjs';

const session = browserSession('lumora-webhelp-browser-');
const work = session.work;

// The selected entry of a <select> or of the index's listbox.
async function selectedOption(main, list) {
    return main.evaluate(id => {
        const element = document.getElementById(id);
        if (element.options) {
            const option = element.options[element.selectedIndex];
            return option ? { index: element.selectedIndex, text: option.textContent, value: option.value } : null;
        }
        const row = element.querySelector('[role=option][aria-selected=true]');
        return row ? { index: Number(row.getAttribute('aria-posinset')) - 1, text: row.textContent,
            active: element.getAttribute('aria-activedescendant') === row.id } : null;
    }, list);
}

async function resultTitles(main) {
    return main.evaluate(() => Array.from(document.getElementById('founddocslist').options, o => o.textContent));
}

async function search(help, text) {
    const main = help.frame('navmain');
    await main.fill('#searchinput', text);
    await main.press('#searchinput', 'Enter');
    const status = await until(async () => await main.textContent('#searchstatus'), `the search for ${text}`);
    return { titles: await resultTitles(main), status };
}

async function switchView(help, view) {
    const button = { contents: '#btncontents', index: '#btnindex', search: '#btnsearch' }[view];
    await help.frame('header').click(button);
    return help.waitForView(view);
}

for (const template of ['default', 'xpblue']) {
    for (const scheme of ['file', 'http']) {
        describe(`${template} template over ${scheme}`, () => {
            let folder;
            let server = null;
            let base;
            let help;

            before(async () => {
                folder = path.join(work, 'webhelp-' + template);
                if (!fs.existsSync(path.join(folder, 'index.html'))) folder = buildWebHelp(work, template);
                if (scheme === 'http') {
                    server = await serveFolder(folder);
                    base = server.url;
                } else {
                    base = pathToFileURL(folder).href + '/';
                }
            });

            after(async () => {
                if (server) await server.close();
            });

            const open = async (query = '') => {
                help = await HelpWindow.open(session.browser.context, base, query);
                return help;
            };

            const done = async () => {
                const pwned = await help.page.evaluate(() => window.pwned);
                assert.deepEqual(help.errors, [], 'no script errors');
                assert.deepEqual(help.dialogs, [], 'no dialogs');
                assert.equal(pwned, undefined, 'no injected script ran');
                await help.close();
            };

            it('shows the contents and opens the start page', async () => {
                await open();
                await help.waitForContent('source/topics/welcome.htm');
                const main = help.frame('navmain');
                const names = await main.$$eval('#whtree > [role=treeitem] > table a.t0i', links =>
                    links.map(l => l.textContent.trim()));
                assert.deepEqual(names, ['Welcome', 'Installing', 'Using the help', 'Reference', hostileName]);
                assert.equal(await main.getAttribute('#whtree', 'role'), 'tree');
                assert.deepEqual(await help.page.$$eval('frame', frames => frames.map(f => f.title)),
                    ['Help toolbar', 'Navigation', 'Topic']);
                assert.equal((await help.treeState('Welcome')).selected, 'true', 'the start page is selected');
                await help.screenshot(`${template}-${scheme}-contents`);
                await done();
            });

            it('opens and closes a book, its icon following', async () => {
                await open();
                const main = help.frame('navmain');
                const book = await help.treeItem('Installing');
                const junction = book.locator(':scope > table img.whjunction');
                assert.equal((await help.treeState('Installing')).expanded, 'false');
                assert.match((await help.treeState('Installing')).icon, /whfiles\/1\.gif$/);
                await junction.click();
                let state = await help.treeState('Installing');
                assert.equal(state.expanded, 'true');
                assert.match(state.icon, /whfiles\/2\.gif$/);
                assert.match(await junction.getAttribute('src'), /wh_\d+\.gif$/);
                assert.ok(await main.locator('a.t0i', { hasText: 'On Linux' }).isVisible());
                await junction.click();
                state = await help.treeState('Installing');
                assert.equal(state.expanded, 'false');
                assert.match(state.icon, /whfiles\/1\.gif$/);
                assert.ok(!(await main.locator('a.t0i', { hasText: 'On Linux' }).isVisible()));
                // a book without a topic opens with a click on its name
                await main.locator('a.t0i', { hasText: 'Using the help' }).click();
                assert.equal((await help.treeState('Using the help')).expanded, 'true');
                await done();
            });

            it('loads a clicked topic into the content frame and selects its node', async () => {
                await open();
                const main = help.frame('navmain');
                await (await help.treeItem('Reference')).locator(':scope > table img.whjunction').click();
                await main.locator('a.t0i', { hasText: 'Options' }).click();
                await help.waitForContent('source/topics/reference/options.htm');
                const state = await help.treeState('Options');
                assert.equal(state.selected, 'true');
                assert.equal((await help.treeState('Welcome')).selected, 'false');
                assert.equal(await main.getAttribute('#i_txt' + contentsOrder().indexOf('source/topics/reference/options.htm'),
                    'class'), 't0i whselected');
                if (scheme === 'http') {
                    // a link inside a topic moves the selection too, where the topic can be read
                    await (await help.treeItem('Using the help')).locator(':scope > table a.t0i').click();
                    await main.locator('a.t0i', { hasText: 'Searching' }).click();
                    await help.waitForContent('source/topics/usage/search.htm');
                    await help.frame('content').click('a');
                    await help.waitForContent('source/topics/welcome.htm');
                    await until(async () => (await help.treeState('Welcome')).selected === 'true', 'Welcome selected');
                }
                await done();
            });

            it('follows the contents order with Previous and Next', async () => {
                await open();
                const header = help.frame('header');
                const order = contentsOrder().filter(Boolean);
                await help.waitForContent(order[0]);
                for (let k = 1; k < 5; k++) {
                    await header.click('#btnnext');
                    await help.waitForContent(order[k]);
                }
                // the book without a topic was passed over; its child is selected in the tree
                assert.equal(order[4], 'source/topics/usage/search.htm');
                await until(async () => (await help.treeState('Searching')).selected === 'true', 'Searching selected');
                await help.frame('navbar').click('button[onclick="navDelta(-1)"]');
                await help.waitForContent(order[3]);
                await until(async () => (await help.treeState('On Windows')).selected === 'true', 'On Windows selected');
                for (let k = 0; k < 5; k++) await header.click('#btnprev');
                await help.waitForContent(order[0]);
                await done();
            });

            it('selects index keywords by typed prefix, also past entry 100, and opens them', async () => {
                await open();
                const main = await switchView(help, 'index');
                assert.match(help.frame('header').url(), /whheaderi\.html$/);
                const rows = await main.$$eval('#indexlist [role=option]', r => r.map(o => o.getAttribute('aria-setsize')));
                assert.ok(rows.length > 10 && rows.length < indexKeywords.length, `only the rows in view are drawn (${rows.length})`);
                assert.ok(rows.every(n => n === String(indexKeywords.length)), 'every row tells the size of the list');
                await main.fill('#indexinput', 'keyword14');
                const selected = await selectedOption(main, 'indexlist');
                assert.equal(selected.text, 'keyword140');
                assert.ok(selected.index > 100);
                await main.fill('#indexinput', 'KEYWORD003');
                assert.equal((await selectedOption(main, 'indexlist')).text, 'keyword003');
                await main.fill('#indexinput', 'keyword149');
                assert.equal((await selectedOption(main, 'indexlist')).text, 'keyword149');
                await main.press('#indexinput', 'Enter');
                await help.waitForContent('source/topics/reference/options.htm');
                await main.fill('#indexinput', 'zeb');
                await main.click('button[type=submit]');
                await help.waitForContent('source/topics/hostile.htm');
                await help.screenshot(`${template}-${scheme}-index`);
                await done();
            });

            it('follows a "@@@" cross reference to its keyword', async () => {
                await open();
                const main = await switchView(help, 'index');
                await main.fill('#indexinput', 'see');
                assert.equal((await selectedOption(main, 'indexlist')).text, 'see linux');
                await main.press('#indexinput', 'Enter');
                await until(async () => (await selectedOption(main, 'indexlist')).text === 'linux', 'linux selected');
                await help.waitForContent('source/topics/install/linux.htm');
                await done();
            });

            it('searches with AND, OR and unknown words, refuses the listed characters and highlights', async () => {
                await open();
                await switchView(help, 'search');
                assert.deepEqual((await search(help, 'penguin')).titles, ['On Linux', 'Searching']);
                assert.deepEqual((await search(help, 'penguin  kernel ')).titles, ['On Linux']);
                assert.deepEqual((await search(help, 'penguin AND kernel')).titles, ['On Linux']);
                assert.deepEqual((await search(help, 'window OR penguin')).titles, ['On Linux', 'Searching', 'On Windows']);
                assert.deepEqual((await search(help, 'window OR penguin')).titles, ['On Linux', 'Searching', 'On Windows'],
                    'a second search gives the same result');
                assert.deepEqual((await search(help, 'unknownword OR penguin')).titles, ['On Linux', 'Searching']);
                let result = await search(help, 'unknownword penguin');
                assert.deepEqual(result.titles, []);
                assert.equal(result.status, 'No matches found!');
                assert.deepEqual((await search(help, 'penguin unknownword')).titles, []);
                result = await search(help, 'pen-guin');
                assert.equal(result.status, 'Invalid character at position 4!');
                for (const [query, at] of [['a<b', 2], ['"x', 1], ["it's", 3], ['a;b', 2], ['x/y', 2]]) {
                    assert.equal((await search(help, query)).status, `Invalid character at position ${at}!`);
                }
                assert.deepEqual((await search(help, 'zebra')).titles, [hostileTopicTitle], 'a title shows as text');
                result = await search(help, 'Penguin');
                await help.screenshot(`${template}-${scheme}-search`);
                const main = help.frame('navmain');
                await main.click('#founddocslist option:first-child');
                await help.waitForContent('source/topics/install/linux.htm');
                if (scheme === 'http') {
                    const marks = await until(async () => {
                        const found = await help.frame('content').$$eval('span.whhighlight', s => s.map(e => e.textContent));
                        return found.length ? found : null;
                    }, 'highlighted words');
                    assert.deepEqual(marks, ['penguin', 'Penguin']);
                    assert.equal(await help.frame('content').$eval('span.whhighlight', s => s.style.backgroundColor),
                        'rgb(255, 255, 0)');
                    await help.screenshot(`${template}-${scheme}-highlight`);
                }
                await done();
            });

            it('hides the navigation pane and shows it again from its tab', async () => {
                await open();
                await help.frame('navbar').click('button[onclick="hidePane()"]');
                await until(async () => (await help.page.getAttribute('#whPfset', 'cols')) === '0,*', 'the pane hidden');
                await until(async () => (await help.frame('header').getAttribute('#btncontents', 'aria-selected')) === 'false',
                    'the tab unselected');
                await help.screenshot(`${template}-${scheme}-hidden`);
                await help.frame('header').click('#btncontents');
                await until(async () => (await help.page.getAttribute('#whPfset', 'cols')) === '250,*', 'the pane shown');
                await until(async () => (await help.frame('header').getAttribute('#btncontents', 'aria-selected')) === 'true',
                    'the tab selected');
                await done();
            });

            it('drives the tree and the index with the keyboard alone', async () => {
                await open();
                const main = help.frame('navmain');
                const focusIsInTree = () => main.evaluate(() => document.hasFocus() &&
                    document.activeElement.getAttribute('role') === 'treeitem');
                for (let i = 0; i < 25 && !(await focusIsInTree()); i++) await help.page.keyboard.press('Tab');
                assert.ok(await focusIsInTree(), 'Tab reaches the tree');
                const keys = help.page.keyboard;
                await keys.press('ArrowDown');
                assert.ok((await help.treeState('Installing')).focused);
                await keys.press('ArrowRight');
                assert.equal((await help.treeState('Installing')).expanded, 'true');
                assert.match((await help.treeState('Installing')).icon, /2\.gif$/);
                await keys.press('ArrowRight');
                assert.ok((await help.treeState('On Linux')).focused);
                await keys.press('ArrowDown');
                await keys.press('Enter');
                await help.waitForContent('source/topics/install/windows.htm');
                assert.equal((await help.treeState('On Windows')).selected, 'true');
                await keys.press('ArrowLeft');
                assert.ok((await help.treeState('Installing')).focused);
                await keys.press('ArrowLeft');
                assert.equal((await help.treeState('Installing')).expanded, 'false');
                await keys.press('End');
                assert.ok((await help.treeState(hostileName)).focused);
                await keys.press('Home');
                assert.ok((await help.treeState('Welcome')).focused);

                const index = await switchView(help, 'index');
                await index.focus('#indexinput');
                await keys.type('keyword12');
                assert.equal((await selectedOption(index, 'indexlist')).text, 'keyword120');
                await keys.press('ArrowDown');
                assert.ok(await index.evaluate(() => document.activeElement.id === 'indexlist'));
                await keys.press('ArrowDown');
                assert.equal((await selectedOption(index, 'indexlist')).text, 'keyword121');
                await keys.press('Enter');
                await help.waitForContent('source/topics/reference/options.htm');
                // the listbox's own keys: a page, the ends, typed letters
                await keys.press('PageDown');
                assert.ok((await selectedOption(index, 'indexlist')).index > 130);
                await keys.press('End');
                assert.equal((await selectedOption(index, 'indexlist')).text, 'zebra');
                await keys.press('Home');
                assert.equal((await selectedOption(index, 'indexlist')).text, 'apple');
                await keys.type('keyword07');
                assert.deepEqual(await selectedOption(index, 'indexlist'), { index: 71, text: 'keyword070', active: true });
                await keys.press('ArrowDown');
                // the view comes back as it was left
                const scrolled = await index.$eval('#indexlist', l => l.scrollTop);
                assert.ok(scrolled > 0);
                await switchView(help, 'contents');
                const back = await switchView(help, 'index');
                await until(async () => (await selectedOption(back, 'indexlist'))?.text === 'keyword071', 'keyword071 kept');
                assert.equal(await back.$eval('#indexlist', l => l.scrollTop), scrolled);

                const found = await switchView(help, 'search');
                await found.focus('#searchinput');
                await keys.type('window');
                await keys.press('Enter');
                await until(async () => (await resultTitles(found)).length === 1, 'a result');
                await keys.press('ArrowDown');
                assert.ok(await found.evaluate(() => document.activeElement.id === 'founddocslist'));
                await keys.press('Enter');
                await help.waitForContent('source/topics/install/windows.htm');
                await done();
            });

            it('shows a topic opened from the index in the contents, also after Sync', async () => {
                await open();
                const index = await switchView(help, 'index');
                await index.fill('#indexinput', 'linux');
                await index.press('#indexinput', 'Enter');
                await help.waitForContent('source/topics/install/linux.htm');
                await switchView(help, 'contents');
                await until(async () => (await help.treeState('On Linux'))?.selected === 'true', 'On Linux selected');
                assert.equal((await help.treeState('Installing')).expanded, 'true');
                await help.frame('navbar').click('button[onclick="syncTopic()"]');
                await help.page.waitForTimeout(100);
                await help.waitForView('contents');
                await until(async () => (await help.treeState('On Linux'))?.selected === 'true', 'On Linux selected again');
                // the index view keeps the typed keyword
                const again = await switchView(help, 'index');
                await until(async () => (await again.inputValue('#indexinput')) === 'linux', 'the keyword kept');
                assert.equal((await selectedOption(again, 'indexlist')).text, 'linux');
                await done();
            });

            it('prints the topic through the content frame where it may', async () => {
                await open();
                await help.waitForContent('source/topics/welcome.htm');
                await help.frame('content').evaluate(() => { window.print = () => { document.body.dataset.printed = 'yes'; }; });
                await help.page.evaluate(() => { window.print = () => { document.body.dataset.printed = 'help'; }; });
                await help.frame('header').click('#btnprint');
                if (scheme === 'http') {
                    await until(async () => (await help.frame('content').getAttribute('body', 'data-printed')) === 'yes',
                        'the content frame printed');
                } else {
                    // from the disk the topic cannot be reached: the help's window prints instead
                    await until(async () => (await help.page.evaluate(() => document.body.dataset.printed)) === 'help',
                        'the help printed');
                }
                await done();
            });

            it('opens the "page" parameter\'s topic and refuses addresses that leave the help or run script', async () => {
                await open('?page=source/topics/install/windows.htm');
                await help.waitForContent('source/topics/install/windows.htm');
                await until(async () => (await help.treeState('On Windows')).selected === 'true', 'On Windows selected');
                await done();
                await open('?x=1&page=source%2Ftopics%2Freference.htm');
                await help.waitForContent('source/topics/reference.htm');
                await done();
                // dot segments that stay inside the help are followed
                await open('?page=source/topics/./install/%2E%2E/reference/options.htm');
                await help.waitForContent('source/topics/reference/options.htm');
                await done();
                const hostile = ['javascript:window.top.pwned=%22page%22', 'JaVaScRiPt%3Awindow.top.pwned%3D1',
                    'data:text/html,%3Cscript%3Etop.pwned=1%3C/script%3E', '%22%3E%3Cscript%3Ewindow.top.pwned%3D1%3C/script%3E',
                    "x'+(top.pwned=1)+'", '../../../../etc/passwd', '/etc/passwd', '//example.org/x', 'source/../../x.htm',
                    'vbscript:msgbox(1)', '%E0%A4%A',
                    // every spelling of a dot segment, decoded once, twice or by the browser
                    '%252E%252E/%252E%252E/%252E%252E/%252E%252E/%252E%252E/etc/passwd', '.%252E/.%252E/.%252E/.%252E/etc/passwd',
                    '%2E%2E/%2E%2E/%2E%2E/etc/passwd', '%2e%2e/%2e%2e/%2e%2e/etc/passwd', '.%2e/.%2e/.%2e/etc/passwd',
                    '%2e./%2e./%2e./etc/passwd', '%25252e%25252e/%25252e%25252e/etc/passwd', '..%5C..%5C..%5Cetc%5Cpasswd',
                    '..\\..\\..\\etc\\passwd', '%255C..%255C..%255Cetc', 'source/%252e%252E/%252E./%2e%2E/x.htm',
                    'source%252F..%252F..%252F..%252Fetc%252Fpasswd', 'source/x%253F/../../../etc/passwd',
                    '%2F%2Fexample.org/x', '%252F%252Fexample.org/x', 'source/%252E%252E%255C%252E%252E%255Cx.htm'];
                for (const value of hostile) {
                    await open('?page=' + value);
                    await help.waitForContent('source/topics/welcome.htm');
                    await done();
                }
            });

            it('names the topic shown in the address after every kind of navigation, and reopens it', async () => {
                await open();
                const main = help.frame('navmain');
                const shows = async topic => {
                    await help.waitForContent(topic);
                    await until(async () => (await help.addressPage()) === topic, `the address naming ${topic}`);
                };
                await main.locator('a.t0i', { hasText: 'Reference' }).click();
                await shows('source/topics/reference.htm');
                await help.frame('header').click('#btnnext');
                await shows('source/topics/reference/options.htm');
                const index = await switchView(help, 'index');
                await index.fill('#indexinput', 'linux');
                await index.press('#indexinput', 'Enter');
                await shows('source/topics/install/linux.htm');
                await switchView(help, 'search');
                await search(help, 'zebra');
                await help.frame('navmain').click('#founddocslist option:first-child');
                await shows('source/topics/hostile.htm');
                await help.page.evaluate(() => history.back());
                await shows('source/topics/install/linux.htm');
                await help.page.evaluate(() => history.back());
                await shows('source/topics/reference/options.htm');
                await help.page.evaluate(() => history.forward());
                await shows('source/topics/install/linux.htm');
                if (scheme === 'http') {
                    // a link inside a topic, where the help can read the topic's address
                    await switchView(help, 'search');
                    await search(help, 'penguin');
                    await help.frame('navmain').selectOption('#founddocslist', { label: 'Searching' });
                    await help.frame('navmain').press('#founddocslist', 'Enter');
                    await shows('source/topics/usage/search.htm');
                    await help.frame('content').click('a');
                    await shows('source/topics/welcome.htm');
                }
                const copied = help.page.url();
                await done();

                await open(new URL(copied).search);
                await help.waitForContent(new URL(copied).searchParams.get('page'));
                await done();
                // an address outside the help is still refused
                await open('?page=' + encodeURIComponent('%252E%252E/%252E%252E/etc/passwd'));
                await help.waitForContent('source/topics/welcome.htm');
                await done();
            });

            it('selects the topic shown in the contents after Back and Forward, without moving the focus', async () => {
                await open();
                const main = help.frame('navmain');
                await (await help.treeItem('Reference')).locator(':scope > table img.whjunction').click();
                await main.locator('a.t0i', { hasText: 'Options' }).click();
                await help.waitForContent('source/topics/reference/options.htm');
                await main.locator('a.t0i', { hasText: 'Files' }).click();
                await help.waitForContent('source/topics/reference/files.htm');
                await help.page.evaluate(() => history.back());
                await help.waitForContent('source/topics/reference/options.htm');
                await until(async () => (await help.selectedTreeItem()) === 'Options', 'Options selected after Back');
                await help.page.evaluate(() => history.forward());
                await help.waitForContent('source/topics/reference/files.htm');
                await until(async () => (await help.selectedTreeItem()) === 'Files', 'Files selected after Forward');
                if (scheme === 'http') {
                    // a topic reached by a link inside a topic is revealed in the contents; the focus stays in the topic
                    for (let k = 0; k < 4; k++) await help.frame('header').click('#btnprev');
                    await help.waitForContent('source/topics/usage/search.htm');
                    await help.frame('content').click('a');
                    await help.waitForContent('source/topics/welcome.htm');
                    await until(async () => (await help.selectedTreeItem()) === 'Welcome', 'Welcome selected');
                    assert.equal(await help.frame('navmain').evaluate(() => document.hasFocus()), false);
                    await help.page.evaluate(() => history.back());
                    await help.waitForContent('source/topics/usage/search.htm');
                    await until(async () => (await help.selectedTreeItem()) === 'Searching', 'Searching selected after Back');
                    assert.equal((await help.treeState('Using the help')).expanded, 'true');
                }
                // the queries of the views come back with the step
                const index = await switchView(help, 'index');
                await index.fill('#indexinput', 'zebra');
                await index.press('#indexinput', 'Enter');
                await help.waitForContent('source/topics/hostile.htm');
                await switchView(help, 'search');
                await search(help, 'kernel');
                await help.frame('navmain').click('#founddocslist option:first-child');
                await help.waitForContent('source/topics/install/linux.htm');
                await help.page.evaluate(() => history.back());
                await help.waitForContent('source/topics/hostile.htm');
                const again = await switchView(help, 'index');
                await until(async () => (await again.inputValue('#indexinput')) === 'zebra', 'the index query kept');
                await done();
            });

            it('collapses the navigation behind the menu button in a narrow window', async () => {
                const page = await session.browser.context.newPage();
                await page.setViewportSize({ width: 400, height: 700 });
                help = new HelpWindow(page, base);
                await page.goto(base + 'index.html');
                await help.waitForView('contents');
                await help.waitForContent('source/topics/welcome.htm');
                const header = help.frame('header');
                const contentWidth = () => page.$eval('frame[name=content]', f => f.getBoundingClientRect().width);
                await until(async () => await contentWidth() > 380, 'the topic over the whole width');
                assert.ok(await header.isVisible('#btnmenu'));
                assert.equal(await header.getAttribute('#btnmenu', 'aria-expanded'), 'false');
                await help.screenshot(`${template}-${scheme}-narrow`);
                // the keyboard reaches the menu button first
                await header.focus('#btncontents');
                await page.keyboard.press('Shift+Tab');
                assert.equal(await header.evaluate(() => document.activeElement.id), 'btnmenu');
                await page.keyboard.press('Enter');
                await until(async () => (await header.getAttribute('#btnmenu', 'aria-expanded')) === 'true', 'the menu open');
                await until(async () => await page.$eval('frame[name=toc]', f => f.getBoundingClientRect().width) > 380,
                    'the navigation over the whole width');
                await help.screenshot(`${template}-${scheme}-narrow-open`);
                await help.frame('navmain').locator('a.t0i', { hasText: 'Reference' }).click();
                await help.waitForContent('source/topics/reference.htm');
                await until(async () => await contentWidth() > 380, 'the navigation collapsed again');
                assert.equal(await header.getAttribute('#btnmenu', 'aria-expanded'), 'false');
                // a wide window brings back the pane beside the topic
                await page.setViewportSize({ width: 1024, height: 640 });
                await until(async () => (await page.getAttribute('#whPfset', 'cols')) === '250,*', 'the pane beside the topic');
                assert.equal(await header.isVisible('#btnmenu'), false);
                await done();
            });

            it('selects the first of two contents items of a topic that the index opens, and the clicked one', async () => {
                await open();
                const main = help.frame('navmain');
                await (await help.treeItem('Reference')).locator(':scope > table img.whjunction').click();
                await main.locator('a.t0i', { hasText: 'Welcome again' }).click();
                await until(async () => (await help.selectedTreeItem()) === 'Welcome again', 'the clicked item selected');
                await main.locator('a.t0i', { hasText: 'Options' }).click();
                await help.waitForContent('source/topics/reference/options.htm');
                const index = await switchView(help, 'index');
                await index.fill('#indexinput', 'apple');
                await index.press('#indexinput', 'Enter');
                await help.waitForContent('source/topics/welcome.htm');
                await switchView(help, 'contents');
                await until(async () => (await help.selectedTreeItem()) === 'Welcome', 'the first item selected');
                await done();
            });

            it('shows hostile names and titles as text', async () => {
                await open();
                assert.equal(await help.page.title(), hostileTitle);
                const header = help.frame('header');
                assert.equal((await header.textContent('.whtitle')).trim(), hostileTitle);
                assert.equal(await header.$$eval('script', s => s.filter(e => !e.src).length), 1);
                const main = help.frame('navmain');
                const link = main.locator('a.t0i', { hasText: "Tags & 'quotes'" });
                assert.equal((await link.textContent()).trim(), hostileName);
                assert.equal(await link.locator('img').count(), 1, 'only the node icon');
                assert.equal(await main.evaluate(() => gHelpTitle), hostileTitle);
                await link.click();
                await help.waitForContent('source/topics/hostile.htm');
                await done();
            });
        });
    }
}

describe('contents of any depth', () => {
    const depth = 300;
    let folder;
    before(() => {
        folder = path.join(work, 'deep');
        execFileSync(lumoraExecutable(), ['webhelp', writeDeepProject(path.join(work, 'deep-project'), depth), '--out', folder,
            '--quiet'], { stdio: ['ignore', 'inherit', 'inherit'] });
    });

    it(`shows all ${depth} levels and reveals the deepest topic`, async () => {
        const help = await HelpWindow.open(session.browser.context, pathToFileURL(folder).href + '/', '?page=source/deep.htm');
        await help.waitForContent('source/deep.htm');
        const main = help.frame('navmain');
        const deepest = await until(() => main.evaluate(() => {
            const item = document.querySelector('[role=treeitem][aria-selected=true]');
            return item && { level: item.getAttribute('aria-level'), name: item.textContent.trim(),
                shown: item.getBoundingClientRect().height > 0, lines: item.querySelectorAll('.whline').length };
        }), 'the deepest item selected');
        assert.deepEqual(deepest, { level: String(depth), name: `Level ${depth}`, shown: true, lines: 48 });
        assert.equal(await main.evaluate(() => contree.nodes.length), depth + 2);
        assert.equal(await help.page.evaluate(() => ContentFiles.length), depth + 2);
        assert.deepEqual(help.errors, []);
        await help.close();
    });

    it('says so when the browser cannot read a contents nested deeper than its parser goes', async () => {
        const copy = path.join(work, 'too-deep');
        fs.cpSync(folder, copy, { recursive: true });
        const levels = 20000;
        fs.writeFileSync(path.join(copy, 'whfiles', 'contentsdata.js'), 'var ContentItems = [' +
            '["Level", null, "1",'.repeat(levels) + '["Deep", "source/deep.htm", "11"]' + ']'.repeat(levels) + '];\n');
        const help = new HelpWindow(await session.browser.context.newPage(), pathToFileURL(copy).href + '/');
        await help.page.goto(help.base + 'index.html');
        const main = await until(async () => {
            const frame = help.frame('navmain');
            return frame && frame.url().endsWith('whcontents.html') && await frame.$('.whnote') ? frame : null;
        }, 'the note');
        assert.match(await main.textContent('#whtree'), /could not read the contents/);
        await help.close();
    });

    it('opens nothing for an item whose address was refused, by click or Enter', async () => {
        const help = await HelpWindow.open(session.browser.context, pathToFileURL(folder).href + '/');
        await help.waitForContent('source/start.htm');
        const main = help.frame('navmain');
        const refused = main.locator('a.t0i', { hasText: 'Refused' });
        assert.equal(await refused.getAttribute('href'), null);
        await refused.click();
        await help.page.keyboard.press('Enter');
        await help.page.keyboard.press(' ');
        await help.page.waitForTimeout(300);
        assert.equal(help.contentPath(), 'source/start.htm');
        assert.equal(await help.page.evaluate(() => window.pwned), undefined);
        // Next passes over it as over a book without a topic
        await help.frame('header').click('#btnnext');
        await help.waitForContent('source/deep.htm');
        assert.deepEqual(help.errors, []);
        await help.close();
    });
});

describe('a WebHelp without its data files', () => {
    it('shows empty views without a script error', async () => {
        const built = path.join(work, 'webhelp-default');
        const folder = path.join(work, 'no-data');
        fs.cpSync(fs.existsSync(built) ? built : buildWebHelp(work, 'default'), folder, { recursive: true });
        for (const file of ['contentsdata.js', 'indexdata.js', 'searchdata.js']) fs.rmSync(path.join(folder, 'whfiles', file));
        const page = await session.browser.context.newPage();
        const help = new HelpWindow(page, pathToFileURL(folder).href + '/');
        await page.goto(help.base + 'index.html');
        await until(async () => help.frame('navmain')?.url().endsWith('whcontents.html') &&
            await help.frame('navmain').$('#whtree') !== null, 'the empty tree');
        assert.equal(await help.frame('navmain').$$eval('[role=treeitem]', items => items.length), 0);
        const index = await switchView(help, 'index');
        await index.fill('#indexinput', 'a');
        await switchView(help, 'search');
        assert.equal((await search(help, 'anything')).status, 'No matches found!');
        await help.frame('header').click('#btnnext');
        await page.waitForTimeout(200);
        assert.deepEqual(help.errors, []);
        assert.deepEqual(help.dialogs, []);
        await help.close();
    });
});

// Text that must stand out from what lies behind it, per view.
const contrastChecks = {
    header: { title: '.whtitle', 'selected tab': '#btncontents', tab: '#btnindex' },
    contents: { item: 'a.t0i:not(.whselected)', 'selected item': 'a.t0i.whselected' },
    index: { label: 'label', keyword: '.whoption[aria-selected=false]', 'selected keyword': '.whoption[aria-selected=true]',
        field: '#indexinput', button: 'button[type=submit]' },
    search: { label: 'label', hint: '.whhint', status: '#searchstatus', 'found topic': '#founddocslist option', field: '#searchinput' },
};

async function contrastFailures(help, view, prefix) {
    const frame = view === 'header' ? help.frame('header') : help.frame('navmain');
    const colours = await textColours(frame, contrastChecks[view]);
    const failures = [];
    for (const [name, { fg, bg }] of Object.entries(colours)) {
        const ratio = contrastRatio(fg, bg);
        if (ratio < 4.5) failures.push(`${prefix} ${view} ${name}: ${ratio.toFixed(2)} (${fg.map(Math.round)} on ${bg.map(Math.round)})`);
    }
    assert.deepEqual(Object.keys(colours).sort(), Object.keys(contrastChecks[view]).sort(), `${prefix} ${view}: every element found`);
    return failures;
}

function luminanceOf([r, g, b]) {
    return contrastRatio([r, g, b], [0, 0, 0]);
}

describe('every template', () => {
    for (const template of ['general', 'default', 'xpblue', 'xpgreen', 'xpsilver']) {
        it(`${template}: text and selection stand out (WCAG AA) in the light and the dark scheme`, async () => {
            let folder = path.join(work, 'webhelp-' + template);
            if (!fs.existsSync(path.join(folder, 'index.html'))) folder = buildWebHelp(work, template);
            const failures = [];
            for (const colorScheme of ['light', 'dark']) {
                const page = await session.browser.context.newPage();
                await page.emulateMedia({ colorScheme });
                const help = new HelpWindow(page, pathToFileURL(folder).href + '/');
                await page.goto(help.base + 'index.html');
                await help.waitForView('contents');
                await until(async () => (await help.selectedTreeItem()) === 'Welcome', 'the start page selected');
                const pane = await textColours(help.frame('navmain'), { pane: 'body' });
                const header = await textColours(help.frame('header'), { header: 'body' });
                if (colorScheme === 'dark') {
                    assert.ok(luminanceOf(pane.pane.bg) < 2, `the navigation pane is dark (${pane.pane.bg})`);
                    assert.ok(luminanceOf(header.header.bg) < 3, `the header is dark (${header.header.bg})`);
                } else {
                    assert.ok(luminanceOf(pane.pane.bg) > 10, `the navigation pane is light (${pane.pane.bg})`);
                }
                failures.push(...await contrastFailures(help, 'header', colorScheme));
                failures.push(...await contrastFailures(help, 'contents', colorScheme));
                await help.screenshot(`all-${template}-${colorScheme}-contents`);
                const index = await switchView(help, 'index');
                await index.fill('#indexinput', 'keyword1');
                failures.push(...await contrastFailures(help, 'index', colorScheme));
                await index.focus('#indexlist');
                const focused = await textColours(index, { 'focused keyword': '.whoption[aria-selected=true]' });
                const ratio = contrastRatio(focused['focused keyword'].fg, focused['focused keyword'].bg);
                if (ratio < 4.5) failures.push(`${colorScheme} index focused keyword: ${ratio.toFixed(2)}`);
                await help.screenshot(`all-${template}-${colorScheme}-index`);
                await switchView(help, 'search');
                await search(help, 'penguin OR window');
                failures.push(...await contrastFailures(help, 'search', colorScheme));
                await help.screenshot(`all-${template}-${colorScheme}-search`);
                // narrow, the navigation shown over the topic
                await page.setViewportSize({ width: 400, height: 700 });
                await until(async () => (await page.getAttribute('#whPfset', 'cols')) === '0,*', 'the navigation collapsed');
                await help.screenshot(`all-${template}-${colorScheme}-narrow`);
                await help.frame('header').click('#btnmenu');
                await until(async () => (await page.getAttribute('#whPfset', 'cols')) === '*,0', 'the navigation shown');
                await help.screenshot(`all-${template}-${colorScheme}-narrow-open`);
                assert.deepEqual(help.errors, []);
                await help.close();
            }
            assert.deepEqual(failures, []);
        });


        it(`${template}: each view loads without script errors`, async () => {
            let folder = path.join(work, 'webhelp-' + template);
            if (!fs.existsSync(path.join(folder, 'index.html'))) folder = buildWebHelp(work, template);
            const help = await HelpWindow.open(session.browser.context, pathToFileURL(folder).href + '/');
            await (await help.treeItem('Installing')).locator(':scope > table img.whjunction').click();
            await help.screenshot(`all-${template}-contents`);
            const index = await switchView(help, 'index');
            await index.fill('#indexinput', 'keyword1');
            await help.screenshot(`all-${template}-index`);
            await switchView(help, 'search');
            await search(help, 'penguin OR window');
            await help.screenshot(`all-${template}-search`);
            assert.deepEqual(help.errors, []);
            assert.deepEqual(help.dialogs, []);
            await help.close();
        });
    }
});
