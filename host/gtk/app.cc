#include "host/gtk/app.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <boost/json/serialize.hpp>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/core/app_config.h"
#include "host/core/bridge.h"
#include "host/core/deep_link.h"
#include "host/core/download_path.h"
#include "host/core/edit_menu.h"
#include "host/core/navigation.h"
#include "host/core/opener_scope.h"
#include "host/core/server_setting.h"
#include "host/core/tray_title.h"
#include "host/gtk/embedded_icons.h"
#include "host/gtk/launcher.h"
#include "host/gtk/site_scheme.h"
#include "host/gtk/tray.h"

namespace bilvaro {
namespace {

constexpr int kStartupFailureStatus = 101;

// Process-wide state, created in Run() and owned by it. Every member is used
// on the main thread only, except `deep_links`, which has its own lock.
struct App {
  GtkApplication* application = nullptr;
  GtkWindow* window = nullptr;  // `main`: created once, hidden on close, never destroyed
  WebKitWebView* webview = nullptr;
  std::unique_ptr<Tray> tray;
  DeepLinkState deep_links;
  std::string token;
  std::string data_dir;
  std::string cache_dir;
  std::string page_language;            // <html lang> of the page, as it last reported it
  std::optional<ServerSetting> server;  // from desktop.ini; none: the one the site was built for
};

std::string UserDir(const char* base) {
  gchar* path = g_build_filename(base, std::string(config::kIdentifier).c_str(), nullptr);
  std::string result = path;
  g_free(path);
  return result;
}

// The server the person named in $XDG_CONFIG_HOME/bilvaro/desktop.ini
// (host/core/server_setting.h). No file is the usual case and says nothing; a
// file that cannot be read as a key file, or a wrong value in it, is reported
// on standard error and leaves the page on the server it was built for.
std::optional<ServerSetting> ReadServerSetting() {
  gchar* path = g_build_filename(g_get_user_config_dir(), "bilvaro", "desktop.ini", nullptr);
  const std::string file = path;
  g_free(path);
  GKeyFile* keys = g_key_file_new();
  GError* error = nullptr;
  std::optional<ServerSetting> result;
  if (!g_key_file_load_from_file(keys, file.c_str(), G_KEY_FILE_NONE, &error)) {
    if (!g_error_matches(error, G_FILE_ERROR, G_FILE_ERROR_NOENT)) {
      std::fprintf(stderr, "bilvaro-desktop: %s\n",
                   UnreadableSettingMessage(file, error->message).c_str());
    }
    g_error_free(error);
  } else {
    const std::string group(kServerGroup);
    auto value = [&](std::string_view key) -> std::optional<std::string> {
      gchar* text = g_key_file_get_string(keys, group.c_str(), std::string(key).c_str(), nullptr);
      if (text == nullptr) return std::nullopt;
      std::string found = text;
      g_free(text);
      return found;
    };
    ServerSetting setting;
    if (Status s =
            ServerSettingFromValues(file, value(kServerUrlKey), value(kServerSiteKey), &setting);
        s.ok()) {
      result = std::move(setting);
    } else {
      std::fprintf(stderr, "bilvaro-desktop: %s\n", s.message().c_str());
    }
  }
  g_key_file_unref(keys);
  return result;
}

// The application context: what must exist before the window can: the bridge
// token and the folders that keep web storage across restarts.
Status CreateContext(App* app) {
  if (Status s = bridge::NewToken(&app->token); !s.ok()) return s;
  app->server = ReadServerSetting();
  app->data_dir = UserDir(g_get_user_data_dir());
  app->cache_dir = UserDir(g_get_user_cache_dir());
  for (const std::string& dir : {app->data_dir, app->cache_dir}) {
    if (g_mkdir_with_parents(dir.c_str(), 0700) != 0) {
      return Status::Error("cannot create " + dir + ": " + g_strerror(errno));
    }
  }
  return Status::Ok();
}

[[noreturn]] void FailStartup(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  std::_Exit(kStartupFailureStatus);
}

// show_main: un-minimize, show, focus. Each request is fire-and-forget.
void ShowMain(App* app) {
  if (app->window == nullptr) return;
  gtk_window_deiconify(app->window);
  gtk_widget_show(GTK_WIDGET(app->window));
  gtk_window_present(app->window);
}

// Hands an event to the page's listeners. Only a page of the private scheme
// gets it; an event for a page that does not listen (yet) is lost, which is
// the contract (deep links stay readable through get_current).
void Emit(App* app, std::string_view event, const boost::json::value& payload) {
  if (app->webview == nullptr) return;
  const char* page = webkit_web_view_get_uri(app->webview);
  if (page == nullptr || !bridge::IsPrivateOrigin(page)) return;
  const std::string script = bridge::EventScript(event, payload);
  webkit_web_view_evaluate_javascript(app->webview, script.c_str(), -1, nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
}

// --- page bridge ---------------------------------------------------------------

void ReplyValue(WebKitScriptMessageReply* reply, JSCContext* context,
                const boost::json::value& value) {
  const std::string json = boost::json::serialize(value);
  JSCValue* result = jsc_value_new_string(context, json.c_str());
  webkit_script_message_reply_return_value(reply, result);
  g_object_unref(result);
}

void ReplyError(WebKitScriptMessageReply* reply, const std::string& message) {
  webkit_script_message_reply_return_error_message(reply, message.c_str());
}

struct PendingOpen {
  WebKitScriptMessageReply* reply;
  JSCContext* context;
  std::string url;
};

void OnOpened(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<PendingOpen> pending(static_cast<PendingOpen*>(data));
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri_finish(result, &error)) {
    ReplyValue(pending->reply, pending->context, nullptr);
  } else {
    ReplyError(pending->reply, "Failed to open url " + pending->url + ": " + error->message);
    g_error_free(error);
  }
  webkit_script_message_reply_unref(pending->reply);
  g_object_unref(pending->context);
}

// Runs on the main thread, where WebKit delivers script messages.
gboolean OnScriptMessage(WebKitUserContentManager*, JSCValue* message,
                         WebKitScriptMessageReply* reply, gpointer data) {
  auto* app = static_cast<App*>(data);
  if (!jsc_value_is_string(message)) {
    ReplyError(reply, "malformed bridge message");
    return TRUE;
  }
  gchar* text = jsc_value_to_string(message);
  bridge::Call call;
  Status parsed = bridge::ParseCall(text, app->token, &call);
  g_free(text);
  if (!parsed.ok()) {
    ReplyError(reply, parsed.message());
    return TRUE;
  }
  const char* page = webkit_web_view_get_uri(app->webview);
  if (Status allowed =
          bridge::CheckPermission(page != nullptr ? page : "", config::kMainLabel, call.command);
      !allowed.ok()) {
    ReplyError(reply, allowed.message());
    return TRUE;
  }
  JSCContext* context = jsc_value_get_context(message);

  if (call.command == bridge::kSetTrayTitle) {
    std::optional<std::string> title;
    if (Status s = ParseTrayTitle(call.args, &title); !s.ok()) {
      ReplyError(reply, s.message());
      return TRUE;
    }
    if (app->tray) app->tray->SetTitle(title);
    ReplyValue(reply, context, nullptr);
  } else if (call.command == bridge::kGetCurrent) {
    ReplyValue(reply, context, app->deep_links.CurrentJson());
  } else if (call.command == bridge::kOpenUrl) {
    std::string url;
    if (Status s = CheckOpenUrl(call.args, &url); !s.ok()) {
      ReplyError(reply, s.message());
      return TRUE;
    }
    auto* pending = new PendingOpen{webkit_script_message_reply_ref(reply),
                                    JSC_CONTEXT(g_object_ref(context)), url};
    // Answers once the system has accepted the request (or refused it).
    g_app_info_launch_default_for_uri_async(url.c_str(), nullptr, nullptr, OnOpened, pending);
  } else if (call.command == bridge::kListen || call.command == bridge::kUnlisten) {
    std::string event;
    int64_t id = 0;
    if (Status s = bridge::ParseListenArgs(call.command, call.args, &event, &id); !s.ok()) {
      ReplyError(reply, s.message());
      return TRUE;
    }
    // The page keeps its own table of handlers; the host checks the request
    // and delivers every event through Emit().
    ReplyValue(reply, context, call.command == bridge::kListen ? boost::json::value(id) : nullptr);
  } else {
    ReplyError(reply, "command " + call.command + " not allowed");
  }
  return TRUE;
}

// --- window ------------------------------------------------------------------

// Keeps the window on the embedded site (host/core/navigation.h): a refused
// move, such as the load WebKit starts for a file or link dropped on the page,
// leaves the page as it is. Responses are left to WebKit.
gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* address = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const NavigationKind kind = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION
                                  ? NavigationKind::kNewWindow
                                  : NavigationKind::kInWindow;
  switch (DecideNavigation(kind, address != nullptr ? address : "")) {
    case NavigationDecision::kAllow:
      return FALSE;  // WebKit's own handling goes ahead
    case NavigationDecision::kDownload:
      webkit_policy_decision_download(decision);  // OnDownloadStarted picks the file
      return TRUE;
    case NavigationDecision::kRefuse:
      break;
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// Offers editing only (host/core/edit_menu.h), in place of WebKit's browser
// menu. The actions are WebKit's own, so it performs them on the page.
gboolean OnContextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult* hit,
                       gpointer data) {
  const auto* app = static_cast<App*>(data);
  webkit_context_menu_remove_all(menu);
  const std::vector<EditMenuItem> items =
      EditMenu(webkit_hit_test_result_context_is_editable(hit),
               webkit_hit_test_result_context_is_selection(hit), app->page_language);
  for (const EditMenuItem& item : items) {
    WebKitContextMenuAction action = WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL;
    switch (item.action) {
      case EditAction::kCut:
        action = WEBKIT_CONTEXT_MENU_ACTION_CUT;
        break;
      case EditAction::kCopy:
        action = WEBKIT_CONTEXT_MENU_ACTION_COPY;
        break;
      case EditAction::kPaste:
        action = WEBKIT_CONTEXT_MENU_ACTION_PASTE;
        break;
      case EditAction::kSelectAll:
        if (webkit_context_menu_get_n_items(menu) > 0) {
          webkit_context_menu_append(menu, webkit_context_menu_item_new_separator());
        }
        break;
    }
    const std::string label(item.label);
    webkit_context_menu_append(
        menu, webkit_context_menu_item_new_from_stock_action_with_label(action, label.c_str()));
  }
  return FALSE;  // WebKit shows the menu as it now is
}

void OnPageLanguage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto* app = static_cast<App*>(data);
  const char* page = webkit_web_view_get_uri(app->webview);
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (page == nullptr || !bridge::IsPrivateOrigin(page) || !jsc_value_is_string(value)) return;
  gchar* language = jsc_value_to_string(value);
  app->page_language = language;
  g_free(language);
}

// --- downloads ---------------------------------------------------------------

// The user's downloads folder, or the home folder where there is none.
std::string DownloadFolder() {
  const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  return downloads != nullptr ? downloads : g_get_home_dir();
}

// Saves into the downloads folder under the page's suggested name, made
// unique: an existing file is never replaced, and nothing asks where.
gboolean OnDecideDestination(WebKitDownload* download, gchar* suggested, gpointer) {
  const std::string folder = DownloadFolder();
  g_mkdir_with_parents(folder.c_str(), 0700);
  const std::string path =
      UniqueDownloadPath(folder, DownloadFileName(suggested != nullptr ? suggested : ""),
                         [](const std::string& candidate) {
                           return g_file_test(candidate.c_str(), G_FILE_TEST_EXISTS);
                         });
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  if (uri == nullptr) {
    webkit_download_cancel(download);
    return TRUE;
  }
  webkit_download_set_allow_overwrite(download, FALSE);
  webkit_download_set_destination(download, uri);
  g_free(uri);
  return TRUE;
}

void OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(OnDecideDestination), nullptr);
}

