/* WebHelp runtime: the full-text search of whsearch.html.
 *
 * The page supplies the form "searchform" with a text field "searchinput",
 * a list "founddocslist" (a <select> with a size) and an element
 * "searchstatus" for messages. Words are joined by AND unless OR stands
 * between them. The search data (SearchFiles, SearchTitles and
 * SearchIndexes of searchdata.js) is loaded once per window, by the hub
 * (index.html), which answers the page's queries; a page opened on its own
 * loads the data itself. A search never changes the data. */

var whSearchRefused = '`~!@#$%^&*()-+={}[]|\\<>,.?/;:\'"';
var whSearchKeywords = null;
var whSearchWords = [];
var whHighlightTimer = null;
var whSearchAsked = 0;

function whSearchData(name) {
    var value = window[name];
    return value && typeof value.length === 'number' ? value : [];
}

/* Keyword (lower case) to its list of file numbers; the first of equal keywords counts. */
function whKeywordLists() {
    if (whSearchKeywords) return whSearchKeywords;
    whSearchKeywords = new Map();
    var indexes = whSearchData('SearchIndexes');
    for (var i = 0; i < indexes.length; i++) {
        var entry = indexes[i];
        if (!entry || typeof entry[0] !== 'string' || !entry[1] || typeof entry[1].length !== 'number') continue;
        var key = entry[0].toLowerCase();
        if (!whSearchKeywords.has(key)) whSearchKeywords.set(key, entry[1]);
    }
    return whSearchKeywords;
}

function whIsCjk(ch) {
    var code = ch.charCodeAt(0);
    return code >= 0x4e00 && code <= 0x9fbf;
}

/* Cuts runs of CJK characters into words of two, as the build did with the topics. */
function whSpaceCjk(text) {
    var out = '';
    var previous = null;
    for (var i = 0; i < text.length; i++) {
        var c = text.charAt(i);
        if (previous === null) {
            out += c;
            previous = c;
        } else if (whIsCjk(c) && whIsCjk(previous)) {
            out += c + ' ';
            previous = ' ';
        } else if (whIsCjk(c)) {
            if (previous !== ' ') out += ' ';
            out += c;
            previous = c;
        } else if (whIsCjk(previous)) {
            out += ' ' + c;
            previous = c;
        } else {
            out += c;
            previous = c;
        }
    }
    return out;
}

function whShowSearchStatus(text) {
    var status = getElement('searchstatus');
    if (status) status.textContent = text;
}

function whSearchList() {
    return whFormElement('founddocslist');
}

/* The numbers of the topics that the words find, or null when the query is refused. */
function whEvaluateQuery(words) {
    var lists = whKeywordLists();
    var result = [];
    var mode = 'AND';
    var evaluated = 0;
    for (var i = 0; i < words.length; i++) {
        var word = words[i];
        if (word === 'OR') { mode = 'OR'; continue; }
        if (word === 'AND') { mode = 'AND'; continue; }
        var list = lists.get(word.toLowerCase());
        var first = evaluated === 0;
        evaluated++;
        if (list) {
            if (mode === 'AND') {
                if (first) {
                    result = list.slice();
                } else {
                    var inList = new Set(list);
                    result = result.filter(function (n) { return inList.has(n); });
                }
            } else {
                var merged = list.slice();
                var seen = new Set(list);
                for (var k = 0; k < result.length; k++) if (!seen.has(result[k])) merged.push(result[k]);
                result = merged;
            }
        } else if (mode === 'AND') {
            if (!first) return [];
        } else {
            return result;
        }
        mode = 'AND';
    }
    return result;
}

