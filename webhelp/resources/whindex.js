/* WebHelp runtime: the index list of whindex.html.
 *
 * The page supplies a list "indexlist" (an element with the listbox role)
 * and a text field "indexinput". The list draws only the rows in view, so
 * that help with tens of thousands of keywords opens at once; its keys are
 * those of a listbox (arrows, Page Up and Down, Home, End, typed letters).
 * Typing in the field selects the first keyword that starts with the text;
 * Enter, a click or the Display button opens its topic. The query, the
 * selected keyword and the list's scroll position are kept in the hub, so
 * the view comes back as it was left. Reads IndexItems of indexdata.js. */

var whIndexLastQuery = '';
var whIndexView = null;

function whIndexItems() {
    return (typeof IndexItems !== 'undefined' && IndexItems && typeof IndexItems.length === 'number') ? IndexItems : [];
}

function whIndexText(k) {
    var item = whIndexItems()[k];
    return item && item[0] !== undefined && item[0] !== null ? String(item[0]) : '';
}

/* The list of keywords: a spacer as tall as every row and the rows in view. */
function WhIndexList(element) {
    this.element = element;
    this.count = whIndexItems().length;
    this.selected = -1;
    this.rows = {};
    this.rowHeight = 0;
    this.typed = '';
    this.typedAt = 0;
    element.setAttribute('role', 'listbox');
    if (element.tabIndex < 0) element.tabIndex = 0;
    element.innerHTML = '';
    this.spacer = document.createElement('div');
    this.spacer.className = 'whlistspacer';
    element.appendChild(this.spacer);
    this.rowHeight = this.measureRow();
    this.spacer.style.height = (this.count * this.rowHeight) + 'px';
    var list = this;
    var pending = false;
    element.addEventListener('scroll', function () {
        if (pending) return;
        pending = true;
        window.requestAnimationFrame(function () {
            pending = false;
            list.render();
            whSetState({ indextop: element.scrollTop });
        });
    });
    element.addEventListener('keydown', function (event) { list.onKey(event); });
    element.addEventListener('mousedown', function (event) {
        var row = list.rowOf(event.target);
        if (row >= 0) list.select(row);
    });
    element.addEventListener('click', function (event) {
        if (list.rowOf(event.target) >= 0) ShowMatch();
    });
    if (typeof ResizeObserver === 'function') new ResizeObserver(function () { list.render(); }).observe(element);
    this.render();
}

WhIndexList.prototype.measureRow = function () {
    var probe = this.createRow(0);
    probe.style.visibility = 'hidden';
    probe.textContent = 'X';
    this.spacer.appendChild(probe);
    var height = Math.round(probe.getBoundingClientRect().height) || 18;
    this.spacer.removeChild(probe);
    return height;
};

WhIndexList.prototype.createRow = function (k) {
    var row = document.createElement('div');
    row.className = 'whoption';
    row.id = 'indexoption' + k;
    row.setAttribute('role', 'option');
    row.setAttribute('data-row', String(k));
    row.setAttribute('aria-setsize', String(this.count));
    row.setAttribute('aria-posinset', String(k + 1));
    row.style.top = (k * this.rowHeight) + 'px';
    return row;
};

WhIndexList.prototype.fillRow = function (row, k) {
    var text = whIndexText(k);
    var indent = /^ */.exec(text)[0].length;
    row.textContent = text.substring(indent);
    /* sub-entries are indented by the spaces that lead their text */
    if (indent) row.style.paddingLeft = 'calc(6px + ' + indent + 'em)';
    row.setAttribute('aria-selected', k === this.selected ? 'true' : 'false');
};

/* Draws the rows in view (and a few around them); drops the others. */
WhIndexList.prototype.render = function () {
    var height = this.element.clientHeight;
    var first = Math.max(0, Math.floor(this.element.scrollTop / this.rowHeight) - 10);
    var last = Math.min(this.count - 1, Math.ceil((this.element.scrollTop + height) / this.rowHeight) + 10);
    var keep = {};
    for (var k = first; k <= last; k++) {
        var row = this.rows[k];
        if (!row) {
            row = this.createRow(k);
            this.fillRow(row, k);
            this.spacer.appendChild(row);
            this.rows[k] = row;
        }
        keep[k] = row;
    }
    for (var key in this.rows) {
        if (!keep[key] && Number(key) !== this.selected) this.spacer.removeChild(this.rows[key]);
        else keep[key] = this.rows[key];
    }
    this.rows = keep;
    this.markActive();
};

WhIndexList.prototype.markActive = function () {
    if (this.selected >= 0 && this.rows[this.selected]) this.element.setAttribute('aria-activedescendant', 'indexoption' + this.selected);
    else this.element.removeAttribute('aria-activedescendant');
};

WhIndexList.prototype.rowOf = function (target) {
    while (target && target !== this.element) {
        if (target.getAttribute && target.getAttribute('role') === 'option') return Number(target.getAttribute('data-row'));
        target = target.parentNode;
    }
    return -1;
};

