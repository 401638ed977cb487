/* WebHelp runtime: the index list of whindex.html.
 *
 * The page supplies a list "indexlist" (a <select> with a size, which is a
 * listbox to assistive technology) and a text field "indexinput". Typing
 * selects the first keyword that starts with the text; Enter, a click or the
 * Display button opens its topic. Reads IndexItems of indexdata.js. */

var whIndexLastQuery = '';

function whIndexList() {
    return whFormElement('indexlist');
}

function whIndexItems() {
    return (typeof IndexItems !== 'undefined' && IndexItems && typeof IndexItems.length === 'number') ? IndexItems : [];
}

function whIndexText(k) {
    var item = whIndexItems()[k];
    return item && item[0] !== undefined && item[0] !== null ? String(item[0]) : '';
}

function whFillIndexList() {
    var list = whIndexList();
    if (!list) return;
    var items = whIndexItems();
    var fragment = document.createDocumentFragment();
    for (var k = 0; k < items.length; k++) {
        var text = whIndexText(k);
        var indent = /^ */.exec(text)[0].length;
        var option = document.createElement('option');
        option.value = String(k);
        /* an option drops leading spaces: sub-entries are indented with non-breaking ones */
        option.textContent = new Array(indent * 2 + 1).join('\u00a0') + text.substring(indent);
        fragment.appendChild(option);
    }
    list.appendChild(fragment);
}

/* Selects the first entry that starts with text (ignoring case); true when one was found. */
function SelectMatch(text) {
    text = String(text === undefined || text === null ? '' : text);
    whSetState({ indexquery: text });
    var query = text.toUpperCase();
    if (query === '' || query === whIndexLastQuery) return false;
    whIndexLastQuery = query;
    var list = whIndexList();
    var count = list ? list.options.length : 0;
    var samples = Math.floor(count / 100);
    var from = samples * 100;
    var to = count - 1;
    if (samples > 0) {
        for (var i = 0; i <= samples; i++) {
            if (i * 100 < count && whIndexText(i * 100).toUpperCase() > query) {
                from = Math.max((i - 1) * 100, 0);
                to = i * 100;
                break;
            }
        }
    }
    for (var k = from; k <= to && k < count; k++) {
        if (whIndexText(k).toUpperCase().indexOf(query) === 0) {
            list.selectedIndex = k;
            var option = list.options[k];
            if (option && option.scrollIntoView) option.scrollIntoView({ block: 'nearest' });
            return true;
        }
    }
    return false;
}

/* Opens the selected entry's topic; a "@@@" topic is a cross reference to another keyword. */
function ShowMatch() {
    var list = whIndexList();
    if (!list || list.selectedIndex < 0) return;
    var item = whIndexItems()[Number(list.options[list.selectedIndex].value)];
    if (!item) return;
    var topic = item[1] === undefined || item[1] === null ? '' : String(item[1]);
    var reference = /^(?:[^\/@]*\/)?@@@(.*)$/.exec(topic);
    if (reference) {
        whIndexLastQuery = '';
        var input = whFormElement('indexinput');
        if (input) input.value = reference[1];
        if (SelectMatch(reference[1])) {
            var target = whIndexItems()[Number(list.options[list.selectedIndex].value)];
            var targetTopic = target && target[1] ? String(target[1]) : '';
            if (targetTopic && !/@@@/.test(targetTopic)) whIndexOpen(targetTopic);
        }
        return;
    }
    if (topic) whIndexOpen(topic);
}

function whIndexOpen(topic) {
    whOpenInFrame(new URL(topic, document.baseURI).href, 'content');
    whSetState({ pageid: topic });
}

whWhenReady(function () {
    whFillIndexList();
    var list = whIndexList();
    var input = whFormElement('indexinput');
    whWireList(list, input, ShowMatch);
    if (input) {
        input.addEventListener('input', function () { SelectMatch(input.value); });
        input.addEventListener('keydown', function (event) {
            if (event.key === 'Enter') {
                event.preventDefault();
                ShowMatch();
            }
        });
    }
    whRestoreQuery(input, 'indexquery', SelectMatch);
});
