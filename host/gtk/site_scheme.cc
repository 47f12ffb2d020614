#include "host/gtk/site_scheme.h"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <memory>
#include <string>

#include "host/core/app_config.h"
#include "host/core/site_service.h"

namespace bilvaro {
namespace {

// One request in flight. `request` is touched only on the main thread; the
// worker reads `address` and fills `response`.
struct Job {
  WebKitURISchemeRequest* request;
  std::string address;
  SiteResponse response;
};

// Back on the main thread, where WebKit requires the answer.
gboolean FinishOnMain(gpointer data) {
  std::unique_ptr<Job> job(static_cast<Job*>(data));
  auto* body = new std::string(std::move(job->response.body));
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* answer =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(answer, static_cast<guint>(job->response.status), nullptr);
  webkit_uri_scheme_response_set_content_type(answer, job->response.content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Access-Control-Allow-Origin",
                              job->response.allow_origin.c_str());
  soup_message_headers_append(headers, "Content-Type", job->response.content_type.c_str());
  webkit_uri_scheme_response_set_http_headers(answer, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(job->request, answer);
  g_object_unref(answer);
  g_object_unref(stream);
  g_bytes_unref(bytes);
  g_object_unref(job->request);
  return G_SOURCE_REMOVE;
}

void ServeOnWorker(gpointer data, gpointer) {
  auto* job = static_cast<Job*>(data);
  job->response = Serve(EmbeddedSite(), job->address);
  g_idle_add_full(G_PRIORITY_DEFAULT, FinishOnMain, job, nullptr);
}

// A pool of the site's own rather than GLib's shared task pool: a page load
// queues dozens of requests at once, and GIO's own asynchronous steps (bus
// connections among them) must not wait behind them. Two workers match the
// cores a desktop can spare while the page itself renders.
GThreadPool* Workers() {
  static GThreadPool* pool = g_thread_pool_new(ServeOnWorker, nullptr, 2, FALSE, nullptr);
  return pool;
}

void OnRequest(WebKitURISchemeRequest* request, gpointer) {
  auto* job = new Job{WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)),
                      webkit_uri_scheme_request_get_uri(request),
                      {}};
  g_thread_pool_push(Workers(), job, nullptr);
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
