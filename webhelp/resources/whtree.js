/* WebHelp runtime: the contents tree of whcontents.html.
 *
 * MakeTree(ContentItems, expandAll) numbers the nodes depth first (the order
 * of ContentFiles) and writes the top-level nodes; a book's children are
 * written into its container "divtree<n>" the first time it opens. The tree
 * is an ARIA tree: one tab stop, arrow keys move, Right and Left open and
 * close books, Enter opens the topic. Names are written as text. */

var contree = null;


function WhTree(items) {
    this.nodes = [];
    this.roots = [];
    this.selected = -1;
    this.focused = -1;
    this.element = null;
    this.synced = false;
    this.addItems(items, null, this.roots, 0);
}

/* Depth first without recursion, so that a tree of any depth is built whole. */
WhTree.prototype.addItems = function (items, parent, list, depth) {
    var stack = [];
    var tree = this;
    function enter(entries, owner, siblings, level) {
        if (entries && typeof entries.length === 'number') stack.push({ items: entries, at: 0, parent: owner, list: siblings, level: level });
    }
    function numberSiblings(siblings) {
        for (var k = 0; k < siblings.length; k++) {
            siblings[k].last = k === siblings.length - 1;
            siblings[k].posinset = k + 1;
            siblings[k].setsize = siblings.length;
        }
    }
    enter(items, parent, list, depth);
    while (stack.length) {
        var top = stack[stack.length - 1];
        if (top.at >= top.items.length) {
            numberSiblings(top.list);
            stack.pop();
            continue;
        }
        var item = top.items[top.at++];
        if (!item || typeof item !== 'object' || typeof item.length !== 'number') continue;
        var node = {
            num: tree.nodes.length,
            name: item[0] === null || item[0] === undefined ? '' : String(item[0]),
            path: typeof item[1] === 'string' && item[1] !== '' ? item[1] : null,
            icon: parseInt(item[2], 10),
            parent: top.parent,
            level: top.level,
            children: [],
            open: false,
            written: false,
            element: null
        };
        if (!(node.icon >= 0)) node.icon = 11;
        /* an address that would run script is no topic: the node opens nothing */
        if (node.path && whIsScriptUrl(node.path)) {
            node.path = null;
            node.refused = true;
        }
        tree.nodes.push(node);
        top.list.push(node);
        enter(item.slice(3), node, node.children, top.level + 1);
    }
};

/* Levels of indentation drawn at most. */
WhTree.maxIndent = 48;

WhTree.prototype.iconOf = function (node) {
    var icon = node.icon;
    if (icon >= 1 && icon <= 8) {
        var closed = icon % 2 === 1 ? icon : icon - 1;
        icon = node.open ? closed + 1 : closed;
    }
    return 'whfiles/' + icon + '.gif';
};

/* wh_2..wh_4: leaf, wh_5..wh_7: closed book, wh_8..wh_10: open book (middle, last, first). */
WhTree.prototype.junctionOf = function (node) {
    var hasChildren = node.children.length > 0;
    var index = (hasChildren ? 16 : 0) + (hasChildren && node.open ? 8 : 0) + (node.last ? 1 : 0) +
        (node.parent === null && node.num === 0 && !node.last ? 2 : 0) + 2;
    var file = index >= 24 ? index - 18 : (index >= 16 ? index - 13 : index);
    return 'whfiles/wh_' + file + '.gif';
};

