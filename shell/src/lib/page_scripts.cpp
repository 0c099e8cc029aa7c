#include "page_scripts.hpp"

#include <nlohmann/json.hpp>

namespace shell {
namespace {

// The page side of the bridge, shared by every backend. Everything it needs
// is captured before any page script runs, so a page cannot read the key or
// re-route the channel. A call travels as one JSON text: key, the document's
// origin, a call id, command and payload (JSON text, or bytes as numbers);
// the answer comes back as the JSON text {id, ok, value} and settles the call
// of that id. The backend's part is __POST__: a function that takes the
// receiver of reply texts and returns the function that posts a message (or
// nothing when the document has no channel).
const char* kBridgeScript = R"JS((function () {
  "use strict";
  var key = __KEY__;
  var stringify = JSON.stringify, parse = JSON.parse, from = Array.from;
  var U8 = Uint8Array, AB = ArrayBuffer, isView = ArrayBuffer.isView;
  var pending = new Map();
  var nextCall = 1;
  function receive(text) {
    var reply;
    try { reply = parse(text); } catch (e) { return; }
    if (!reply || typeof reply !== "object") return;
    var call = pending.get(reply.id);
    if (!call) return;
    pending.delete(reply.id);
    if (reply.ok) call.resolve(reply.value);
    else call.reject(reply.value);
  }
  var post = (__POST__)(receive);
  if (!post) return;
  // The document's own origin: "null" for a sandboxed document, whatever
  // its address says.
  var origin = String(window.origin);
  function payloadOf(args) {
    if (args instanceof AB) return { kind: "bytes", data: from(new U8(args)) };
    if (isView(args)) return { kind: "bytes", data: from(new U8(args.buffer, args.byteOffset, args.byteLength)) };
    var text = stringify(args === undefined ? {} : args);
    return { kind: "json", data: text === undefined ? "null" : text };
  }
  function invoke(command, args) {
    var id = nextCall++;
    var message;
    try {
      message = stringify({ key: key, origin: origin, id: id, command: String(command), payload: payloadOf(args) });
    } catch (e) {
      return Promise.reject(String(e));
    }
    return new Promise(function (resolve, reject) {
      pending.set(id, { resolve: resolve, reject: reject });
      try {
        post(message);
      } catch (e) {
        pending.delete(id);
        reject(String(e));
      }
    });
  }
  var callbacks = new Map();
  var nextCallback = 1;
  function transformCallback(fn, once) {
    var id = nextCallback++;
    callbacks.set(id, function (message) {
      if (once) callbacks.delete(id);
      fn(message);
    });
    return id;
  }
  Object.defineProperty(window, "__SHELL__", {
    value: { invoke: invoke, transformCallback: transformCallback },
    writable: false, configurable: false, enumerable: false
  });
  Object.defineProperty(window, "__SHELL_EVENTS__", {
    value: Object.freeze({
      // An event message, as JSON text.
      deliver: function (id, text) {
        var fn = callbacks.get(id);
        if (fn) fn(parse(text));
      },
      forget: function (id) { callbacks.delete(id); }
    }),
    writable: false, configurable: false, enumerable: false
  });
})();
)JS";

// The link opener's three page functions.
const char* kOpenerScript = R"JS((function () {
  "use strict";
  var shell = window.__SHELL__;
  if (!shell) return;
  var invoke = shell.invoke;
  Object.defineProperty(shell, "opener", {
    value: Object.freeze({
      openUrl: function (url, openWith) { return invoke("plugin:opener|open_url", { url: url, with: openWith }); },
      openPath: function (path, openWith) { return invoke("plugin:opener|open_path", { path: path, with: openWith }); },
      revealItemInDir: function (paths) { return invoke("plugin:opener|reveal_item_in_dir", { paths: paths }); }
    }),
    writable: false, configurable: false, enumerable: true
  });
})();
)JS";

// The shell core's own page functions for events and windows.
const char* kEventsScript = R"JS((function () {
  "use strict";
  var shell = window.__SHELL__;
  if (!shell) return;
  var invoke = shell.invoke;
  Object.defineProperty(shell, "event", {
    value: Object.freeze({
      listen: function (event, handler) {
        var callback = shell.transformCallback(handler, false);
        return invoke("plugin:event|listen", { event: event, handler: callback }).then(function (eventId) {
          return function () {
            window.__SHELL_EVENTS__.forget(callback);
            return invoke("plugin:event|unlisten", { event: event, eventId: eventId });
          };
        });
      },
      emit: function (event, payload) { return invoke("plugin:event|emit", { event: event, payload: payload }); },
      emitTo: function (target, event, payload) {
        return invoke("plugin:event|emit_to", { target: target, event: event, payload: payload });
      }
    }),
    writable: false, configurable: false, enumerable: true
  });
  Object.defineProperty(shell, "window", {
    value: Object.freeze({
      title: function () { return invoke("plugin:window|title", {}); },
      innerSize: function () { return invoke("plugin:window|inner_size", {}); },
      toggleMaximize: function () { return invoke("plugin:window|internal_toggle_maximize", {}); }
    }),
    writable: false, configurable: false, enumerable: true
  });
})();
)JS";

// Turns qualifying clicks on links out of the application into an open-URL
// call: bubbling click on the window, primary button without Meta or Alt,
// nearest anchor in the composed path, target "_blank" or Ctrl or Shift,
// another origin, and only http:, https:, mailto: and tel:.
const char* kLinkClickScript = R"JS((function () {
  "use strict";
  var shell = window.__SHELL__;
  if (!shell) return;
  var invoke = shell.invoke;
  var schemes = ["http:", "https:", "mailto:", "tel:"];
  window.addEventListener("click", function (event) {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    var path = typeof event.composedPath === "function" ? event.composedPath() : [];
    var anchor = null;
    for (var i = 0; i < path.length; i++) {
      var node = path[i];
      if (node && typeof node.nodeName === "string" && node.nodeName.toUpperCase() === "A") {
        anchor = node;
        break;
      }
    }
    if (!anchor || !anchor.href) return;
    if (!(anchor.target === "_blank" || event.ctrlKey || event.shiftKey)) return;
    var url;
    try { url = new URL(anchor.href); } catch (e) { return; }
    if (url.origin === window.location.origin) return;
    if (schemes.indexOf(url.protocol) < 0) return;
    event.preventDefault();
    invoke("plugin:opener|open_url", { url: anchor.href });
  });
})();
)JS";

// Closes the interface object once every script has added its part.
const char* kSealScript = R"JS((function () { if (window.__SHELL__) Object.freeze(window.__SHELL__); })();
)JS";

std::string replace(std::string text, const std::string& what, const std::string& with) {
  const std::size_t at = text.find(what);
  if (at != std::string::npos) text.replace(at, what.size(), with);
  return text;
}

}  // namespace

std::vector<std::string> make_document_scripts(const std::string& call_key, const std::string& post_function,
                                               bool intercept_link_clicks) {
  std::string bridge = replace(kBridgeScript, "__KEY__", nlohmann::json(call_key).dump());
  bridge = replace(bridge, "__POST__", post_function);
  std::vector<std::string> scripts = {bridge, kOpenerScript, kEventsScript};
  if (intercept_link_clicks) scripts.emplace_back(kLinkClickScript);
  scripts.emplace_back(kSealScript);
  return scripts;
}

}  // namespace shell
