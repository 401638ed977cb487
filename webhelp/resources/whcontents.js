/* WebHelp runtime: the topic paths of the contents tree in tree order.
 * Entry k of ContentFiles is the path of tree node k, or null for a node
 * without a topic. Reads ContentItems of contentsdata.js. */

var ContentFiles = [];

(function () {
    function isList(value) {
        return value && typeof value === 'object' && typeof value.length === 'number';
    }
    /* depth first without recursion: a tree of any depth is walked whole */
    function walk(root) {
        var stack = [{ items: root, at: 0 }];
        while (stack.length) {
            var top = stack[stack.length - 1];
            if (top.at >= top.items.length) {
                stack.pop();
                continue;
            }
            var i = top.at++;
            var element = top.items[i];
            if (typeof element === 'string') {
                if (i % 3 === 0) {
                    var path = top.items[i + 1];
                    ContentFiles.push(typeof path === 'string' ? path : null);
                }
            } else if (isList(element)) {
                stack.push({ items: element, at: 0 });
            }
        }
    }
    if (typeof ContentItems !== 'undefined' && isList(ContentItems)) walk(ContentItems);
})();
