#include "scheme_handler.hpp"

#include <libsoup/soup.h>

#include "glib_owned.hpp"
#include "gobject_ref.hpp"

namespace shell {

SchemeHandler::SchemeHandler(WebKitWebContext* context, const std::string& scheme, Answer answer)
    : answer_(std::move(answer)) {
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), &SchemeHandler::on_request, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // Secure and CORS-enabled so that the page's own XMLHttpRequests to the scheme succeed.
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

void SchemeHandler::on_request(WebKitURISchemeRequest* request, gpointer self) {
  static_cast<SchemeHandler*>(self)->handle(request);
}

void SchemeHandler::handle(WebKitURISchemeRequest* request) {
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  if (!uri) {
    const GLibError error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_INVALID_ARGUMENT, "Bad Request"));
    webkit_uri_scheme_request_finish_error(request, error.get());
    return;
  }

  PageRequest page_request;
  page_request.method = method ? method : "GET";
  page_request.url = uri;
  if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request)) {
    SoupMessageHeadersIter iter;
    soup_message_headers_iter_init(&iter, headers);
    const char* name;
    const char* value;
    while (soup_message_headers_iter_next(&iter, &name, &value)) page_request.headers.emplace_back(name, value);
  }

  PageResponse response = answer_(page_request);

  // The body lives in a GBytes that the stream owns; no copy of 23 MB twice.
  auto* body = new std::string(std::move(response.body));
  const GLibOwned<GBytes, g_bytes_unref> bytes(g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, body));
  const gsize size = g_bytes_get_size(bytes.get());
  const GObjectRef<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));

  const GObjectRef<WebKitURISchemeResponse> reply(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(size)));
  webkit_uri_scheme_response_set_status(reply.get(), static_cast<guint>(response.status), response.reason.c_str());

  SoupMessageHeaders* out = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : response.headers) {
    soup_message_headers_append(out, name.c_str(), value.c_str());
    if (g_ascii_strcasecmp(name.c_str(), "Content-Type") == 0)
      webkit_uri_scheme_response_set_content_type(reply.get(), value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(reply.get(), out);  // takes ownership

  webkit_uri_scheme_request_finish_with_response(request, reply.get());
}

}  // namespace shell
