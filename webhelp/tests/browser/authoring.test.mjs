// `lumora webhelp` straight from a Word document and from a type library,
// clicked through from the disk: the contents list every topic (every type of
// the library), each contents node opens its topic, and the search finds the
// document's words and the library's type names.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { describe, it } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { lumoraExecutable, repository } from './fixture.mjs';
import { browserSession, HelpWindow, until } from './harness.mjs';

const samples = process.env.LUMORA_SAMPLES || path.join(os.homedir(), '.cache', 'lumora-samples');
const mshtml = path.join(samples, 'libwine/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/mshtml.tlb');
const session = browserSession('lumora-webhelp-authoring-');

// Every contents node clicked (at most `limit`, spread over the tree) opens its own topic.
async function clickContents(help, limit = Infinity) {
    const main = help.frame('navmain');
    const nodes = await main.evaluate(() => contree.nodes.map(n => n.path));
    const step = Math.max(1, Math.ceil(nodes.length / limit));
    const failures = [];
    for (let n = 0; n < nodes.length; n += step) {
        if (!nodes[n]) continue;
        await main.evaluate(k => contree.reveal(k), n);
        await main.click('#i_txt' + n);
        const wanted = new URL(nodes[n], help.base).href.replace(/#.*$/, '');
        try {
            await until(() => help.frame('content').url().replace(/#.*$/, '') === wanted, nodes[n], 5000);
            if (!fs.existsSync(fileURLToPath(wanted))) failures.push(`${nodes[n]}: no such file`);
        } catch {
            failures.push(`${nodes[n]}: content shows ${help.frame('content').url()}`);
        }
    }
    assert.deepEqual(failures, []);
    return nodes;
}

async function search(help, query) {
    await help.frame('header').click('#btnsearch');
    const view = await help.waitForView('search');
    await view.fill('#searchinput', query);
    await view.press('#searchinput', 'Enter');
    // The frameset answers the query: the results come once the status line says so.
    await until(async () => await view.textContent('#searchstatus'), `the search for ${query}`);
    return view.$$eval('#founddocslist option', options => options.map(o => o.textContent));
}

function build(input, name, args = []) {
    const out = path.join(session.work, name);
    execFileSync(lumoraExecutable(), ['webhelp', input, '--out', out, '--quiet', ...args], { stdio: ['ignore', 'inherit', 'inherit'] });
    return pathToFileURL(out).href + '/';
}

describe('WebHelp from a Word document or a type library', () => {
    it('a Word document without numbered headings: a topic per heading, its words found', async () => {
        const docx = path.join(session.work, 'Guide.docx');
        fs.copyFileSync(path.join(repository, 'testdata', 'word', 'unnumbered.docx'), docx);
        const base = build(docx, 'guide', ['--level', '2']);
        const help = await HelpWindow.open(session.browser.context, base);
        const names = await help.frame('navmain').evaluate(() => contree.nodes.map(n => n.name));
        assert.deepEqual(names, ['Guide', 'Getting started', 'Install and set up', 'Getting started', '\u6982\u8981']);
        await clickContents(help);
        assert.ok((await search(help, 'Install')).length >= 1, 'a topic found');
        await help.screenshot('authoring-word-search');
        assert.deepEqual(help.errors, []);
        await help.close();
        assert.ok(!fs.readdirSync(os.tmpdir()).some(f => f.startsWith('lumora-project-') &&
            fs.existsSync(path.join(os.tmpdir(), f, 'Guide.hhp'))), 'the scratch project is removed');
    });

    it('mshtml.tlb: every type in the contents, IHTMLWindow2 found', { skip: !fs.existsSync(mshtml) && `${mshtml} is missing (scripts/fetch-samples.sh)` }, async () => {
        const kept = path.join(session.work, 'mshtml-project');
        const base = build(mshtml, 'mshtml', ['--keep-project', kept]);
        const help = await HelpWindow.open(session.browser.context, base);
        const nodes = await help.frame('navmain').evaluate(() => contree.nodes.map(n => n.name));
        assert.ok(nodes.includes('IHTMLWindow2'), 'IHTMLWindow2 in the contents');
        assert.ok(['Enums', 'Structs', 'Interfaces', 'Dispinterfaces', 'CoClasses'].every(g => nodes.includes(g)), nodes.slice(0, 8).join());
        assert.ok(fs.existsSync(path.join(kept, 'mshtml.hhp')), 'the project is kept');
        await clickContents(help, 120);
        const found = await search(help, 'IHTMLWindow2');
        assert.ok(found.some(t => /IHTMLWindow2/.test(t)), found.slice(0, 5).join(' | '));
        await help.screenshot('authoring-typelib-search');
        assert.deepEqual(help.errors, []);
        await help.close();
    });
});
