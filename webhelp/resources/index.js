/* WebHelp runtime: the start of index.html. Decides the page that the content
 * frame opens first and makes this window the hub that the frames talk to.
 * Loaded after contentsdata.js, whcontents.js and whhelper.js. */

var pageid = '';
var searchquery = '';
var indexquery = '';
var pagenum = 0;

/* The value of the address's first "page" parameter, or null. */
function whPageParameter(query) {
    var pairs = query.replace(/^\?/, '').split('&');
    for (var i = 0; i < pairs.length; i++) {
        var at = pairs[i].indexOf('=');
        var name = at < 0 ? pairs[i] : pairs[i].substring(0, at);
        if (name === 'page') return at < 0 ? '' : pairs[i].substring(at + 1);
    }
    return null;
}

/* The parameter's text; null for a malformed escape. */
function whDecode(text) {
    try {
        return decodeURIComponent(text);
    } catch (e) {
        return null;
    }
}

/* A start page from the address: a relative path that stays inside the help
 * folder and cannot run script. Anything else gives null. */
function whSafeRelativePage(path) {
    if (typeof path !== 'string' || path === '' || path.length > 2048) return null;
    if (/[\u0000-\u001f\u007f<>"'`]/.test(path)) return null;
    path = path.replace(/\\/g, '/');
    if (/^[a-z][a-z0-9+.\-]*:/i.test(path) || path.charAt(0) === '/' || path.indexOf(':') >= 0) return null;
    var depth = 0;
    var segments = path.replace(/[?#].*$/, '').split('/');
    for (var i = 0; i < segments.length; i++) {
        if (segments[i] === '..') depth--;
        else if (segments[i] !== '' && segments[i] !== '.') depth++;
        if (depth < 0) return null;
    }
    return path;
}

/* The start page that contentsdata.js names: any address but one that runs script. */
function whSafeInitPage(path) {
    if (typeof path !== 'string' || path === '') return null;
    if (/[\u0000-\u001f\u007f]/.test(path)) return null;
    if (/^\s*(javascript|vbscript|data|blob):/i.test(path)) return null;
    return path;
}

function whEscapeAttribute(text) {
    return String(text).replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/'/g, '&#39;')
        .replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

function whStartPage() {
    var init = (typeof gInitURL === 'string') ? whSafeInitPage(gInitURL) : null;
    var raw = null;
    try { raw = whPageParameter(window.location.search || ''); } catch (e) { raw = null; }
    if (raw !== null) {
        var decoded = whDecode(raw);
        var asked = decoded === null ? null : whSafeRelativePage(decoded);
        if (asked !== null) return asked;
    }
    return init || 'about:blank';
}

/* The start page as stored (pageid) and as written into the frame markup (F). */
var whStartPath = whStartPage();
var F = whEscapeAttribute(encodeURI(whAddressOf(whStartPath)).replace(/%25([0-9A-Fa-f]{2})/g, '%$1'));

(function () {
    var top = webhelptop;
    try {
        top.whtopframe = window;
        top.pageid = whStartPath;
    } catch (e) {
        /* an embedding page of another origin: this window stands alone */
    }
    window.whtopframe = window;
    pageid = whStartPath;
    if (typeof ContentFiles !== 'undefined') {
        var k = whIndexOfPath(ContentFiles, whStartPath);
        if (k >= 0) pagenum = k;
    }
    document.gbShow = true;
    document.gstrFrameLastSetting = '';
    whStartHub();
})();
