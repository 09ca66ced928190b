#include "shell/window.h"

namespace quintavo::shell {

// A click is taken over when the page has not handled it, it is made with the
// primary button without Alt or Meta, it falls on a link with an address whose
// target is "_blank" or is made with Ctrl or Shift held, and the scheme is
// http, https, mailto or tel. The address then goes to the system's handler.
const char* page_bootstrap_script() {
  return R"JS(
(function () {
  if (window.__quintavoLinks) return;
  window.__quintavoLinks = true;
  var allowed = ["http:", "https:", "mailto:", "tel:"];
  window.addEventListener("click", function (event) {
    if (event.defaultPrevented || event.button !== 0 || event.altKey || event.metaKey) return;
    var node = event.target;
    while (node && !(node.tagName && node.tagName.toLowerCase() === "a")) node = node.parentNode;
    if (!node || !node.getAttribute("href")) return;
    var blank = (node.getAttribute("target") || "").toLowerCase() === "_blank";
    if (!blank && !event.ctrlKey && !event.shiftKey) return;
    var url;
    try { url = new URL(node.href, document.baseURI); } catch (e) { return; }
    if (allowed.indexOf(url.protocol) < 0) return;
    event.preventDefault();
    window.webkit.messageHandlers.quintavo.postMessage({ cmd: "shell:opener.open", args: { url: url.href } });
  }, false);
})();
)JS";
}

}  // namespace quintavo::shell
