// A small help project written for the browser tests and converted with
// `lumora webhelp`: books with and without topics, a topic in the contents
// twice, more than a hundred index
// keywords, a cross reference, words to search for, and hostile names.

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repository = path.resolve(here, '..', '..', '..');

export const hostileTitle = 'Fixture </title><script>window.top.pwned = "title"</script> Help';
export const hostileName = '<img src=x onerror="window.top.pwned = \'tree\'"> Tags & "quotes"';
export const hostileTopicTitle = '<b onmouseover="pwned = 1">Hostile</b> & topic';

// name, file (or null), children
export const contents = [
    ['Welcome', 'topics/welcome.htm'],
    ['Installing', 'topics/install.htm', [
        ['On Linux', 'topics/install/linux.htm'],
        ['On Windows', 'topics/install/windows.htm'],
    ]],
    ['Using the help', null, [
        ['Searching', 'topics/usage/search.htm'],
        ['The index', 'topics/usage/index.htm'],
    ]],
    ['Reference', 'topics/reference.htm', [
        ['Options', 'topics/reference/options.htm'],
        ['Files', 'topics/reference/files.htm'],
        ['Welcome again', 'topics/welcome.htm'],
    ]],
    [hostileName, 'topics/hostile.htm'],
];

// The topics in contents order, as the runtime's ContentFiles lists them (null for a book without one).
export function contentsOrder() {
    const list = [];
    const walk = items => {
        for (const [, file, children] of items) {
            list.push(file ? 'source/' + file : null);
            if (children) walk(children);
        }
    };
    walk(contents);
    return list;
}

const topics = {
    'topics/welcome.htm': ['Welcome', 'Welcome to the fixture help. An apple a day keeps the bugs away.'],
    'topics/install.htm': ['Installing', 'How to install the product on every system.'],
    'topics/install/linux.htm': ['On Linux', 'The penguin installs the kernel module. Penguin users read on.'],
    'topics/install/windows.htm': ['On Windows', 'Open a window and run the installer.'],
    'topics/usage/search.htm': ['Searching', 'Type words; the penguin finds them. See <a href="../welcome.htm">welcome</a>.'],
    'topics/usage/index.htm': ['The index', 'Keywords lead to topics.'],
    'topics/reference.htm': ['Reference', 'Everything in detail.'],
    'topics/reference/options.htm': ['Options', 'Every option of the command line.'],
    'topics/reference/files.htm': ['Files', 'The files that a build writes.'],
    'topics/hostile.htm': [hostileTopicTitle, 'A page whose names hold markup. Zebra.'],
};

function escapeHtml(text) {
    return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}

function sitemapItem(name, local, extra = '') {
    const localParam = local ? `<param name="Local" value="${escapeHtml(local).replace(/\//g, '\\')}">` : '';
    return `<LI> <OBJECT type="text/sitemap"><param name="Name" value="${escapeHtml(name)}">${localParam}${extra}</OBJECT>\n`;
}

function contentsFile() {
    const list = items => '<UL>\n' + items.map(([name, file, children]) =>
        sitemapItem(name, file) + (children ? list(children) : '')).join('') + '</UL>\n';
    return `<HTML><HEAD></HEAD><BODY>\n<OBJECT type="text/site properties"><param name="ImageType" value="Folder"></OBJECT>\n${list(contents)}</BODY></HTML>\n`;
}

// Sorted keywords: "apple", "keyword000".."keyword149", "linux" (with a sub-entry),
// "see linux" (a cross reference to "linux"), "zebra".
export const indexKeywords = (() => {
    const entries = [['apple', 'topics/welcome.htm']];
    for (let i = 0; i < 150; i++) {
        const n = String(i).padStart(3, '0');
        entries.push([`keyword${n}`, i % 2 ? 'topics/reference/options.htm' : 'topics/reference/files.htm']);
    }
    entries.push(['linux', 'topics/install/linux.htm']);
    entries.push(['see linux', '@@@linux']);
    entries.push(['zebra', 'topics/hostile.htm']);
    return entries;
})();