GdkPixbuf* DecodePng(std::string_view png) {
  GInputStream* stream = g_memory_input_stream_new_from_data(png.data(), png.size(), nullptr);
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_stream(stream, nullptr, nullptr);
  g_object_unref(stream);
  return pixbuf;
}

WebKitWebView* CreateWebView(App* app) {
  WebKitWebsiteDataManager* data =
      webkit_website_data_manager_new("base-data-directory", app->data_dir.c_str(),
                                      "base-cache-directory", app->cache_dir.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  RegisterSiteScheme(context);
  g_signal_connect(context, "download-started", G_CALLBACK(OnDownloadStarted), nullptr);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  const std::string allow = std::string(config::kSiteOrigin) + "/*";
  const gchar* const allow_list[] = {allow.c_str(), nullptr};
  const std::string bridge_source = bridge::BridgeScript(app->token);
  WebKitUserScript* bridge_script =
      webkit_user_script_new(bridge_source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
  webkit_user_content_manager_add_script(content, bridge_script);
  webkit_user_script_unref(bridge_script);
  if (app->server) {
    // Before any page script, so the page's settings are read with it in place.
    const std::string server_source = ServerSettingScript(*app->server);
    WebKitUserScript* server_script =
        webkit_user_script_new(server_source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
    webkit_user_content_manager_add_script(content, server_script);
    webkit_user_script_unref(server_script);
  }
  const std::string opener_source(bridge::OpenerClickScript());
  WebKitUserScript* opener_script =
      webkit_user_script_new(opener_source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, opener_script);
  webkit_user_script_unref(opener_script);
  for (const std::string_view source : {DropGuardScript(), PageLanguageScript()}) {
    WebKitUserScript* script =
        webkit_user_script_new(std::string(source).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
  }
  const std::string language_channel(kPageLanguageChannel);
  g_signal_connect(content, ("script-message-received::" + language_channel).c_str(),
                   G_CALLBACK(OnPageLanguage), app);
  webkit_user_content_manager_register_script_message_handler(content, language_channel.c_str());
  const std::string channel(bridge::kChannel);
  g_signal_connect(content, ("script-message-with-reply-received::" + channel).c_str(),
                   G_CALLBACK(OnScriptMessage), app);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, channel.c_str(),
                                                                         nullptr);

  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "user-content-manager", content, nullptr));
  g_object_unref(content);
  g_object_unref(context);
  g_signal_connect(view, "decide-policy", G_CALLBACK(OnDecidePolicy), nullptr);
  g_signal_connect(view, "context-menu", G_CALLBACK(OnContextMenu), app);
  return view;
}

void CreateMainWindow(App* app) {
  GtkWidget* window = gtk_application_window_new(app->application);
  app->window = GTK_WINDOW(window);
  // The title is fixed: the page's <title> never reaches the window.
  gtk_window_set_title(app->window, std::string(config::kWindowTitle).c_str());
  gtk_window_set_default_size(app->window, config::kWindowWidth, config::kWindowHeight);
  gtk_window_set_position(app->window, GTK_WIN_POS_CENTER);
  GdkGeometry hints{};
  hints.min_width = config::kMinWindowWidth;
  hints.min_height = config::kMinWindowHeight;
  gtk_window_set_geometry_hints(app->window, nullptr, &hints, GDK_HINT_MIN_SIZE);
  if (GdkPixbuf* icon = DecodePng(icons::WindowIconPng())) {
    gtk_window_set_icon(app->window, icon);
    g_object_unref(icon);
  }
  // Close hides: the page, with all it holds in memory, and the tray stay.
  g_signal_connect(window, "delete-event", G_CALLBACK(+[](GtkWidget* w, GdkEvent*, gpointer) {
                     gtk_widget_hide(w);
                     return TRUE;
                   }),
                   nullptr);

  app->webview = CreateWebView(app);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(app->webview));
  webkit_web_view_load_uri(app->webview, std::string(config::kStartPage).c_str());
  gtk_widget_show_all(window);
}

