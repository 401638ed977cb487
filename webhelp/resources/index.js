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

/* Percent escapes of ASCII decoded over and over until none is left: the
 * path as a server or a browser that decodes it once more would see it.
 * Escapes of other bytes stay; they cannot form a dot, a slash or a colon. */
function whFullyDecoded(text) {
    for (var round = 0; round < 64; round++) {
        var next = text.replace(/%([0-7][0-9A-Fa-f])/g, function (all, hex) {
            return String.fromCharCode(parseInt(hex, 16));
        });
        if (next === text) return text;
        text = next;
    }
    return null;
}

/* True when the path's segments never climb above where it starts. */
function whStaysBelow(path) {
    var depth = 0;
    var segments = path.split('/');
    for (var i = 0; i < segments.length; i++) {
        var segment = segments[i];
        if (segment === '..') depth--;
        else if (segment !== '' && segment !== '.') depth++;
        if (depth < 0) return false;
    }
    return true;
}

/* True when the browser resolves the address to a file in this help's folder. */
function whResolvesInside(address) {
    var here;
    var target;
    try {
        here = new URL(window.location.href);
        target = new URL(address, here);
    } catch (e) {
        return false;
    }
    var folder = here.pathname.replace(/[^\/]*$/, '');
    return target.protocol === here.protocol && target.host === here.host && target.pathname.indexOf(folder) === 0;
}

/* A start page from the address (decoded once): a relative path that stays
 * inside the help folder and cannot run script. The path is judged after
 * decoding every escape that remains and after the browser's own resolution
 * of the address, so that no spelling of a dot segment ("%2E%2E", ".%2e",
 * "%252E", a backslash) leads out. Anything else gives null. */
function whSafeRelativePage(path) {
    if (typeof path !== 'string' || path === '' || path.length > 2048) return null;
    if (/[\u0000-\u001f\u007f<>"'`]/.test(path)) return null;
    path = path.replace(/\\/g, '/');
    var pathPart = path.replace(/[?#].*$/, '');
    var decoded = whFullyDecoded(pathPart);
    if (decoded === null || /[\u0000-\u001f\u007f]/.test(decoded)) return null;
    decoded = decoded.replace(/\\/g, '/');
    if (/^[a-z][a-z0-9+.\-]*:/i.test(path) || path.charAt(0) === '/' || path.indexOf(':') >= 0) return null;
    if (decoded.charAt(0) === '/' || decoded.indexOf(':') >= 0) return null;
    if (!whStaysBelow(pathPart) || !whStaysBelow(decoded)) return null;
    if (!whResolvesInside(whFrameAddress(path))) return null;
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
/* A topic path as the frame's address: characters that an address cannot
 * hold are escaped, escapes already in the path are kept. */
function whFrameAddress(path) {
    return encodeURI(whAddressOf(path)).replace(/%25([0-9A-Fa-f]{2})/g, '%$1');
}

var F = whEscapeAttribute(whFrameAddress(whStartPath));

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