/* Selects row k and scrolls it into view; -1 selects nothing. */
WhIndexList.prototype.select = function (k) {
    if (!(k >= -1 && k < this.count)) return;
    var old = this.rows[this.selected];
    if (old) old.setAttribute('aria-selected', 'false');
    this.selected = k;
    if (k >= 0) this.scrollTo(k);
    this.render();
    if (this.rows[k]) this.rows[k].setAttribute('aria-selected', 'true');
    this.markActive();
    whSetState({ indexsel: k, indextop: this.element.scrollTop });
};

WhIndexList.prototype.scrollTo = function (k) {
    var top = k * this.rowHeight;
    var view = this.element.clientHeight;
    if (top < this.element.scrollTop) this.element.scrollTop = top;
    else if (top + this.rowHeight > this.element.scrollTop + view) this.element.scrollTop = top + this.rowHeight - view;
};

WhIndexList.prototype.pageRows = function () {
    return Math.max(1, Math.floor(this.element.clientHeight / this.rowHeight) - 1);
};

WhIndexList.prototype.onKey = function (event) {
    if (event.altKey || event.ctrlKey || event.metaKey || !this.count) return;
    var at = this.selected;
    var next = null;
    switch (event.key) {
    case 'ArrowDown': next = Math.min(this.count - 1, at + 1); break;
    case 'ArrowUp': next = Math.max(0, at - 1); break;
    case 'PageDown': next = Math.min(this.count - 1, Math.max(at, 0) + this.pageRows()); break;
    case 'PageUp': next = Math.max(0, at - this.pageRows()); break;
    case 'Home': next = 0; break;
    case 'End': next = this.count - 1; break;
    case 'Enter':
        event.preventDefault();
        ShowMatch();
        return;
    default:
        if (this.typeAhead(event.key)) event.preventDefault();
        return;
    }
    event.preventDefault();
    this.select(next);
};

/* Letters typed within a second of each other select the first keyword that starts with them. */
WhIndexList.prototype.typeAhead = function (key) {
    if (typeof key !== 'string' || key.length !== 1 || (key === ' ' && !this.typed)) return false;
    var now = Date.now();
    this.typed = now - this.typedAt > 1000 ? key : this.typed + key;
    this.typedAt = now;
    var found = whIndexFind(this.typed.toUpperCase());
    if (found >= 0) this.select(found);
    return true;
};

/* The first entry whose text starts with query (upper case), or -1. The
 * entries at every hundredth position narrow the range that is scanned. */
function whIndexFind(query) {
    var count = whIndexItems().length;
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
        if (whIndexText(k).toUpperCase().indexOf(query) === 0) return k;
    }
    return -1;
}

/* Selects the first entry that starts with text (ignoring case); true when one was found. */
function SelectMatch(text) {
    text = String(text === undefined || text === null ? '' : text);
    whSetState({ indexquery: text });
    var query = text.toUpperCase();
    if (query === '' || query === whIndexLastQuery) return false;
    whIndexLastQuery = query;
    var found = whIndexFind(query);
    if (found < 0 || !whIndexView) return false;
    whIndexView.select(found);
    return true;
}

/* Opens the selected entry's topic; a "@@@" topic is a cross reference to another keyword. */
function ShowMatch() {
    if (!whIndexView || whIndexView.selected < 0) return;
    var item = whIndexItems()[whIndexView.selected];
    if (!item) return;
    var topic = item[1] === undefined || item[1] === null ? '' : String(item[1]);
    var reference = /^(?:[^\/@]*\/)?@@@(.*)$/.exec(topic);
    if (reference) {
        whIndexLastQuery = '';
        var input = whFormElement('indexinput');
        if (input) input.value = reference[1];
        if (SelectMatch(reference[1])) {
            var target = whIndexItems()[whIndexView.selected];
            var targetTopic = target && target[1] ? String(target[1]) : '';
            if (targetTopic && !/@@@/.test(targetTopic)) whIndexOpen(targetTopic);
        }
        return;
    }
    if (topic) whIndexOpen(topic);
}

function whIndexOpen(topic) {
    whOpenTopic(new URL(topic, document.baseURI).href, topic);
}

whWhenReady(function () {
    var element = whFormElement('indexlist');
    if (!element) return;
    whIndexView = new WhIndexList(element);
    var input = whFormElement('indexinput');
    if (input) {
        input.addEventListener('input', function () { SelectMatch(input.value); });
        input.addEventListener('keydown', function (event) {
            if (event.key === 'Enter') {
                event.preventDefault();
                ShowMatch();
            } else if (event.key === 'ArrowDown' && whIndexView.count) {
                event.preventDefault();
                if (whIndexView.selected < 0) whIndexView.select(0);
                element.focus();
            }
        });
    }
    /* the view as it was left: the query, then the keyword chosen after it and the scroll position */
    var restored = false;
    whOnState(function (state) {
        if (restored) return;
        restored = true;
        if (input && !input.value && state.indexquery) {
            input.value = state.indexquery;
            SelectMatch(state.indexquery);
        }
        if (typeof state.indexsel === 'number' && state.indexsel >= 0 && state.indexsel < whIndexView.count) {
            whIndexView.select(state.indexsel);
        }
        if (typeof state.indextop === 'number' && state.indextop >= 0) {
            element.scrollTop = state.indextop;
            whIndexView.render();
        }
    });
});