WhTree.prototype.createNode = function (node) {
    var tree = this;
    var item = document.createElement('div');
    item.className = 'whnode';
    item.id = 'i_node' + node.num;
    item.setAttribute('role', 'treeitem');
    item.setAttribute('aria-level', String(node.level + 1));
    item.setAttribute('aria-setsize', String(node.setsize));
    item.setAttribute('aria-posinset', String(node.posinset));
    item.setAttribute('aria-selected', 'false');
    item.setAttribute('aria-labelledby', 'i_txt' + node.num);
    item.setAttribute('data-node', String(node.num));
    item.tabIndex = -1;
    if (node.children.length) item.setAttribute('aria-expanded', 'false');

    var table = document.createElement('table');
    table.className = 'whrow';
    table.setAttribute('role', 'presentation');
    table.cellPadding = '0';
    table.cellSpacing = '0';
    var row = table.insertRow(-1);

    var indent = row.insertCell(-1);
    indent.className = 'whindent';
    /* the lines of the nearest ancestors; deeper rows keep the indentation of
     * the deepest drawn level, so that a row's width stays bounded */
    var lines = [];
    for (var a = node.parent; a && lines.length < WhTree.maxIndent; a = a.parent) {
        lines.push(a.last ? 'whfiles/wh_0.gif' : 'whfiles/wh_1.gif');
    }
    for (var i = lines.length - 1; i >= 0; i--) indent.appendChild(this.image(lines[i], 'whline'));
    var junction = this.image(this.junctionOf(node), 'whjunction');
    junction.id = 'i_jun' + node.num;
    if (node.children.length) {
        junction.style.cursor = 'pointer';
        junction.addEventListener('click', function (event) {
            event.preventDefault();
            tree.toggle(node.num);
            tree.focus(node.num);
        });
    }
    indent.appendChild(junction);

    var label = row.insertCell(-1);
    label.className = 'whlabel';
    var link = document.createElement('a');
    link.className = 't0i';
    link.id = 'i_txt' + node.num;
    link.tabIndex = -1;
    if (node.path) {
        link.href = whAddressOf(node.path);
        link.target = 'content';
    } else if (node.refused) {
        link.title = 'This topic cannot be opened';
    }
    var icon = document.createElement('img');
    icon.className = 't0im';
    icon.name = 'i_img' + node.num;
    icon.id = 'i_img' + node.num;
    icon.src = this.iconOf(node);
    icon.alt = '';
    link.appendChild(icon);
    link.appendChild(document.createTextNode('\u00a0' + node.name));
    link.addEventListener('click', function (event) {
        /* a click that asks for another tab or window is the browser's */
        if (node.path && (event.button !== 0 || event.ctrlKey || event.shiftKey || event.metaKey || event.altKey)) return;
        event.preventDefault();
        tree.focus(node.num);
        tree.activate(node.num);
    });
    link.addEventListener('dblclick', function (event) {
        event.preventDefault();
        if (node.path) tree.toggle(node.num);
    });
    label.appendChild(link);
    item.appendChild(table);

    if (node.children.length) {
        var group = document.createElement('div');
        group.id = 'divtree' + node.num;
        group.className = 'whgroup';
        group.setAttribute('role', 'group');
        group.style.display = 'none';
        item.appendChild(group);
    }
    node.element = item;
    return item;
};

WhTree.prototype.image = function (src, className) {
    var img = document.createElement('img');
    img.src = src;
    img.alt = '';
    img.className = className;
    img.width = 16;
    img.height = 16;
    return img;
};

WhTree.prototype.write = function (expandAll) {
    var container = document.getElementById('whtree');
    if (!container) {
        container = document.createElement('div');
        container.id = 'whtree';
        (document.body || document.documentElement).appendChild(container);
    }
    container.setAttribute('role', 'tree');
    if (!container.getAttribute('aria-label')) container.setAttribute('aria-label', 'Contents');
    this.element = container;
    for (var i = 0; i < this.roots.length; i++) container.appendChild(this.createNode(this.roots[i]));
    if (this.roots.length) {
        this.roots[0].element.tabIndex = 0;
        this.focused = 0;
    }
    var tree = this;
    container.addEventListener('keydown', function (event) { tree.onKey(event); });
    container.addEventListener('focusin', function (event) {
        var item = tree.itemOf(event.target);
        if (item) tree.setTabStop(Number(item.getAttribute('data-node')));
    });
    if (expandAll) for (var k = 0; k < this.roots.length; k++) this.open(this.roots[k].num);
};

WhTree.prototype.writeChildren = function (node) {
    if (node.written) return;
    node.written = true;
    var group = document.getElementById('divtree' + node.num);
    for (var i = 0; i < node.children.length; i++) group.appendChild(this.createNode(node.children[i]));
};

WhTree.prototype.setOpen = function (num, open) {
    var node = this.nodes[num];
    if (!node || !node.children.length || node.open === open) return;
    if (open) this.writeChildren(node);
    node.open = open;
    document.getElementById('divtree' + num).style.display = open ? '' : 'none';
    node.element.setAttribute('aria-expanded', open ? 'true' : 'false');
    document.getElementById('i_jun' + num).src = this.junctionOf(node);
    document.getElementById('i_img' + num).src = this.iconOf(node);
};

WhTree.prototype.open = function (num) { this.setOpen(num, true); };
WhTree.prototype.close = function (num) { this.setOpen(num, false); };
WhTree.prototype.toggle = function (num) {
    var node = this.nodes[num];
    if (node) this.setOpen(num, !node.open);
};

/* Opens the node's ancestors so that its element exists and shows. */
WhTree.prototype.reveal = function (num) {
    var chain = [];
    for (var a = this.nodes[num] ? this.nodes[num].parent : null; a; a = a.parent) chain.push(a);
    for (var i = chain.length - 1; i >= 0; i--) this.open(chain[i].num);
};

/* Bolds the node; with store set, tells the hub its number and topic. */
WhTree.prototype.select = function (num, store) {
    var node = this.nodes[num];
    if (!node) return;
    this.reveal(num);
    var previous = this.nodes[this.selected];
    if (previous && previous.element) {
        previous.element.setAttribute('aria-selected', 'false');
        document.getElementById('i_txt' + previous.num).className = 't0i';
    }
    this.selected = num;
    node.element.setAttribute('aria-selected', 'true');
    document.getElementById('i_txt' + num).className = 't0i whselected';
    this.setTabStop(num);
    try {
        node.element.scrollIntoView({ block: 'nearest' });
    } catch (e) {
        node.element.scrollIntoView(false);
    }
    if (store) {
        var values = { pagenum: num };
        if (node.path) values.pageid = node.path;
        whSetState(values);
    }
};