/* The topics that the words find, in result order: [file, title] each. */
function whFindTopics(words) {
    var result = whEvaluateQuery(words);
    var files = whSearchData('SearchFiles');
    var titles = whSearchData('SearchTitles');
    var topics = [];
    for (var r = 0; r < result.length; r++) {
        var n = result[r];
        if (typeof files[n] !== 'string') continue;
        topics.push([files[n], titles[n] ? String(titles[n]) : files[n].replace(/^.*\//, '')]);
    }
    return topics;
}

/* Asks the hub for the words' topics; on its own, the page searches itself. */
function whSearchTopics(words, done) {
    if (window.parent !== window) {
        whAsk('search', { words: words }, function (answer) {
            done(answer.topics && typeof answer.topics.length === 'number' ? answer.topics : []);
        });
        return;
    }
    whLoadScripts(['whfiles/searchdata.js'], function () { done(whFindTopics(words)); });
}

function whShowTopics(topics) {
    var list = whSearchList();
    if (!topics.length) {
        whShowSearchStatus('No matches found!');
        return;
    }
    var fragment = document.createDocumentFragment();
    for (var i = 0; i < topics.length; i++) {
        var topic = topics[i];
        if (!topic || typeof topic[0] !== 'string') continue;
        var option = document.createElement('option');
        option.value = topic[0];
        option.textContent = String(topic[1]);
        fragment.appendChild(option);
    }
    if (list) list.appendChild(fragment);
    whShowSearchStatus(topics.length === 1 ? '1 topic found' : topics.length + ' topics found');
}

function Search(text) {
    text = String(text === undefined || text === null ? '' : text);
    whShowSearchStatus('');
    if (text === '') return false;
    for (var i = 0; i < text.length; i++) {
        if (whSearchRefused.indexOf(text.charAt(i)) >= 0) {
            whShowSearchStatus('Invalid character at position ' + (i + 1) + '!');
            return false;
        }
    }
    var list = whSearchList();
    if (list) list.options.length = 0;
    whSetState({ searchquery: text });
    var query = whSpaceCjk(text.replace(/ +/g, ' ').replace(/^ +| +$/g, ''));
    var words = query.split(' ').filter(function (w) { return w !== ''; });
    whSearchWords = words.filter(function (w) { return w !== 'OR' && w !== 'AND'; });
    var asked = ++whSearchAsked;
    whSearchTopics(words, function (topics) {
        /* only the answer to the last query counts */
        if (asked === whSearchAsked) whShowTopics(topics);
    });
    return true;
}

function OpenFoundDoc() {
    var list = whSearchList();
    if (!list || list.selectedIndex < 0) return;
    var topic = list.options[list.selectedIndex].value;
    var url = new URL(topic, document.baseURI).href;
    whOpenTopic(url, topic);
    whHighlightWhenLoaded(url, whSearchWords.slice());
}

/* Marks the words in the opened topic once it has loaded. A topic opened from
 * the disk is another origin and cannot be read: it stays unmarked. */
function whHighlightWhenLoaded(url, words) {
    if (whHighlightTimer) clearInterval(whHighlightTimer);
    var tries = 0;
    var wanted = url.replace(/#.*$/, '');
    whHighlightTimer = setInterval(function () {
        tries++;
        var doc = null;
        try {
            var frame = FindFrame(whHubWindow(), 'content');
            doc = frame ? frame.document : null;
            if (doc && doc.URL.replace(/#.*$/, '') !== wanted) doc = null;
        } catch (e) {
            clearInterval(whHighlightTimer);
            whHighlightTimer = null;
            return;
        }
        if (doc && doc.readyState === 'complete' && doc.body) {
            clearInterval(whHighlightTimer);
            whHighlightTimer = null;
            for (var i = 0; i < words.length; i++) whHighlightWord(doc, words[i], 100);
        } else if (tries > 300) {
            clearInterval(whHighlightTimer);
            whHighlightTimer = null;
        }
    }, 100);
}

function whEscapeRegExp(text) {
    return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

/* Gives at most limit occurrences of word a yellow background. */
function whHighlightWord(doc, word, limit) {
    if (!word || doc.querySelector('[data-whword="' + word.toLowerCase().replace(/["\\]/g, '') + '"]')) return;
    var edge = function (ch) { return whIsCjk(ch) ? '' : '(?<![\\p{L}\\p{N}_])'; };
    var tail = function (ch) { return whIsCjk(ch) ? '' : '(?![\\p{L}\\p{N}_])'; };
    var pattern = new RegExp(edge(word.charAt(0)) + whEscapeRegExp(word) + tail(word.charAt(word.length - 1)), 'giu');
    var walker = doc.createTreeWalker(doc.body, NodeFilter.SHOW_TEXT, {
        acceptNode: function (node) {
            var parent = node.parentNode;
            if (!parent || /^(SCRIPT|STYLE|NOSCRIPT|TEXTAREA|OPTION)$/.test(parent.nodeName)) return NodeFilter.FILTER_REJECT;
            return NodeFilter.FILTER_ACCEPT;
        }
    });
    var nodes = [];
    for (var n = walker.nextNode(); n; n = walker.nextNode()) nodes.push(n);
    var marked = 0;
    for (var i = 0; i < nodes.length && marked < limit; i++) {
        var textNode = nodes[i];
        var text = textNode.nodeValue;
        pattern.lastIndex = 0;
        var match;
        var pieces = [];
        var last = 0;
        while (marked < limit && (match = pattern.exec(text)) !== null) {
            pieces.push(text.substring(last, match.index));
            pieces.push(match[0]);
            last = match.index + match[0].length;
            marked++;
        }
        if (!pieces.length) continue;
        var fragment = doc.createDocumentFragment();
        for (var p = 0; p < pieces.length; p++) {
            if (p % 2 === 0) {
                if (pieces[p]) fragment.appendChild(doc.createTextNode(pieces[p]));
            } else {
                var mark = doc.createElement('span');
                mark.className = 'whhighlight';
                mark.setAttribute('data-whword', word.toLowerCase());
                mark.style.backgroundColor = '#FFFF00';
                mark.style.color = '#000000';
                mark.textContent = pieces[p];
                fragment.appendChild(mark);
            }
        }
        if (last < text.length) fragment.appendChild(doc.createTextNode(text.substring(last)));
        textNode.parentNode.replaceChild(fragment, textNode);
    }
}

whWhenReady(function () {
    var form = document.forms.searchform;
    if (!form) return;
    var input = whFormElement('searchinput');
    form.addEventListener('submit', function (event) {
        event.preventDefault();
        Search(input ? input.value : '');
    });
    whWireList(whSearchList(), input, OpenFoundDoc);
    whRestoreQuery(input, 'searchquery', Search);
    /* once the view shows, the hub gets the search data ready */
    if (window.parent !== window) {
        window.addEventListener('load', function () {
            setTimeout(function () { whSend('prepareSearch'); }, 0);
        });
    }
});
