#include "host/gtk/site_scheme.h"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <string>

#include "host/core/app_config.h"
#include "host/core/site_service.h"

namespace bilvaro {
namespace {

void ServeOnWorker(GTask* task, gpointer, gpointer task_data, GCancellable*) {
  const auto* address = static_cast<const std::string*>(task_data);
  auto* response = new SiteResponse(Serve(EmbeddedSite(), *address));
  g_task_return_pointer(task, response, [](gpointer p) { delete static_cast<SiteResponse*>(p); });
}

// Back on the main thread (the GTask was created there).
void FinishOnMain(GObject*, GAsyncResult* result, gpointer user_data) {
  auto* request = static_cast<WebKitURISchemeRequest*>(user_data);
  auto* response = static_cast<SiteResponse*>(g_task_propagate_pointer(G_TASK(result), nullptr));
  auto* body = new std::string(std::move(response->body));
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* answer =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(answer, static_cast<guint>(response->status), nullptr);
  webkit_uri_scheme_response_set_content_type(answer, response->content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Access-Control-Allow-Origin",
                              response->allow_origin.c_str());
  soup_message_headers_append(headers, "Content-Type", response->content_type.c_str());
  webkit_uri_scheme_response_set_http_headers(answer, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, answer);
  g_object_unref(answer);
  g_object_unref(stream);
  g_bytes_unref(bytes);
  delete response;
  g_object_unref(request);
}

void OnRequest(WebKitURISchemeRequest* request, gpointer) {
  GTask* task = g_task_new(nullptr, nullptr, FinishOnMain, g_object_ref(request));
  g_task_set_task_data(task, new std::string(webkit_uri_scheme_request_get_uri(request)),
                       [](gpointer p) { delete static_cast<std::string*>(p); });
  g_task_run_in_thread(task, ServeOnWorker);
  g_object_unref(task);
}

}  // namespace

void RegisterSiteScheme(WebKitWebContext* context) {
  const std::string scheme(config::kSiteScheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), OnRequest, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace bilvaro