WhTree.prototype.setTabStop = function (num) {
    var node = this.nodes[num];
    if (!node || !node.element) return;
    var old = this.nodes[this.focused];
    if (old && old.element && old !== node) old.element.tabIndex = -1;
    node.element.tabIndex = 0;
    this.focused = num;
};

WhTree.prototype.focus = function (num) {
    this.reveal(num);
    var node = this.nodes[num];
    if (!node || !node.element) return;
    this.setTabStop(num);
    node.element.focus();
};

WhTree.prototype.itemOf = function (element) {
    while (element && element !== this.element) {
        if (element.getAttribute && element.getAttribute('role') === 'treeitem') return element;
        element = element.parentNode;
    }
    return null;
};

/* Numbers of the nodes that show, top to bottom. */
WhTree.prototype.visibleNodes = function () {
    var list = [];
    function add(nodes) {
        for (var i = 0; i < nodes.length; i++) {
            list.push(nodes[i].num);
            if (nodes[i].open) add(nodes[i].children);
        }
    }
    add(this.roots);
    return list;
};

/* Opens the node's topic in the content frame, or toggles a book without one. */
WhTree.prototype.activate = function (num) {
    var node = this.nodes[num];
    if (!node) return;
    this.select(num, true);
    if (node.path) whOpenTopic(document.getElementById('i_txt' + num).href, node.path, num);
    else this.toggle(num);
};

WhTree.prototype.onKey = function (event) {
    if (event.altKey || event.ctrlKey || event.metaKey) return;
    var item = this.itemOf(event.target);
    var num = item ? Number(item.getAttribute('data-node')) : this.focused;
    var node = this.nodes[num];
    if (!node) return;
    var visible = this.visibleNodes();
    var at = visible.indexOf(num);
    var handled = true;
    switch (event.key) {
    case 'ArrowDown':
        if (at + 1 < visible.length) this.focus(visible[at + 1]);
        break;
    case 'ArrowUp':
        if (at > 0) this.focus(visible[at - 1]);
        break;
    case 'ArrowRight':
        if (node.children.length && !node.open) this.open(num);
        else if (node.children.length) this.focus(node.children[0].num);
        break;
    case 'ArrowLeft':
        if (node.children.length && node.open) this.close(num);
        else if (node.parent) this.focus(node.parent.num);
        break;
    case 'Home':
        if (visible.length) this.focus(visible[0]);
        break;
    case 'End':
        if (visible.length) this.focus(visible[visible.length - 1]);
        break;
    case 'Enter':
    case ' ':
        this.activate(num);
        break;
    default:
        handled = this.typeAhead(event.key, visible, at);
    }
    if (handled) event.preventDefault();
};

/* A printable key moves to the next showing node whose name starts with it. */
WhTree.prototype.typeAhead = function (key, visible, at) {
    if (typeof key !== 'string' || key.length !== 1 || key === ' ') return false;
    var wanted = key.toLowerCase();
    for (var step = 1; step <= visible.length; step++) {
        var candidate = visible[(at + step) % visible.length];
        if (this.nodes[candidate].name.replace(/^\s+/, '').charAt(0).toLowerCase() === wanted) {
            this.focus(candidate);
            return true;
        }
    }
    return false;
};

/* Follows the hub: the first state syncs the tree to the current page, a
 * "select" picks the node that the previous and next buttons reached. */
WhTree.prototype.onState = function (state) {
    if (typeof state.select === 'number' && this.nodes[state.select]) {
        this.select(state.select, false);
        return;
    }
    if (this.synced) return;
    this.synced = true;
    var k = state.pagenum;
    if (this.nodes[k] && this.nodes[k].path && whSamePath(this.nodes[k].path, state.pageid)) this.select(k, false);
    else if (state.pageid) OpenTreeNode(state.pageid);
};

function MakeTree(items, expandAll) {
    contree = new WhTree(items || []);
    contree.write(!!expandAll);
    if (!contree.nodes.length && whLoadedData['contentsdata.js'] && typeof ContentItems === 'undefined') {
        var note = document.createElement('p');
        note.className = 'whnote';
        note.setAttribute('role', 'status');
        note.textContent = 'This browser could not read the contents (whfiles/contentsdata.js).';
        contree.element.appendChild(note);
    }
    whOnState(function (state) { contree.onState(state); });
    return contree;
}

/* Opens the ancestors of the node with that topic (ignoring case) and selects it. */
function OpenTreeNode(path) {
    if (!contree || !path) return false;
    for (var i = 0; i < contree.nodes.length; i++) {
        if (contree.nodes[i].path && whSamePath(contree.nodes[i].path, path)) {
            contree.select(i, false);
            return true;
        }
    }
    return false;
}

function dOpenTreeNode(num) {
    if (!contree || !contree.nodes[num]) return false;
    contree.select(num, false);
    return true;
}
