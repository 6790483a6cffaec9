/*
 * Answers requests on the page scheme from the embedded files. A request outside the page origin,
 * or for a file that is not embedded, fails as not found. Otherwise the file's bytes are streamed
 * from memory with its MIME type, the content security policy and no-store caching.
 * registerPageScheme marks the scheme secure and CORS-enabled and installs servePageFile as its
 * handler, and ShellApp::start calls it before it opens the main window that loads the entry page.
 */
#include "page_scheme.hpp"

#include "embedded_files.hpp"
#include "shell_config.hpp"

#include <libsoup/soup.h>

#include <string>

namespace veltrin::shell {
namespace {

// Every failure, whether a foreign address or a missing file, is reported to WebKit as not found.
void finishWithError(WebKitURISchemeRequest* request, const std::string& message) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message.c_str());
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void servePageFile(WebKitURISchemeRequest* request, gpointer) {
  // Only the one host exists; anything else under the scheme is not ours.
  const std::string uri = webkit_uri_scheme_request_get_uri(request);
  const std::string expectedPrefix = std::string(config::pageOrigin) + "/";
  // rfind from position 0 is a starts-with test.
  if (uri.rfind(expectedPrefix, 0) != 0) {
    finishWithError(request, "Unknown address " + uri);
    return;
  }
  // Only the path part of the address is looked up among the embedded files, and a miss comes back
  // with its message as the error.
  auto asset = loadAsset(page_files::embeddedFiles(), webkit_uri_scheme_request_get_path(request), true);
  if (!asset) {
    finishWithError(request, asset.error());
    return;
  }

  // The size is read before the move, because the moved-from string may be empty afterwards.
  const gsize size = asset->bytes.size();
  // The string goes to the heap so GBytes can point into it without copying, and the free function
  // deletes it when the last reference to the bytes is dropped.
  auto* owned = new std::string(std::move(asset->bytes));
  GBytes* bytes = g_bytes_new_with_free_func(owned->data(), size, [](gpointer p) { delete static_cast<std::string*>(p); },
                                             owned);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  // The stream holds its own reference, so dropping ours here keeps the bytes alive until the
  // stream is finished.
  g_bytes_unref(bytes);

  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(response, 200, "OK");
  webkit_uri_scheme_response_set_content_type(response, std::string(asset->mime).c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Security-Policy", std::string(config::contentSecurityPolicy).c_str());
  soup_message_headers_append(headers, "Content-Type", std::string(asset->mime).c_str());
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

}  // namespace

void registerPageScheme(WebKitWebContext* context) {
  const std::string scheme(config::pageScheme);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  // No user data or destroy function is passed, because servePageFile needs neither.
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), servePageFile, nullptr, nullptr);
}

}  // namespace veltrin::shell
