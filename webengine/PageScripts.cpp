#include "webengine/PageScripts.h"

const char* const QuietWatchScript = R"js(
(function () {
    var watch = { last: performance.now() };
    window.quorvaneQuiet = watch;
    new MutationObserver(function () { watch.last = performance.now(); })
        .observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
})();
)js";

const char* const QuietProbeScript = R"js(
window.quorvaneQuiet ? performance.now() - window.quorvaneQuiet.last : -1
)js";

// Written as the static engine serializes a parsed page, so that the scans
// find the same entries in both: names of HTML elements in upper case, others
// as the document has them; attribute names in lower case (both ASCII
// letters only) in the document's order, values in double quotes; "&", "<", ">" and
// the no-break space escaped (and '"' in values); the text of raw text
// elements as it is; void elements without an end tag. The walk keeps its
// own stack, so deep documents cannot exhaust the script's.
const char* const BodyMarkupScript = R"js(
(function () {
    var body = document.body;
    if (!body)
        return null;
    var html = 'http://www.w3.org/1999/xhtml';
    var voids = ['area', 'base', 'basefont', 'bgsound', 'br', 'col', 'embed', 'frame', 'hr', 'img', 'input',
                 'keygen', 'link', 'meta', 'param', 'source', 'track', 'wbr'];
    var raws = ['style', 'script', 'xmp', 'iframe', 'noembed', 'noframes', 'plaintext', 'noscript'];
    function isHtml(node, names) {
        return node.nodeType === 1 && node.namespaceURI === html && names.indexOf(node.localName) >= 0;
    }
    function name(element) {
        if (element.namespaceURI !== html)
            return element.localName;
        return element.localName.replace(/[a-z]+/g, function (letters) { return letters.toUpperCase(); });
    }
    function escaped(text, attribute) {
        text = text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/\u00a0/g, '&nbsp;');
        return attribute ? text.replace(/"/g, '&quot;') : text;
    }
    function children(node) {
        return node.nodeType === 1 && node.namespaceURI === html && node.localName === 'template'
            ? node.content.childNodes : node.childNodes;
    }
    var out = [];
    var stack = [{ node: body, children: children(body), next: 0 }];
    while (stack.length > 0) {
        var frame = stack[stack.length - 1];
        if (frame.next >= frame.children.length) {
            stack.pop();
            if (stack.length > 0)
                out.push('</', name(frame.node), '>');
            continue;
        }
        var child = frame.children[frame.next++];
        switch (child.nodeType) {
        case 1:
            out.push('<', name(child));
            for (var i = 0; i < child.attributes.length; ++i) {
                var attribute = child.attributes[i];
                var lower = attribute.name.replace(/[A-Z]+/g, function (letters) { return letters.toLowerCase(); });
                out.push(' ', lower, '="', escaped(attribute.value, true), '"');
            }
            out.push('>');
            if (!isHtml(child, voids))
                stack.push({ node: child, children: children(child), next: 0 });
            break;
        case 3:
            out.push(isHtml(frame.node, raws) ? child.data : escaped(child.data, false));
            break;
        case 4:
            out.push('<![CDATA[', child.data, ']]>');
            break;
        case 7:
            out.push('<?', child.target, ' ', child.data, '>');
            break;
        case 8:
            out.push('<!--', child.data, '-->');
            break;
        }
    }
    return out.join('');
})()
)js";
