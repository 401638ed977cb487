/* WebHelp runtime: the topic paths of the contents tree in tree order.
 * Entry k of ContentFiles is the path of tree node k, or null for a node
 * without a topic. Reads ContentItems of contentsdata.js. */

var ContentFiles = [];

(function () {
    function walk(items, depth) {
        if (depth > 200) return;
        for (var i = 0; i < items.length; i++) {
            var element = items[i];
            if (typeof element === 'string') {
                if (i % 3 === 0) {
                    var path = items[i + 1];
                    ContentFiles.push(typeof path === 'string' ? path : null);
                }
            } else if (element && typeof element === 'object' && typeof element.length === 'number') {
                walk(element, depth + 1);
            }
        }
    }
    if (typeof ContentItems !== 'undefined' && ContentItems && typeof ContentItems.length === 'number') {
        walk(ContentItems, 0);
    }
})();
