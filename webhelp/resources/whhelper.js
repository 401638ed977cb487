/* WebHelp runtime: frames, messages and navigation shared by every page.
 *
 * The help is a frameset: index.html (the hub) holds the frames "header",
 * "toc" and "content"; the toc frame holds a bar and the view's main page.
 * Opened from the disk, every file is an origin of its own, so no frame may
 * read another's document. The frames therefore keep their shared state in
 * the hub and talk to it with postMessage; they navigate each other by frame
 * name, which every origin may do. Over HTTP the same code path runs.
 */

/* Data files that the page loaded, by file name: one that loaded but left
 * its variable undefined could not be run (a contents nested deeper than the
 * browser's parser goes, a damaged file). */
var whLoadedData = {};

document.addEventListener('load', function (event) {
    var target = event.target;
    if (!target || target.tagName !== 'SCRIPT') return;
    var match = /(\w+data\.js)$/.exec(String(target.src || '').replace(/[?#].*$/, ''));
    if (match) whLoadedData[match[1]] = true;
}, true);

/* The topmost frame whose name this script may read. */
var webhelptop = whFindReadableTop();

function whFindReadableTop() {
    var w = window;
    try {
        while (w.parent && w.parent !== w) {
            if (typeof w.parent.name !== 'string') break;
            w = w.parent;
        }
    } catch (e) {
        /* a parent of another origin ends the climb */
    }
    return w;
}

function getElement(id) {
    if (document.getElementById) return document.getElementById(id);
    return document.all ? document.all[id] : null;
}

/* The frame of that name (ignoring case), depth first below start. */
function FindFrame(start, name) {
    var wanted = String(name).toLowerCase();
    function search(w, depth) {
        if (depth > 8) return null;
        var count = 0;
        try { count = w.frames.length; } catch (e) { return null; }
        for (var i = 0; i < count; i++) {
            var child = null;
            try { child = w.frames[i]; } catch (e) { child = null; }
            if (!child) continue;
            var childName = null;
            try { childName = child.name; } catch (e) { childName = null; }
            if (childName !== null && String(childName).toLowerCase() === wanted) return child;
            if (childName === null) {
                /* another origin: its name cannot be read, but its parent may look it up by name */
                try {
                    if (w[name] === child || w[wanted] === child) return child;
                } catch (e) { /* not reachable */ }
            }
            var found = search(child, depth + 1);
            if (found) return found;
        }
        return null;
    }
    try {
        var direct = start[name];
        if (direct && direct.window === direct && direct !== start) return direct;
    } catch (e) { /* look through the frames instead */ }
    return search(start, 0);
}

/* Addresses that would run script in the frame they open in. */
function whIsScriptUrl(url) {
    return /^[\s\u0000-\u001f]*(javascript|vbscript|data|blob)\s*:/i.test(String(url));
}

/* The address of a topic path: a drive path ("C:/help/a.htm") or a network
 * path ("//server/share/a.htm") of the contents names a file; anything else
 * stands as it is. */
function whAddressOf(path) {
    var text = String(path);
    if (/^[A-Za-z]:[\/\\]/.test(text)) return 'file:///' + text.replace(/\\/g, '/');
    if (/^(\/\/|\\\\)[^\/\\]/.test(text)) return 'file:' + text.replace(/\\/g, '/');
    return text;
}

/* Navigates the named frame in place of its page, so that the browser's
 * history holds topics, not the help's own pages; false when there is no
 * such frame. */
function whOpenInFrame(url, frameName) {
    url = whAddressOf(url);
    if (whIsScriptUrl(url)) return false;
    var target = FindFrame(whHubWindow(), frameName);
    if (!target) return false;
    try {
        target.location.replace(url);
        return true;
    } catch (e) {
        return false;
    }
}

/* Opens a topic in the content frame through the hub, which makes it the
 * current page, a step of the browser's history and the address's "page".
 * pagenum, when given, is the contents node that chose it. */
function whOpenTopic(url, pageid, pagenum) {
    var message = { url: String(url), pageid: String(pageid) };
    if (typeof pagenum === 'number') message.pagenum = pagenum;
    whSend('open', message);
}

/* ---- messages between the frames and the hub ---- */

var whState = null;
var whStateListeners = [];
var whHub = null;

/* The hub once it has answered, else the top window. */
function whHubWindow() {
    if (whIsHub()) return window;
    return whHub || window.top;
}

/* This window's ancestors, nearest first. */
function whAncestors() {
    var list = [];
    var w = window;
    try {
        while (w.parent && w.parent !== w && list.length < 8) {
            w = w.parent;
            list.push(w);
        }
    } catch (e) { /* stop at what cannot be reached */ }
    return list;
}

function whTargetOrigin() {
    var origin = '';
    try { origin = window.location.origin; } catch (e) { origin = ''; }
    return (!origin || origin === 'null' || window.location.protocol === 'file:') ? '*' : origin;
}

function whAcceptOrigin(origin) {
    if (window.location.protocol === 'file:') return origin === 'null' || origin === 'file://';
    return origin === window.location.origin;
}

function whIsHub() {
    return window.whtopframe === window;
}

/* Sends a command to the hub (or runs it at once in the hub itself). */
function whSend(cmd, data) {
    var message = { whmsg: 1, cmd: cmd };
    if (data) for (var key in data) if (Object.prototype.hasOwnProperty.call(data, key)) message[key] = data[key];
    if (whIsHub()) {
        whHubHandle(message, window);
        return;
    }
    var targets = whHub ? [whHub] : whAncestors();
    for (var i = 0; i < targets.length; i++) {
        try { targets[i].postMessage(message, whTargetOrigin()); } catch (e) { /* not a window of ours */ }
    }
}

/* Registers fn(state) for every state the hub announces. */
function whOnState(fn) {
    whStateListeners.push(fn);
    if (whState) fn(whState);
}

function whDeliverState(state) {
    whState = state;
    for (var i = 0; i < whStateListeners.length; i++) {
        try { whStateListeners[i](state); } catch (e) { /* one listener's fault stays its own */ }
    }
}

/* Stores values in the hub's state: pageid, pagenum, indexquery, indexsel, indextop, searchquery, view. */
function whSetState(values) {
    whSend('set', values);
}

window.addEventListener('message', function (event) {
    var data = event.data;
    if (!data || typeof data !== 'object' || data.whmsg !== 1) return;
    if (!whAcceptOrigin(event.origin)) return;
    if (whIsHub()) {
        if (whHubIsOwnFrame(event.source)) whHubHandle(data, event.source);
        return;
    }
    if (whHub ? event.source !== whHub : whAncestors().indexOf(event.source) < 0) return;
    if (data.cmd === 'reply') {
        whDeliverReply(data);
        return;
    }
    if (data.cmd !== 'state' || !data.state || typeof data.state !== 'object') return;
    whHub = event.source;
    whDeliverState(data.state);
});

/* ---- questions to the hub, answered by a reply ---- */

var whReplyHandlers = {};
var whLastQuestion = 0;

/* Sends a command whose answer the hub sends back; reply(answer) runs once. */
function whAsk(cmd, data, reply) {
    var id = ++whLastQuestion;
    whReplyHandlers[id] = reply;
    var message = { id: id };
    for (var key in data) if (Object.prototype.hasOwnProperty.call(data, key)) message[key] = data[key];
    whSend(cmd, message);
    return id;
}

function whDeliverReply(data) {
    var reply = whReplyHandlers[data.id];
    if (!reply) return;
    delete whReplyHandlers[data.id];
    reply(data);
}

/* Loads scripts into this page in their order, once each; done() runs when all have
 * loaded or failed. */
var whScriptsLoaded = {};

function whLoadScripts(sources, done) {
    var waiting = 0;
    function settled() {
        if (--waiting === 0) done();
    }
    waiting++;
    for (var i = 0; i < sources.length; i++) {
        var source = sources[i];
        var entry = whScriptsLoaded[source];
        if (entry === true) continue;
        waiting++;
        if (entry) {
            entry.push(settled);
            continue;
        }
        var callbacks = whScriptsLoaded[source] = [settled];
        var script = document.createElement('script');
        script.async = false;
        script.src = source;
        script.onload = script.onerror = (function (name, list) {
            return function () {
                whScriptsLoaded[name] = true;
                for (var k = 0; k < list.length; k++) list[k]();
            };
        })(source, callbacks);
        (document.head || document.documentElement).appendChild(script);
    }
    settled();
}

/* Asks the hub for the state; its answer also tells which ancestor it is. */
if (window.parent !== window) whSend('hello');

/* ---- the hub: index.html's window ---- */

var whHubStarted = false;

function whStartHub() {
    whHubStarted = true;
    /* a frameset that Back or Forward loaded again takes up the queries of its step */
    var kept = null;
    try { kept = history.state && history.state.whquery; } catch (e) { kept = null; }
    if (kept && typeof kept === 'object') {
        if (typeof kept.indexquery === 'string') window.indexquery = kept.indexquery;
        if (typeof kept.searchquery === 'string') window.searchquery = kept.searchquery;
    }
    try {
        history.replaceState({ whpage: String(window.pageid || ''), whnum: whIndexOfPath(window.ContentFiles || [], window.pageid),
            whquery: whHubQueries() }, '', window.location.href);
    } catch (e) { /* the address stays as it is */ }
    window.addEventListener('resize', whHubLayout);
    window.addEventListener('load', function () {
        var frame = document.getElementsByName('content')[0];
        if (frame) frame.addEventListener('load', whHubContentLoaded);
        whHubLayout();
        /* names for screen readers, which announce a frame by its title */
        var titles = { header: 'Help toolbar', toc: 'Navigation', content: 'Topic' };
        for (var name in titles) {
            var element = document.getElementsByName(name)[0];
            if (element && !element.title) element.title = titles[name];
        }
    });
}

/* The frames of this help, not the content frame and what it holds. */
function whHubIsOwnFrame(source) {
    if (!source || source === window) return source === window;
    var content = null;
    try { content = window.frames.content; } catch (e) { content = null; }
    function walk(w, depth) {
        if (depth > 8) return false;
        var count = 0;
        try { count = w.frames.length; } catch (e) { return false; }
        for (var i = 0; i < count; i++) {
            var child = w.frames[i];
            if (child === content) continue;
            if (child === source || walk(child, depth + 1)) return true;
        }
        return false;
    }
    return walk(window, 0);
}

function whHubState() {
    return {
        pageid: String(window.pageid || ''),
        pagenum: Number(window.pagenum) || 0,
        indexquery: String(window.indexquery || ''),
        searchquery: String(window.searchquery || ''),
        indexsel: typeof window.whindexsel === 'number' ? window.whindexsel : -1,
        indextop: Number(window.whindextop) || 0,
        gbShow: whHubNarrow ? whHubNavOpen : document.gbShow !== false,
        narrow: whHubNarrow,
        view: Number(window.whcurview) || 0
    };
}

function whHubBroadcast(extra) {
    var state = whHubState();
    if (extra) for (var key in extra) if (Object.prototype.hasOwnProperty.call(extra, key)) state[key] = extra[key];
    var content = null;
    try { content = window.frames.content; } catch (e) { content = null; }
    var message = { whmsg: 1, cmd: 'state', state: state };
    function walk(w, depth) {
        if (depth > 8) return;
        var count = 0;
        try { count = w.frames.length; } catch (e) { return; }
        for (var i = 0; i < count; i++) {
            var child = w.frames[i];
            if (child === content) continue;
            try { child.postMessage(message, whTargetOrigin()); } catch (e) { /* gone */ }
            walk(child, depth + 1);
        }
    }
    walk(window, 0);
    whDeliverState(state);
}

function whHubHandle(data, source) {
    switch (data.cmd) {
    case 'hello':
        try {
            source.postMessage({ whmsg: 1, cmd: 'state', state: whHubState() }, whTargetOrigin());
        } catch (e) { /* gone */ }
        break;
    case 'set':
        whHubSet(data);
        whHubBroadcast(typeof data.select === 'number' ? { select: data.select } : null);
        break;
    case 'navDelta':
        whHubNavDelta(Number(data.step) || 0);
        break;
    case 'open':
        if (typeof data.url === 'string' && typeof data.pageid === 'string') {
            whHubOpenTopic(data.url, data.pageid, typeof data.pagenum === 'number' ? data.pagenum : -1);
        }
        break;
    case 'toggleNav':
        if (whHubNarrow ? whHubNavOpen : document.gbShow !== false) whHubHidePane();
        else whHubShowPane();
        break;
    case 'layout':
        if (typeof data.narrowWidth === 'number' && data.narrowWidth >= 0 && data.narrowWidth <= 10000) {
            whHubNarrowWidth = data.narrowWidth;
            whHubLayout();
        }
        break;
    case 'hidePane':
        whHubHidePane();
        break;
    case 'showPane':
        whHubShowPane();
        break;
    case 'print':
        whHubPrint();
        break;
    case 'prepareSearch':
        whHubLoadSearch(function () {});
        break;
    case 'search':
        whHubLoadSearch(function () {
            var words = [];
            if (data.words && typeof data.words.length === 'number') {
                for (var i = 0; i < data.words.length && i < 256; i++) words.push(String(data.words[i]));
            }
            whHubReply(source, data.id, { topics: whFindTopics(words) });
        });
        break;
    case 'sync':
        whOpenInFrame('whheaderc.html', 'header');
        whOpenInFrame('whnavc.html', 'toc');
        break;
    default:
        break;
    }
}

function whHubReply(source, id, answer) {
    var message = { whmsg: 1, cmd: 'reply', id: id };
    for (var key in answer) if (Object.prototype.hasOwnProperty.call(answer, key)) message[key] = answer[key];
    if (source === window) {
        whDeliverReply(message);
        return;
    }
    try { source.postMessage(message, whTargetOrigin()); } catch (e) { /* gone */ }
}

/* The search data and its evaluation, loaded into the hub once for the window. */
function whHubLoadSearch(done) {
    whLoadScripts(['whfiles/searchdata.js', 'whfiles/whsearch.js'], done);
}

function whHubQueries() {
    return { indexquery: String(window.indexquery || ''), searchquery: String(window.searchquery || '') };
}

/* The queries go with the history step, for a frameset that the browser loads again on Back. */
function whHubKeepQueries() {
    try {
        var state = history.state && typeof history.state === 'object' ? history.state : {};
        var copy = {};
        for (var key in state) if (Object.prototype.hasOwnProperty.call(state, key)) copy[key] = state[key];
        copy.whquery = whHubQueries();
        history.replaceState(copy, '', window.location.href);
    } catch (e) { /* kept for this page only */ }
}

function whHubSet(data) {
    var queries = String(window.indexquery || '') + '\n' + String(window.searchquery || '');
    whHubApply(data);
    if (String(window.indexquery || '') + '\n' + String(window.searchquery || '') !== queries) whHubKeepQueries();
}

function whHubApply(data) {
    if (typeof data.pageid === 'string') window.pageid = data.pageid;
    if (typeof data.pagenum === 'number' && data.pagenum >= 0) window.pagenum = Math.floor(data.pagenum);
    if (typeof data.indexquery === 'string') window.indexquery = data.indexquery;
    if (typeof data.searchquery === 'string') window.searchquery = data.searchquery;
    if (typeof data.view === 'number' && data.view >= 0 && data.view <= 2) window.whcurview = data.view;
    if (typeof data.indexsel === 'number' && data.indexsel >= -1) window.whindexsel = Math.floor(data.indexsel);
    if (typeof data.indextop === 'number' && data.indextop >= 0) window.whindextop = data.indextop;
}

/* Paths compare without regard to case, slashes and a leading "./". */
function whSamePath(a, b) {
    function norm(p) { return String(p || '').replace(/\\/g, '/').replace(/^\.\//, '').toLowerCase(); }
    return norm(a) === norm(b);
}

function whIndexOfPath(files, path) {
    if (!path) return -1;
    for (var i = 0; i < files.length; i++) if (files[i] && whSamePath(files[i], path)) return i;
    return -1;
}

function whHubNavDelta(step) {
    if (!step) return;
    var files = window.ContentFiles || [];
    var current = Number(window.pagenum) || 0;
    /* a node without a topic keeps its place; otherwise the current topic decides */
    if (files[current] && !whSamePath(files[current], window.pageid)) {
        var found = whIndexOfPath(files, window.pageid);
        if (found >= 0) current = found;
    }
    var direction = step < 0 ? -1 : 1;
    var k = current + direction;
    while (k >= 0 && k < files.length && (!files[k] || whIsScriptUrl(files[k]))) k += direction;
    if (k < 0 || k >= files.length) return;
    whHubOpenTopic(files[k], files[k], k);
}

/* ---- the hub: the topic shown, the address and the browser's history ----
 *
 * A topic that the help opens (contents, index, search, Previous and Next)
 * becomes a history step of the top window whose address names it
 * (index.html?page=...); the content frame's page is replaced, not added, so
 * that Back and Forward step through topics with the address. A topic
 * reached otherwise (a link inside a topic, Back within such links) is
 * learnt from the content frame's address where the browser lets the hub
 * read it (served over HTTP); opened from the disk the topic is another
 * origin, and the hub keeps the topic it knows. */

var whHubExpectLoad = true;

/* The address that opens path again, or null for a path that the start page guard would refuse. */
function whHubPageAddress(path) {
    if (typeof whSafeRelativePage !== 'function' || whSafeRelativePage(path) === null) return null;
    return '?page=' + encodeURIComponent(path).replace(/%2F/gi, '/');
}

/* Makes path the topic of the history step: a new step when push is set. */
function whHubRecordTopic(path, num, push) {
    var address = whHubPageAddress(path);
    var state = { whpage: path, whnum: num, whquery: whHubQueries() };
    var current = null;
    try { current = history.state; } catch (e) { current = null; }
    if (push && current && current.whpage === path) push = false;
    try {
        var url = address === null ? window.location.pathname : address;
        if (push) history.pushState(state, '', url);
        else history.replaceState(state, '', url);
    } catch (e) {
        /* a browser that keeps the address of a file as it is */
    }
}

/* The current page becomes path; num is its contents node, or -1 to take the first node with that path. */
function whHubSetPage(path, num) {
    var files = window.ContentFiles || [];
    if (!(num >= 0 && num < files.length)) num = whIndexOfPath(files, path);
    window.pageid = path;
    if (num >= 0) window.pagenum = num;
    whHubBroadcast(num >= 0 ? { select: num } : null);
    return num;
}

function whHubOpenTopic(url, path, num) {
    url = whAddressOf(url);
    if (whIsScriptUrl(url)) return;
    var content = FindFrame(window, 'content');
    if (!content) return;
    num = whHubSetPage(path, num);
    whHubRecordTopic(path, num, true);
    whHubExpectLoad = true;
    try { content.location.replace(url); } catch (e) { /* gone */ }
    if (whHubNarrow && whHubNavOpen) whHubHidePane();
}

window.addEventListener('popstate', function (event) {
    if (!whIsHub()) return;
    var state = event.state;
    if (!state || typeof state.whpage !== 'string') return;
    whHubExpectLoad = true;
    whHubSetPage(state.whpage, typeof state.whnum === 'number' ? state.whnum : -1);
});

function whHubPaneFrameset() {
    return document.getElementById('whPfset');
}

function whHubHidePane() {
    var frameset = whHubPaneFrameset();
    if (frameset && whHubNarrow) {
        whHubNavOpen = false;
        frameset.cols = '0,*';
        whHubBroadcast();
        return;
    }
    if (!frameset || document.gbShow === false) return;
    var toc = document.getElementsByName('toc')[0];
    var width = toc ? Math.round(toc.getBoundingClientRect().width) : 0;
    document.gstrFrameLastSetting = width > 0 ? width + ',*' : frameset.cols;
    frameset.cols = '0,*';
    document.gbShow = false;
    whHubBroadcast();
}

function whHubShowPane() {
    var frameset = whHubPaneFrameset();
    if (frameset && whHubNarrow) {
        whHubNavOpen = true;
        frameset.cols = '*,0';
        whHubBroadcast();
        return;
    }
    if (!frameset) return;
    frameset.cols = document.gstrFrameLastSetting || '250,*';
    document.gbShow = true;
    whHubBroadcast();
}

function whHubPrint() {
    var content = FindFrame(window, 'content');
    try {
        content.focus();
        content.print();
        return;
    } catch (e) {
        /* from the disk the topic is another origin: print the help's window */
    }
    try {
        window.print();
    } catch (e) {
        alert('Sorry, your browser does not support the print feature.');
    }
}

/* A topic that the content frame reached by itself (a link inside a topic,
 * Back or Forward) becomes the current page where the hub can read the
 * frame's address (served over HTTP). */
function whHubContentLoaded() {
    var expected = whHubExpectLoad;
    whHubExpectLoad = false;
    var href = null;
    try { href = window.frames.content.location.href; } catch (e) { href = null; }
    if (!href) return;
    var base = window.location.href.replace(/[?#].*$/, '').replace(/[^\/]*$/, '');
    if (href.indexOf(base) !== 0) return;
    var path = href.substring(base.length).replace(/#.*$/, '');
    try { path = decodeURI(path); } catch (e) { /* keep it encoded */ }
    if (expected && whSamePath(path, window.pageid)) return;
    var num = whSamePath(path, window.pageid) ? Number(window.pagenum) : -1;
    num = whHubSetPage(path, num);
    whHubRecordTopic(path, num, false);
}

/* ---- the hub: the layout of the window ----
 *
 * Below the width that the template sets, the navigation pane collapses and
 * the header's menu button shows it over the whole window; choosing a topic
 * collapses it again. Wider windows keep the pane beside the topic, with the
 * hide and show buttons. */

var whHubNarrowWidth = 700;
var whHubNarrow = false;
var whHubNavOpen = false;

function whHubLayout() {
    var frameset = whHubPaneFrameset();
    if (!frameset) return;
    var narrow = window.innerWidth > 0 && window.innerWidth < whHubNarrowWidth;
    if (narrow === whHubNarrow) return;
    if (narrow) {
        if (document.gbShow !== false) document.whWideCols = frameset.cols;
        whHubNavOpen = false;
        whHubNarrow = true;
        frameset.cols = '0,*';
    } else {
        whHubNarrow = false;
        frameset.cols = document.gbShow !== false ? (document.whWideCols || document.gstrFrameLastSetting || '250,*') : '0,*';
    }
    whHubBroadcast();
}

/* ---- the operations that the pages' buttons call ---- */

function navDelta(step) {
    whSend('navDelta', { step: step < 0 ? -1 : 1 });
}

function conPrint() {
    whSend('print');
}

function hidePane() {
    whSend('hidePane');
}

function showPane() {
    whSend('showPane');
}

function syncTopic() {
    whSend('sync');
}

var whViewNavPages = ['whnavc.html', 'whnavi.html', 'whnavs.html'];
var whViewHeaderPages = ['whheaderc.html', 'whheaderi.html', 'whheaders.html'];
var whViewTabs = ['contents', 'index', 'search'];

/* The view buttons of the header pages: 0 contents, 1 index, 2 search. */
function OnClickButton(id) {
    id = Number(id);
    if (!(id >= 0 && id <= 2)) return;
    var current = (typeof gcurpage !== 'undefined') ? Number(gcurpage) : -1;
    var hidden = whState && whState.gbShow === false;
    if (current !== id) {
        whSetState({ view: id });
        if (hidden) showPane();
        whOpenInFrame(whViewNavPages[id], 'toc');
        window.location.replace(whViewHeaderPages[id]);
        return;
    }
    if (hidden) showPane();
}

/* Gives the view's tab the selected or the plain colours of the template. */
function whMarkTab(id, selected) {
    var name = whViewTabs[id];
    if (!name) return;
    var outer = getElement('tab' + name + '1');
    var inner = getElement('tab' + name + '2');
    var text = getElement('btn' + name);
    var dark = whPrefersDark() && window.whDarkTabColours && typeof window.whDarkTabColours === 'object';
    function colour(variable) {
        if (dark && typeof window.whDarkTabColours[variable] === 'string') return window.whDarkTabColours[variable];
        return (typeof window[variable] === 'string') ? window[variable] : '';
    }
    if (outer) outer.style.backgroundColor = colour(selected ? 'selbtnbordercolor' : 'btnbordercolor');
    if (inner) inner.style.backgroundColor = colour(selected ? 'selbtnbgcolor' : 'btnbgcolor');
    if (text) {
        text.style.color = colour(selected ? 'selbtntxtcolor' : 'btntxtcolor');
        text.setAttribute('aria-selected', selected ? 'true' : 'false');
    }
    if (selected) {
        document.gbtntab1 = outer;
        document.gbtntab2 = inner;
        document.gbtntxt = text;
    }
}

function whDarkQuery() {
    return window.matchMedia ? window.matchMedia('(prefers-color-scheme: dark)') : null;
}

function whPrefersDark() {
    var query = whDarkQuery();
    return !!(query && query.matches);
}

/* The header's menu button: shows or hides the navigation pane. */
function whToggleNavigation() {
    whSend('toggleNav');
}

/* Header pages: the current view's tab is selected while the pane shows; the
 * menu button tells whether the pane shows. */
function whInitHeader() {
    if (typeof gcurpage === 'undefined') return;
    var view = Number(gcurpage);
    var shown = true;
    function markTabs() {
        for (var i = 0; i < whViewTabs.length; i++) whMarkTab(i, i === view && shown);
    }
    markTabs();
    var query = whDarkQuery();
    if (query && query.addEventListener) query.addEventListener('change', markTabs);
    var home = getElement('btnhome');
    if (home && !home.getAttribute('href')) home.style.display = 'none';
    if (typeof whNarrowWidth === 'number') whSend('layout', { narrowWidth: whNarrowWidth });
    whOnState(function (state) {
        shown = state.gbShow !== false;
        whMarkTab(view, shown);
        var menu = getElement('btnmenu');
        if (menu) {
            menu.setAttribute('aria-expanded', shown ? 'true' : 'false');
            menu.title = shown ? 'Hide the navigation' : 'Show the navigation';
        }
    });
}

/* Runs fn once the page's elements exist. */
function whWhenReady(fn) {
    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', fn);
    else fn();
}

/* The named element of the page's first form that has it, else the element of that id. */
function whFormElement(name) {
    for (var i = 0; i < document.forms.length; i++) {
        var element = document.forms[i].elements[name];
        if (element) return element;
    }
    return getElement(name);
}

/* A list of the navigation pane: a click on an entry or Enter opens the
 * selected entry; Down in its text field moves into the list. */
function whWireList(list, field, open) {
    if (list) {
        list.addEventListener('click', function (event) {
            if (event.target && event.target.tagName === 'OPTION') open();
        });
        list.addEventListener('keydown', function (event) {
            if (event.key === 'Enter') {
                event.preventDefault();
                open();
            }
        });
    }
    if (field) {
        field.addEventListener('keydown', function (event) {
            if (event.key === 'ArrowDown' && list && list.options.length) {
                event.preventDefault();
                if (list.selectedIndex < 0) list.selectedIndex = 0;
                list.focus();
            }
        });
    }
}

/* Once the hub's first state has come: puts the stored query back into an
 * empty field and runs it again. */
function whRestoreQuery(field, key, run) {
    var restored = false;
    whOnState(function (state) {
        if (restored) return;
        restored = true;
        if (field && !field.value && state[key]) {
            field.value = state[key];
            run(state[key]);
        }
    });
}