void AddShortcuts(App* app) {
  GSimpleAction* quit = g_simple_action_new("quit", nullptr);
  g_signal_connect(quit, "activate", G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer data) {
                     g_application_quit(G_APPLICATION(static_cast<App*>(data)->application));
                   }),
                   app);
  g_action_map_add_action(G_ACTION_MAP(app->application), G_ACTION(quit));
  g_object_unref(quit);
  GSimpleAction* close = g_simple_action_new("close", nullptr);
  g_signal_connect(close, "activate", G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer data) {
                     gtk_window_close(static_cast<App*>(data)->window);
                   }),
                   app);
  g_action_map_add_action(G_ACTION_MAP(app->window), G_ACTION(close));
  g_object_unref(close);
  const gchar* quit_keys[] = {"<Control>q", nullptr};
  const gchar* close_keys[] = {"<Control>w", nullptr};
  gtk_application_set_accels_for_action(app->application, "app.quit", quit_keys);
  gtk_application_set_accels_for_action(app->application, "win.close", close_keys);
}

// --- application events -----------------------------------------------------

// Primary instance only: the context, the window, then setup (the tray).
void OnStartup(GApplication*, gpointer data) {
  auto* app = static_cast<App*>(data);
  if (Status s = CreateContext(app); !s.ok()) {
    FailStartup("the application context failed during creation: " + s.message());
  }
  CreateMainWindow(app);
  AddShortcuts(app);
  TrayActions actions;
  actions.open = [app] { ShowMain(app); };
  actions.add = [app] {
    ShowMain(app);
    Emit(app, bridge::kTrayNewEntry, nullptr);
  };
  actions.quit = [app] { g_application_quit(G_APPLICATION(app->application)); };
  if (Status s = Tray::Build(std::move(actions), &app->tray); !s.ok()) {
    FailStartup("Failed to setup app: " + s.message());
  }
  RegisterSchemeHandlerForUser();
}