function indexFile() {
    const items = indexKeywords.map(([name, local]) => sitemapItem(name, local)).join('');
    return `<HTML><HEAD></HEAD><BODY>\n<UL>\n${items}</UL>\n</BODY></HTML>\n`;
}

function topicPage(title, body) {
    return `<!DOCTYPE html>\n<html><head><meta charset="utf-8"><title>${escapeHtml(title)}</title></head>\n` +
        `<body><h1>${escapeHtml(title)}</h1>\n<p>${body}</p>\n</body></html>\n`;
}

export function writeProject(folder) {
    fs.mkdirSync(folder, { recursive: true });
    for (const [file, [title, body]] of Object.entries(topics)) {
        const target = path.join(folder, file);
        fs.mkdirSync(path.dirname(target), { recursive: true });
        fs.writeFileSync(target, topicPage(title, body));
    }
    fs.writeFileSync(path.join(folder, 'help.hhc'), contentsFile());
    fs.writeFileSync(path.join(folder, 'help.hhk'), indexFile());
    const files = Object.keys(topics).map(f => f.replace(/\//g, '\\')).join('\r\n');
    fs.writeFileSync(path.join(folder, 'help.hhp'),
        '[OPTIONS]\r\nCompatibility=1.1 or later\r\nCompiled file=help.chm\r\nContents file=help.hhc\r\n' +
        'Index file=help.hhk\r\nDefault topic=topics\\welcome.htm\r\nLanguage=0x409 English (United States)\r\n' +
        'Title=Fixture Help\r\n\r\n[FILES]\r\n' + files + '\r\n');
    return path.join(folder, 'help.hhp');
}

// A project whose contents are a start page, an item whose address would run
// script, and one chain of depth books above one topic.
export function writeDeepProject(folder, depth) {
    fs.mkdirSync(folder, { recursive: true });
    fs.writeFileSync(path.join(folder, 'deep.htm'), topicPage('Deep', 'The deepest topic.'));
    fs.writeFileSync(path.join(folder, 'start.htm'), topicPage('Start', 'The start page.'));
    let chain = '';
    for (let n = 1; n <= depth; n++) chain += sitemapItem(`Level ${n}`, n === depth ? 'deep.htm' : null) + '<UL>\n';
    chain += '</UL>\n'.repeat(depth);
    fs.writeFileSync(path.join(folder, 'deep.hhc'), '<HTML><BODY>\n<UL>\n' +
        sitemapItem('Start', 'start.htm') + sitemapItem('Refused', 'javascript:window.top.pwned=1') + chain + '</UL>\n</BODY></HTML>\n');
    fs.writeFileSync(path.join(folder, 'deep.hhp'), '[OPTIONS]\r\nContents file=deep.hhc\r\nDefault topic=start.htm\r\n' +
        'Title=Deep\r\n\r\n[FILES]\r\nstart.htm\r\ndeep.htm\r\n');
    return path.join(folder, 'deep.hhp');
}

export function lumoraExecutable() {
    const candidates = [process.env.LUMORA, path.join(repository, 'build', 'asan', 'bin', 'lumora'),
        path.join(repository, 'build', 'release', 'bin', 'lumora')].filter(Boolean);
    const found = candidates.find(p => fs.existsSync(p));
    if (!found) throw new Error('lumora not found: build it or set LUMORA (tried ' + candidates.join(', ') + ')');
    return found;
}

// Converts the fixture project with the given template; returns the WebHelp folder.
export function buildWebHelp(workFolder, template, extraArgs = []) {
    const project = writeProject(path.join(workFolder, 'project'));
    const out = path.join(workFolder, 'webhelp-' + template);
    execFileSync(lumoraExecutable(), ['webhelp', project, '--out', out, '--template', template, '--quiet',
        '--title', hostileTitle, '--home-url', 'https://example.org/', ...extraArgs], { stdio: ['ignore', 'inherit', 'inherit'] });
    return out;
}
