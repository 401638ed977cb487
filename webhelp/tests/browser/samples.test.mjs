// Real compiled help files that Debian ships (scripts/fetch-samples.sh puts
// them in LUMORA_SAMPLES), converted with `lumora webhelp` and clicked
// through from the disk: contents nodes open their topics, and the index and
// search views work, without a script error. Skips when a sample is missing.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { describe, it } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { lumoraExecutable } from './fixture.mjs';
import { browserSession, HelpWindow, until } from './harness.mjs';

const samples = process.env.LUMORA_SAMPLES || path.join(os.homedir(), '.cache', 'lumora-samples');
const files = [
    // file, how many contents nodes to click at most (spread over the tree), a search
    ['clamav-testfiles/usr/share/clamav-testfiles/clam.chm', Infinity, 'clam'],
    ['lazarus-doc-2.2/usr/share/doc/lazarus/2.2.6/lcl.chm', 150, 'button OR caption'],
];

const session = browserSession('lumora-webhelp-samples-');

describe('real compiled help', () => {
    for (const [relative, limit, query] of files) {
        const chm = path.join(samples, relative);
        const name = path.basename(chm, '.chm');
        it(`${name}: every contents node clicked opens its topic`, { skip: !fs.existsSync(chm) && `${chm} is missing (scripts/fetch-samples.sh)` }, async () => {
            const out = path.join(session.work, name);
            execFileSync(lumoraExecutable(), ['webhelp', chm, '--out', out, '--quiet'], { stdio: ['ignore', 'inherit', 'inherit'] });
            const base = pathToFileURL(out).href + '/';
            const help = await HelpWindow.open(session.browser.context, base);
            const main = help.frame('navmain');
            const nodes = await main.evaluate(() => contree.nodes.map(n => n.path));
            assert.ok(nodes.length > 0, 'the tree has nodes');
            const step = Math.max(1, Math.ceil(nodes.length / limit));
            const failures = [];
            let clicked = 0;
            for (let n = 0; n < nodes.length; n += step) {
                if (!nodes[n] || /^[a-z][a-z0-9+.-]*:/i.test(nodes[n])) continue;
                await main.evaluate(k => contree.reveal(k), n);
                await main.click('#i_txt' + n);
                const wanted = new URL(nodes[n], base).href.replace(/#.*$/, '');
                try {
                    await until(() => help.frame('content').url().replace(/#.*$/, '') === wanted, nodes[n], 5000);
                    if (!fs.existsSync(fileURLToPath(wanted))) failures.push(`${nodes[n]}: no such file`);
                } catch {
                    failures.push(`${nodes[n]}: content shows ${help.frame('content').url()}`);
                }
                clicked++;
            }
            assert.deepEqual(failures, [], `${failures.length} of ${clicked} nodes`);

            await help.frame('header').click('#btnindex');
            const index = await help.waitForView('index');
            const first = await index.evaluate(() => IndexItems.length ? IndexItems[0][0] : '');
            if (first.trim()) {
                await index.fill('#indexinput', first.trim().slice(0, 3));
                assert.ok(await index.$('#indexlist [role=option][aria-selected=true]'), 'a keyword is selected');
            }
            await help.frame('header').click('#btnsearch');
            const search = await help.waitForView('search');
            await search.fill('#searchinput', query);
            await search.press('#searchinput', 'Enter');
            await until(() => search.textContent('#searchstatus'), 'the search');
            const found = await search.$eval('#founddocslist', s => s.options.length);
            assert.match(await search.textContent('#searchstatus'), found ? /topics? found/ : /^No matches found!$/);
            if (found) {
                await search.click('#founddocslist option:first-child');
                await until(() => help.frame('content').url().startsWith(base + 'source/'), 'a found topic');
            }
            await help.screenshot(`sample-${name}-search`);
            assert.deepEqual(help.errors, []);
            assert.deepEqual(help.dialogs, []);
            await help.close();
        });
    }
});