// A launch without links, in this process or forwarded from a second one.
void OnActivate(GApplication*, gpointer data) { ShowMain(static_cast<App*>(data)); }

// A launch with links (cold start, or forwarded over D-Bus by a second
// launch). The event goes out first, then the list becomes the current value.
// A shown window comes to the front, where the link's page will appear; a
// hidden one stays hidden.
void OnOpen(GApplication*, GFile** files, gint count, const gchar*, gpointer data) {
  auto* app = static_cast<App*>(data);
  std::vector<std::string> given;
  for (gint i = 0; i < count; ++i) {
    gchar* uri = g_file_get_uri(files[i]);
    given.emplace_back(uri);
    g_free(uri);
  }
  std::vector<std::string> links = SelectDeepLinks(given);
  if (links.empty()) return;
  Emit(app, bridge::kDeepLinkNewUrl, UrlListJson(links));
  app->deep_links.Replace(std::move(links));
  if (app->window != nullptr && gtk_widget_get_visible(GTK_WIDGET(app->window))) {
    gtk_window_present(app->window);
  }
}

}  // namespace

int Run(int argc, char** argv) {
  App app;
  app.application =
      gtk_application_new(std::string(config::kIdentifier).c_str(), G_APPLICATION_HANDLES_OPEN);
  g_set_prgname(std::string(config::kIdentifier).c_str());
  g_set_application_name(std::string(config::kWindowTitle).c_str());
  g_signal_connect(app.application, "startup", G_CALLBACK(OnStartup), &app);
  g_signal_connect(app.application, "activate", G_CALLBACK(OnActivate), &app);
  g_signal_connect(app.application, "open", G_CALLBACK(OnOpen), &app);
  const int status = g_application_run(G_APPLICATION(app.application), argc, argv);
  app.tray.reset();
  g_object_unref(app.application);
  return status;
}

}  // namespace bilvaro
