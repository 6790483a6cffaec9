/*
 * Supplies a page script that catches plain primary-button clicks on links opening a new window
 * (target _blank, or Ctrl or Shift held) to http, https, mailto or tel addresses. It cancels the
 * browser's handling and posts an "opener:open_url" invoke with id 0 to the shell's message
 * handler, if one exists.
 */
#include "link_opener.hpp"

namespace veltrin::shell {

std::string_view linkOpenerClickScript() {
  return R"js((() => {
  const schemes = new Set(['http:', 'https:', 'mailto:', 'tel:']);
  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const link = event.target instanceof Element ? event.target.closest('a[href]') : null;
    if (!link) return;
    if (link.target !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    let url;
    try { url = new URL(link.href, document.baseURI); } catch { return; }
    if (!schemes.has(url.protocol)) return;
    event.preventDefault();
    const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.veltrin;
    if (handler) handler.postMessage(JSON.stringify({ kind: 'invoke', id: 0, command: 'opener:open_url', args: { url: url.href } }));
  });
})();)js";
}

}  // namespace veltrin::shell
