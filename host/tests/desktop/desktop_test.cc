// The real bilvaro-desktop (built with tests/fixture-site packed in) under Xvfb
// with a private D-Bus session bus (see run-under-xvfb). The fixture's start
// page reports what it sees through set_tray_title; the tests read that label,
// the tray menu and the window as a panel and a window manager would: over
// D-Bus (StatusNotifierItem, dbusmenu) and X11.
#include <atspi/atspi.h>
#include <fcntl.h>
#include <gdk/gdk.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/json.hpp>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib defines macros (None, Bool, Status, …) that clash with C++ headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

namespace bilvaro {
namespace {

namespace fs = std::filesystem;
namespace json = boost::json;
using namespace std::chrono_literals;

constexpr char kUrl[] = "bilvaro://auth/callback?code=x";

bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 30s) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(100ms);
  }
  return done();
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Output of a command line run through the shell (for xdotool and xprop).
std::string Shell(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    pclose(pipe);
  }
  return output;
}

// --- the tray host side of D-Bus ----------------------------------------------

// Stands in for the desktop panel: owns org.kde.StatusNotifierWatcher and
// records where each tray item lives. Runs its own main loop on a thread.
class Watcher {
 public:
  static Watcher& Get() {
    static Watcher* watcher = new Watcher();
    return *watcher;
  }

  // (bus name, object path) of the most recent item registration.
  std::optional<std::pair<std::string, std::string>> Item() {
    std::lock_guard<std::mutex> lock(mutex_);
    return item_;
  }
  void Forget() {
    std::lock_guard<std::mutex> lock(mutex_);
    item_.reset();
    refusals_ = 0;
  }
  // The next `count` registrations fail, as with a panel that is not ready.
  void RefuseNext(int count) {
    std::lock_guard<std::mutex> lock(mutex_);
    refusals_ = count;
  }
  int registrations() {
    std::lock_guard<std::mutex> lock(mutex_);
    return registrations_;
  }

 private:
  Watcher() {
    std::mutex ready_mutex;
    std::unique_lock<std::mutex> ready_lock(ready_mutex);
    thread_ = std::thread([this] { Loop(); });
    PollUntil([this] { return owned_.load(); }, 10s);
  }

  void Loop() {
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    static const char kXml[] =
        "<node><interface name='org.kde.StatusNotifierWatcher'>"
        "<method name='RegisterStatusNotifierItem'><arg type='s' direction='in'/></method>"
        "<method name='RegisterStatusNotifierHost'><arg type='s' direction='in'/></method>"
        "<property name='RegisteredStatusNotifierItems' type='as' access='read'/>"
        "<property name='IsStatusNotifierHostRegistered' type='b' access='read'/>"
        "<property name='ProtocolVersion' type='i' access='read'/>"
        "<signal name='StatusNotifierItemRegistered'><arg type='s'/></signal>"
        "</interface></node>";
    GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kXml, nullptr);
    static const GDBusInterfaceVTable vtable = {
        +[](GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar* method,
            GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
          auto* self = static_cast<Watcher*>(data);
          if (g_strcmp0(method, "RegisterStatusNotifierItem") == 0) {
            const gchar* service = nullptr;
            g_variant_get(parameters, "(&s)", &service);
            std::lock_guard<std::mutex> lock(self->mutex_);
            ++self->registrations_;
            if (self->refusals_ > 0) {
              --self->refusals_;
              g_dbus_method_invocation_return_dbus_error(
                  invocation, "org.freedesktop.DBus.Error.Failed", "panel not ready");
              return;
            }
            if (service[0] == '/') {
              self->item_ = {sender, service};
            } else {
              self->item_ = {service, "/StatusNotifierItem"};
            }
          }
          g_dbus_method_invocation_return_value(invocation, nullptr);
        },
        +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property,
            GError**, gpointer) -> GVariant* {
          if (g_strcmp0(property, "IsStatusNotifierHostRegistered") == 0) {
            return g_variant_new_boolean(TRUE);
          }
          if (g_strcmp0(property, "ProtocolVersion") == 0) return g_variant_new_int32(0);
          return g_variant_new_strv(nullptr, 0);
        },
        nullptr,
        {}};
    g_dbus_connection_register_object(bus, "/StatusNotifierWatcher", info->interfaces[0], &vtable,
                                      this, nullptr, nullptr);
    g_bus_own_name_on_connection(
        bus, "org.kde.StatusNotifierWatcher", G_BUS_NAME_OWNER_FLAGS_NONE,
        +[](GDBusConnection*, const gchar*, gpointer data) {
          static_cast<Watcher*>(data)->owned_ = true;
        },
        nullptr, this, nullptr);
    GMainLoop* loop = g_main_loop_new(context, FALSE);
    g_main_loop_run(loop);
  }

  std::thread thread_;
  std::atomic<bool> owned_{false};
  std::mutex mutex_;
  std::optional<std::pair<std::string, std::string>> item_;
  int refusals_ = 0;
  int registrations_ = 0;
};

GDBusConnection* Bus() {
  static GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  return bus;
}

GVariant* ItemProperty(const std::pair<std::string, std::string>& item, const char* name) {
  GVariant* reply = g_dbus_connection_call_sync(
      Bus(), item.first.c_str(), item.second.c_str(), "org.freedesktop.DBus.Properties", "Get",
      g_variant_new("(ss)", "org.kde.StatusNotifierItem", name), G_VARIANT_TYPE("(v)"),
      G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
  if (reply == nullptr) return nullptr;
  GVariant* value = nullptr;
  g_variant_get(reply, "(v)", &value);
  g_variant_unref(reply);
  return value;
}

std::optional<std::string> ItemString(const std::pair<std::string, std::string>& item,
                                      const char* name) {
  GVariant* value = ItemProperty(item, name);
  if (value == nullptr) return std::nullopt;
  std::string text = g_variant_get_string(value, nullptr);
  g_variant_unref(value);
  return text;
}

struct MenuItem {
  int32_t id;
  std::string label;
  std::string type;
};

std::vector<MenuItem> MenuLayout(const std::pair<std::string, std::string>& item,
                                 std::string* menu_path) {
  GVariant* path = ItemProperty(item, "Menu");
  if (path == nullptr) return {};
  *menu_path = g_variant_get_string(path, nullptr);
  g_variant_unref(path);
  GVariant* reply = g_dbus_connection_call_sync(
      Bus(), item.first.c_str(), menu_path->c_str(), "com.canonical.dbusmenu", "GetLayout",
      g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)), nullptr,
      G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
  if (reply == nullptr) return {};
  std::vector<MenuItem> items;
  guint32 revision = 0;
  GVariant* root = nullptr;
  g_variant_get(reply, "(u@(ia{sv}av))", &revision, &root);
  GVariant* children = g_variant_get_child_value(root, 2);
  for (gsize i = 0; i < g_variant_n_children(children); ++i) {
    GVariant* boxed = g_variant_get_child_value(children, i);
    GVariant* child = g_variant_get_variant(boxed);
    MenuItem entry{};
    GVariant* props = nullptr;
    g_variant_get(child, "(i@a{sv}av)", &entry.id, &props, nullptr);
    const gchar* text = nullptr;
    if (g_variant_lookup(props, "label", "&s", &text)) entry.label = text;
    if (g_variant_lookup(props, "type", "&s", &text)) entry.type = text;
    items.push_back(entry);
    g_variant_unref(props);
    g_variant_unref(child);
    g_variant_unref(boxed);
  }
  g_variant_unref(children);
  g_variant_unref(root);
  g_variant_unref(reply);
  return items;
}

// The bus drops a name only after it notices its owner's exit, a moment after
// waitpid() returns; a launch in that moment would take itself for a second
// instance. Tests wait for the release before starting the program again.
bool AppNameReleased(std::chrono::milliseconds timeout = 10s) {
  return PollUntil(
      [] {
        GVariant* reply = g_dbus_connection_call_sync(
            Bus(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "NameHasOwner", g_variant_new("(s)", "com.bilvaro.desktop"), G_VARIANT_TYPE("(b)"),
            G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
        if (reply == nullptr) return false;
        gboolean owned = TRUE;
        g_variant_get(reply, "(b)", &owned);
        g_variant_unref(reply);
        return owned == FALSE;
      },
      timeout);
}

// Pixels darker than mid-grey inside the rectangle (x, y, width, height).
int DarkPixels(GdkPixbuf* shot, int x, int y, int width, int height) {
  const int channels = gdk_pixbuf_get_n_channels(shot);
  const int stride = gdk_pixbuf_get_rowstride(shot);
  const guchar* pixels = gdk_pixbuf_get_pixels(shot);
  int dark = 0;
  for (int row = y; row < y + height && row < gdk_pixbuf_get_height(shot); ++row) {
    for (int col = x; col < x + width && col < gdk_pixbuf_get_width(shot); ++col) {
      const guchar* p = pixels + row * stride + col * channels;
      if (p[0] + p[1] + p[2] < 3 * 100) ++dark;
    }
  }
  return dark;
}

// --- menus, read as assistive technology reads them -----------------------------

// The names of the menu items on screen in the program `pid`: those of its
// pop-up windows (a context menu is one), not of the main window.
std::vector<std::string> ShowingMenuItems(pid_t pid) {
  std::vector<std::string> names;
  std::function<void(AtspiAccessible*, int)> walk = [&](AtspiAccessible* node, int depth) {
    const AtspiRole role = atspi_accessible_get_role(node, nullptr);
    if (role == ATSPI_ROLE_FRAME || depth > 8) return;
    if (role == ATSPI_ROLE_MENU_ITEM) {
      AtspiStateSet* states = atspi_accessible_get_state_set(node);
      if (atspi_state_set_contains(states, ATSPI_STATE_SHOWING)) {
        gchar* name = atspi_accessible_get_name(node, nullptr);
        names.emplace_back(name != nullptr ? name : "");
        g_free(name);
      }
      g_object_unref(states);
    }
    const gint count = atspi_accessible_get_child_count(node, nullptr);
    for (gint i = 0; i < count; ++i) {
      if (AtspiAccessible* child = atspi_accessible_get_child_at_index(node, i, nullptr)) {
        walk(child, depth + 1);
        g_object_unref(child);
      }
    }
  };
  AtspiAccessible* desktop = atspi_get_desktop(0);
  const gint count = atspi_accessible_get_child_count(desktop, nullptr);
  for (gint i = 0; i < count; ++i) {
    AtspiAccessible* application = atspi_accessible_get_child_at_index(desktop, i, nullptr);
    if (application == nullptr) continue;
    if (static_cast<pid_t>(atspi_accessible_get_process_id(application, nullptr)) == pid) {
      walk(application, 0);
    }
    g_object_unref(application);
  }
  g_object_unref(desktop);
  return names;
}

// --- dropping on a window -------------------------------------------------------

struct DropOutcome {
  bool accepted = false;            // an XdndStatus said the target takes the drop
  bool finished = false;            // the target sent XdndFinished after the drop
  std::vector<std::string> served;  // the types the target asked the data in
};

// Drops `offers` (type, data) on `target` at the screen point (x, y) the way
// another program does, with the X drag-and-drop protocol (XDND 5): a window
// of this test owns XdndSelection, sends XdndEnter, XdndPosition (again until
// the target takes it) and XdndDrop, and answers the target's requests for
// the data. No pointer grab is involved, so it works on a bare Xvfb. On the
// receiving side it is GTK's own drop handling that hands the drop to WebKit,
// exactly as for a drop from a file manager or a browser.
DropOutcome DropOn(Display* display, Window target, int x, int y,
                   const std::vector<std::pair<std::string, std::string>>& offers) {
  auto atom = [display](const std::string& name) {
    return XInternAtom(display, name.c_str(), False);
  };
  const Window source =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(display, source, PropertyChangeMask);
  // A server time for the selection and the messages: that of a change to a
  // property of the source window.
  XChangeProperty(display, source, atom("BILVARO_DROP_TIME"), XA_STRING, 8, PropModeReplace,
                  nullptr, 0);
  XEvent stamp;
  XWindowEvent(display, source, PropertyChangeMask, &stamp);
  const Time time = stamp.xproperty.time;
  XSetSelectionOwner(display, atom("XdndSelection"), source, time);

  auto send = [&](const char* type, long l1, long l2, long l3, long l4) {
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = target;
    message.xclient.message_type = atom(type);
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(source);
    message.xclient.data.l[1] = l1;
    message.xclient.data.l[2] = l2;
    message.xclient.data.l[3] = l3;
    message.xclient.data.l[4] = l4;
    XSendEvent(display, target, False, NoEventMask, &message);
    XFlush(display);
  };
  DropOutcome outcome;
  bool answered = false;  // an XdndStatus arrived since the last XdndPosition
  auto serve_until = [&](const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    return PollUntil(
        [&] {
          while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == SelectionRequest) {
              const XSelectionRequestEvent& request = event.xselectionrequest;
              XEvent reply{};
              reply.xselection.type = SelectionNotify;
              reply.xselection.requestor = request.requestor;
              reply.xselection.selection = request.selection;
              reply.xselection.target = request.target;
              reply.xselection.time = request.time;
              reply.xselection.property = None;
              const Atom property = request.property != None ? request.property : request.target;
              if (request.target == atom("TARGETS")) {
                std::vector<Atom> targets = {atom("TARGETS")};
                for (const auto& offer : offers) targets.push_back(atom(offer.first));
                XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<unsigned char*>(targets.data()),
                                static_cast<int>(targets.size()));
                reply.xselection.property = property;
              }
              for (const auto& [type, data] : offers) {
                if (atom(type) != request.target) continue;
                XChangeProperty(display, request.requestor, property, request.target, 8,
                                PropModeReplace,
                                reinterpret_cast<const unsigned char*>(data.data()),
                                static_cast<int>(data.size()));
                reply.xselection.property = property;
                outcome.served.push_back(type);
              }
              XSendEvent(display, request.requestor, False, NoEventMask, &reply);
              XFlush(display);
            } else if (event.type == ClientMessage && event.xclient.window == source) {
              if (event.xclient.message_type == atom("XdndStatus")) {
                answered = true;
                outcome.accepted = (event.xclient.data.l[1] & 1) != 0;
              } else if (event.xclient.message_type == atom("XdndFinished")) {
                outcome.finished = true;
              }
            }
          }
          return done();
        },
        timeout);
  };

  long types[3] = {0, 0, 0};
  for (size_t i = 0; i < offers.size() && i < 3; ++i)
    types[i] = static_cast<long>(atom(offers[i].first));
  send("XdndEnter", 5L << 24, types[0], types[1], types[2]);
  // The page decides asynchronously; until it has, the target may answer "no".
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (!outcome.accepted && std::chrono::steady_clock::now() < deadline) {
    answered = false;
    send("XdndPosition", 0, (static_cast<long>(x) << 16) | y, static_cast<long>(time),
         static_cast<long>(atom("XdndActionCopy")));
    serve_until([&] { return answered; }, 5s);
  }
  if (outcome.accepted) {
    send("XdndDrop", 0, static_cast<long>(time), 0, 0);
    serve_until([&] { return outcome.finished; }, 30s);
  } else {
    send("XdndLeave", 0, 0, 0, 0);
  }
  XDestroyWindow(display, source);
  XFlush(display);
  return outcome;
}

// --- the program ----------------------------------------------------------------

class Host {
 public:
  // Starts `program` (the fixture build unless given) with HOME and the XDG
  // folders below `home`.
  static pid_t Spawn(const fs::path& home, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& overrides,
                     const fs::path& stderr_file,
                     const fs::path& program = BILVARO_DESKTOP_FIXTURE) {
    std::map<std::string, std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      const size_t eq = entry.find('=');
      if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    env["HOME"] = home.string();
    env["XDG_DATA_HOME"] = (home / "data").string();
    env["XDG_CONFIG_HOME"] = (home / "config").string();
    env["XDG_CACHE_HOME"] = (home / "cache").string();
    env["XDG_RUNTIME_DIR"] = (home / "run").string();
    env["NO_AT_BRIDGE"] = "1";
    for (const auto& [key, value] : overrides) env[key] = value;
    std::vector<std::string> env_strings;
    for (const auto& [key, value] : env) env_strings.push_back(key + "=" + value);
    std::vector<char*> envp;
    for (std::string& s : env_strings) envp.push_back(s.data());
    envp.push_back(nullptr);

    std::vector<std::string> argv_strings = {program.string()};
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : argv_strings) argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, stderr_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }

  // The exit status once the process has ended within `timeout`.
  static std::optional<int> WaitExit(pid_t pid, std::chrono::milliseconds timeout) {
    std::optional<int> result;
    PollUntil(
        [&] {
          int status = 0;
          if (waitpid(pid, &status, WNOHANG) != pid) return false;
          result = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
          return true;
        },
        timeout);
    return result;
  }
};

class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Watcher::Get().Forget();
    home_ = fs::path(::testing::TempDir()) /
            ("bilvaro-desktop-" +
             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(home_);
    for (const char* dir : {"data", "config", "cache", "run"}) fs::create_directories(home_ / dir);
    fs::permissions(home_ / "run", fs::perms::owner_all);
    // The default handler of https: and mailto: for every test is a stand-in,
    // so no test ever starts a real browser or mail program.
    const fs::path opener = home_ / "opener.sh";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '"
                          << (home_ / "opened.txt").string() << "'\n";
    fs::permissions(opener, fs::perms::owner_all);
    fs::create_directories(home_ / "data/applications");
    std::ofstream(home_ / "data/applications/stand-in-browser.desktop")
        << "[Desktop Entry]\nType=Application\nName=Stand-in\nExec=" << opener.string()
        << " %u\nMimeType=x-scheme-handler/https;x-scheme-handler/mailto;\n";
    std::ofstream(home_ / "config/mimeapps.list")
        << "[Default Applications]\nx-scheme-handler/https=stand-in-browser.desktop\n"
        << "x-scheme-handler/mailto=stand-in-browser.desktop\n";

    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr) << "no X display; run under run-under-xvfb";
  }

  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      if (!Host::WaitExit(pid_, 10s)) {
        kill(pid_, SIGKILL);
        Host::WaitExit(pid_, 10s);
      }
    }
    EXPECT_TRUE(AppNameReleased());
    if (display_ != nullptr) XCloseDisplay(display_);
  }

  void Start(const std::vector<std::string>& args = {},
             const fs::path& program = BILVARO_DESKTOP_FIXTURE) {
    Watcher::Get().Forget();
    pid_ = Host::Spawn(home_, args, {}, home_ / "stderr", program);
    ASSERT_GT(pid_, 0);
  }

  // A second launch: forwards to the running instance and ends with 0.
  void LaunchAgain(const std::vector<std::string>& args) {
    const pid_t second = Host::Spawn(home_, args, {}, home_ / "stderr-second");
    ASSERT_GT(second, 0);
    EXPECT_EQ(Host::WaitExit(second, 30s), 0) << ReadFile(home_ / "stderr-second");
  }

  std::pair<std::string, std::string> TrayItem() {
    std::optional<std::pair<std::string, std::string>> item;
    PollUntil([&] { return (item = Watcher::Get().Item()).has_value(); });
    if (!item) {
      ADD_FAILURE() << "the tray item never registered; the program "
                    << (kill(pid_, 0) == 0 ? "runs" : "has ended") << " and "
                    << (AppNameReleased(0ms) ? "does not own" : "owns")
                    << " its bus name; its errors: " << ReadFile(home_ / "stderr");
    }
    return item.value_or(std::pair<std::string, std::string>{});
  }

  // The page's latest report (the tray label) once `until` holds for it.
  json::object Report(const std::function<bool(const json::object&)>& until) {
    const std::pair<std::string, std::string> item = TrayItem();
    json::object report;
    const bool seen = PollUntil([&] {
      std::optional<std::string> label = ItemString(item, "XAyatanaLabel");
      if (!label || label->empty()) return false;
      boost::system::error_code ec;
      json::value value = json::parse(*label, ec);
      if (ec || !value.is_object()) return false;
      report = value.get_object();
      return report.contains("ready") && until(report);
    });
    if (!seen) ADD_FAILURE() << "page report never matched; last: " << json::serialize(report);
    return report;
  }
  json::object ReadyReport() {
    return Report([](const json::object&) { return true; });
  }

  // The main window: the viewable top-level window of our process titled 콩지.
  Window MainWindow() {
    std::string found;
    PollUntil([&] {
      found = Shell("xdotool search --onlyvisible --pid " + std::to_string(pid_) +
                    " --name '^콩지$' 2>/dev/null");
      return !found.empty();
    });
    if (found.empty()) ADD_FAILURE() << "no visible main window";
    return static_cast<Window>(std::strtoul(found.c_str(), nullptr, 10));
  }

  bool Viewable(Window window) {
    XWindowAttributes attributes{};
    XSync(display_, False);
    if (XGetWindowAttributes(display_, window, &attributes) == 0) return false;
    return attributes.map_state == IsViewable;
  }

  // The top-level window that holds the keyboard focus (X's focus may sit on
  // a child of it).
  Window FocusedTopLevel() {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    const Window root = DefaultRootWindow(display_);
    while (focus != 0 && focus != root && focus != PointerRoot) {
      Window parent = 0, root_return = 0, *children = nullptr;
      unsigned int count = 0;
      if (XQueryTree(display_, focus, &root_return, &parent, &children, &count) == 0) return 0;
      if (children != nullptr) XFree(children);
      if (parent == root) return focus;
      focus = parent;
    }
    return 0;
  }

  // True when `upper` lies above `lower` in the stacking order.
  bool Stacked(Window upper, Window lower) {
    Window root_return = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    XQueryTree(display_, DefaultRootWindow(display_), &root_return, &parent, &children, &count);
    int upper_at = -1, lower_at = -1;
    for (unsigned int i = 0; i < count; ++i) {  // bottom first
      if (children[i] == upper) upper_at = static_cast<int>(i);
      if (children[i] == lower) lower_at = static_cast<int>(i);
    }
    if (children != nullptr) XFree(children);
    return upper_at >= 0 && lower_at >= 0 && upper_at > lower_at;
  }

  // Another program's window over the whole screen, holding the focus.
  Window CoverScreen() {
    const Window other =
        XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1920, 1080, 0, 0, 0);
    XMapRaised(display_, other);
    XSync(display_, False);
    EXPECT_TRUE(PollUntil([&] { return Viewable(other); }, 10s));
    XSetInputFocus(display_, other, RevertToParent, CurrentTime);
    XSync(display_, False);
    return other;
  }

  // What a window manager sends when the person clicks the close button.
  void RequestClose(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &event);
    XFlush(display_);
  }

  void ClickTrayItem(const std::string& label) {
    const std::pair<std::string, std::string> item = TrayItem();
    std::string menu_path;
    for (const MenuItem& entry : MenuLayout(item, &menu_path)) {
      if (entry.label != label) continue;
      GVariant* reply = g_dbus_connection_call_sync(
          Bus(), item.first.c_str(), menu_path.c_str(), "com.canonical.dbusmenu", "Event",
          g_variant_new("(isvu)", entry.id, "clicked", g_variant_new_int32(0), 0u), nullptr,
          G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
      if (reply != nullptr) g_variant_unref(reply);
      return;
    }
    ADD_FAILURE() << "no tray menu item " << label;
  }

  fs::path home_;
  pid_t pid_ = -1;
  Display* display_ = nullptr;
};

TEST_F(DesktopTest, WindowOpensCentredWithItsOwnTitleAndMinimumSize) {
  Start();
  ReadyReport();  // the page has also set its own document title by now
  const Window window = MainWindow();
  const std::string id = std::to_string(window);

  const std::string geometry = Shell("xdotool getwindowgeometry " + id);
  EXPECT_NE(geometry.find("Geometry: 1280x800"), std::string::npos) << geometry;
  EXPECT_NE(geometry.find("Position: 320,140"), std::string::npos) << geometry;  // 1920x1080
  const std::string props = Shell("xprop -id " + id + " _NET_WM_NAME WM_NORMAL_HINTS WM_CLASS");
  EXPECT_NE(props.find("_NET_WM_NAME(UTF8_STRING) = \"콩지\""), std::string::npos) << props;
  EXPECT_NE(props.find("program specified minimum size: 960 by 640"), std::string::npos) << props;
  EXPECT_NE(props.find("\"com.bilvaro.desktop\""), std::string::npos) << props;

  // The page has painted: the window's area holds dark text pixels on the
  // light page. The shot is saved for people to look at:
  // build/host/artifacts/desktop-main-window.png.
  GdkWindow* root = gdk_get_default_root_window();
  GdkPixbuf* shot = nullptr;
  const bool painted = PollUntil([&] {
    if (shot != nullptr) g_object_unref(shot);
    shot = gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root),
                                      gdk_window_get_height(root));
    return shot != nullptr && DarkPixels(shot, 320, 140, 1280, 800) > 200;
  });
  ASSERT_NE(shot, nullptr);
  fs::create_directories(BILVARO_ARTIFACTS);
  EXPECT_TRUE(
      gdk_pixbuf_save(shot, BILVARO_ARTIFACTS "/desktop-main-window.png", "png", nullptr, nullptr));
  g_object_unref(shot);
  EXPECT_TRUE(painted) << "the window stayed blank";
}

TEST_F(DesktopTest, PageBridgeAnswersWhatThePageNeedsAndRefusesTheRest) {
  Start();
  const json::object report = ReadyReport();
  EXPECT_EQ(report.at("flag"), true);
  EXPECT_TRUE(report.at("current").is_null());  // no opening yet
  EXPECT_EQ(report.at("http"), "Not allowed to open url http://example.invalid/");
  EXPECT_EQ(report.at("withProgram"), "Not allowed to open url https://example.invalid/");
  EXPECT_EQ(report.at("refused"), "command plugin:window|hide not allowed");
  EXPECT_NE(std::string(report.at("badTitle").as_string()).find("invalid args `title`"),
            std::string::npos);

  // The label is the page's text as it was sent; the tooltip (Title) follows it.
  const std::pair<std::string, std::string> item = TrayItem();
  const std::optional<std::string> label = ItemString(item, "XAyatanaLabel");
  ASSERT_TRUE(label.has_value());
  EXPECT_EQ(ItemString(item, "Title"), "콩지 · " + *label);
}

// The server named in desktop.ini is on the page before its scripts run, and
// the page's own scripts cannot change it.
TEST_F(DesktopTest, ServerFromTheSettingsFileIsFixedForThePage) {
  fs::create_directories(home_ / "config/bilvaro");
  std::ofstream(home_ / "config/bilvaro/desktop.ini")
      << "[server]\nurl = HTTP://127.0.0.1:18080/\nsite = https://www.example.com\n";
  Start();
  const json::object report = ReadyReport();
  const json::value expected = {{"url", "http://127.0.0.1:18080"},
                                {"site", "https://www.example.com"}};
  EXPECT_EQ(report.at("server"), expected);
  EXPECT_EQ(report.at("serverAfterPage"), expected);
  EXPECT_EQ(ReadFile(home_ / "stderr").find("desktop.ini"), std::string::npos)
      << ReadFile(home_ / "stderr");
}

// A settings file that is no key file is reported, and the page gets no server
// (it keeps the one it was built for).
TEST_F(DesktopTest, AnUnreadableSettingsFileIsReportedAndThePageGetsNoServer) {
  fs::create_directories(home_ / "config/bilvaro");
  const fs::path file = home_ / "config/bilvaro/desktop.ini";
  std::ofstream(file) << "[server\nurl = http://127.0.0.1:18080\n";
  Start();
  const json::object report = ReadyReport();
  EXPECT_TRUE(report.at("server").is_null());
  const std::string stderr_text = ReadFile(home_ / "stderr");
  EXPECT_NE(stderr_text.find(file.string() + ": not a settings file"), std::string::npos)
      << stderr_text;
  EXPECT_NE(stderr_text.find("[server] with url = an http or https origin"), std::string::npos)
      << stderr_text;
}

// A click on a target="_blank" link to an http: address: the host's link
// handler takes it from the webview and asks the opener, which refuses it
// (outside the scope), so the window stays on its page and nothing opens.
TEST_F(DesktopTest, BlankTargetLinkIsTakenFromTheWebview) {
  Start();
  ReadyReport();
  const std::string id = std::to_string(MainWindow());
  // The fixture pins the link to the window's bottom-right corner.
  Shell("xdotool mousemove --window " + id + " 1200 770 click 1");
  const json::object report =
      Report([](const json::object& r) { return r.contains("linkClickPrevented"); });
  EXPECT_EQ(report.at("linkClickPrevented"), true);
  EXPECT_EQ(report.at("runs"), 1);  // still the same page
}

// open_url hands the address, unchanged, to the default handler (the stand-in
// of SetUp, which writes down what it was given).
TEST_F(DesktopTest, OpenUrlHandsAllowedAddressesToTheDefaultHandler) {
  Start();
  const json::object report = ReadyReport();
  EXPECT_EQ(report.at("https"), "resolved");
  EXPECT_EQ(report.at("mailto"), "resolved");
  std::string opened;
  EXPECT_TRUE(PollUntil([&] {
    opened = ReadFile(home_ / "opened.txt");
    return opened.find("mailto:") != std::string::npos &&
           opened.find("https:") != std::string::npos;
  }));
  EXPECT_NE(opened.find("https://example.invalid/guide?q=1\n"), std::string::npos) << opened;
  EXPECT_NE(opened.find("mailto:help@example.invalid\n"), std::string::npos) << opened;
  // The refused address never reached it.
  EXPECT_EQ(opened.find("http://"), std::string::npos) << opened;
}

TEST_F(DesktopTest, TrayMenuHasItsItemsInOrder) {
  Start();
  ReadyReport();
  std::string menu_path;
  const std::vector<MenuItem> items = MenuLayout(TrayItem(), &menu_path);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].label, "콩지 열기");
  EXPECT_EQ(items[1].label, "기록하기");
  EXPECT_EQ(items[2].type, "separator");
  EXPECT_EQ(items[3].label, "종료");
}

// A panel that fails the item's first registration still gets the item: the
// tray offers itself again with a fresh indicator.
TEST_F(DesktopTest, TrayRegistersAgainWhenThePanelMissedIt) {
  Watcher::Get().RefuseNext(1);
  const int before = Watcher::Get().registrations();
  pid_ = Host::Spawn(home_, {}, {}, home_ / "stderr");
  ASSERT_GT(pid_, 0);
  EXPECT_EQ(ReadyReport().at("flag"), true);
  EXPECT_GE(Watcher::Get().registrations(), before + 2);
}

TEST_F(DesktopTest, CloseHidesAndASecondLaunchShowsTheSamePage) {
  Start();
  ReadyReport();
  const Window window = MainWindow();
  RequestClose(window);
  EXPECT_TRUE(PollUntil([&] { return !Viewable(window); }, 10s));
  EXPECT_FALSE(Host::WaitExit(pid_, 1s).has_value()) << "closing must not end the process";

  LaunchAgain({});
  EXPECT_TRUE(PollUntil([&] { return Viewable(window); }, 10s));
  // Same page, not reloaded: the run counter in its storage did not move.
  EXPECT_EQ(ReadyReport().at("runs"), 1);
}

TEST_F(DesktopTest, TrayAddShowsTheHiddenWindowAndTellsThePage) {
  Start();
  ReadyReport();
  const Window window = MainWindow();
  RequestClose(window);
  ASSERT_TRUE(PollUntil([&] { return !Viewable(window); }, 10s));

  ClickTrayItem("기록하기");
  EXPECT_TRUE(PollUntil([&] { return Viewable(window); }, 10s));
  const json::object report =
      Report([](const json::object& r) { return r.at("trayNewEntry").as_int64() > 0; });
  EXPECT_EQ(report.at("trayNewEntry"), 1);
  EXPECT_TRUE(report.at("trayPayload").is_null());
}

// The link reaches the page behind the hidden window; opening a link leaves the
// window as it was.
TEST_F(DesktopTest, SecondLaunchWithALinkReachesTheRunningPage) {
  Start();
  ReadyReport();
  const Window window = MainWindow();
  RequestClose(window);
  ASSERT_TRUE(PollUntil([&] { return !Viewable(window); }, 10s));

  LaunchAgain({kUrl});
  const json::object report =
      Report([](const json::object& r) { return !r.at("events").as_array().empty(); });
  EXPECT_EQ(json::serialize(report.at("events")), R"([["bilvaro://auth/callback?code=x"]])");
  EXPECT_EQ(json::serialize(report.at("currentAfterEvent")),
            R"(["bilvaro://auth/callback?code=x"])");
  EXPECT_FALSE(Viewable(window));

  // A second opening replaces the current list.
  LaunchAgain({"bilvaro://auth/callback?code=y"});
  const json::object second =
      Report([](const json::object& r) { return r.at("events").as_array().size() == 2; });
  EXPECT_EQ(json::serialize(second.at("currentAfterEvent")),
            R"(["bilvaro://auth/callback?code=y"])");
  EXPECT_FALSE(Viewable(window));

  // Shown, but under another program's window: a link brings it to the front
  // with the keyboard focus, where its page appears.
  LaunchAgain({});
  ASSERT_TRUE(PollUntil([&] { return Viewable(window); }, 10s));
  const Window other = CoverScreen();
  ASSERT_EQ(FocusedTopLevel(), other);
  LaunchAgain({"bilvaro://auth/callback?code=z"});
  Report([](const json::object& r) { return r.at("events").as_array().size() == 3; });
  EXPECT_TRUE(PollUntil([&] { return FocusedTopLevel() == window; }, 10s))
      << "focus is on " << FocusedTopLevel() << ", not on the main window " << window;
  EXPECT_TRUE(Stacked(window, other));
  XDestroyWindow(display_, other);
  XSync(display_, False);
}

// Dropping a file, a link or text on the window. WebKit's own answer to a
// drop the page does not take is to load the dropped address in place of the
// page; for a link into the embedded site that is a reload, which loses what
// the page held. The host takes every drop outside a text field for the page,
// so the same page stays, with its bridge: after each drop it still answers
// the tray. Text dropped into a text field arrives there, and so does a
// link's address (which WebKit would load even there).
TEST_F(DesktopTest, DropsNeverLoadAnotherPage) {
  const fs::path file = home_ / "receipt.txt";
  std::ofstream(file) << "커피 4,500원\n";
  auto link = [](const std::string& address) {
    return std::vector<std::pair<std::string, std::string>>{{"text/uri-list", address + "\r\n"},
                                                            {"text/plain", address}};
  };
  struct Drop {
    const char* what;
    std::vector<std::pair<std::string, std::string>> offers;
    int x, y;          // on the screen; the window is at 320,140, 1280x800
    const char* note;  // what the text field holds after the drop, if anything
  };
  const Drop drops[] = {
      {"text into the field",
       {{"text/plain", "커피 4500"}, {"text/plain;charset=utf-8", "커피 4500"}},
       470,
       920,
       "커피 4500"},
      {"a link into the field", link("bilvaro-app://localhost/app.html"), 470, 920,
       "bilvaro-app://localhost/app.html"},
      {"a file", {{"text/uri-list", "file://" + file.string() + "\r\n"}}, 960, 500, nullptr},
      {"a link elsewhere", link("http://example.invalid/dropped"), 960, 500, nullptr},
      {"a link to another page of the app", link("bilvaro-app://localhost/app.html"), 960, 500,
       nullptr},
      {"a link to this very page", link("bilvaro-app://localhost/index.html"), 960, 500, nullptr},
      {"text",
       {{"text/plain", "커피 4500"}, {"text/plain;charset=utf-8", "커피 4500"}},
       960,
       500,
       nullptr},
  };
  for (const Drop& drop : drops) {
    SCOPED_TRACE(drop.what);
    Start();
    const json::value runs = ReadyReport().at("runs");
    const Window window = MainWindow();
    const DropOutcome outcome = DropOn(display_, window, drop.x, drop.y, drop.offers);
    ASSERT_TRUE(outcome.accepted) << "the window never took the drag";
    EXPECT_TRUE(outcome.finished) << "the drop was never finished";
    EXPECT_FALSE(outcome.served.empty()) << "the window never asked for the dropped data";
    const json::object dragged =
        Report([](const json::object& r) { return r.at("dragEnters").as_int64() > 0; });
    EXPECT_NE(json::serialize(dragged.at("lastDrag")).find(drop.offers[0].first),
              std::string::npos);
    if (drop.note != nullptr) {
      const json::object typed = Report([](const json::object& r) { return r.contains("note"); });
      EXPECT_EQ(typed.at("note"), drop.note);
    }

    ClickTrayItem("기록하기");
    const json::object after =
        Report([](const json::object& r) { return r.at("trayNewEntry").as_int64() == 1; });
    EXPECT_EQ(after.at("trayNewEntry"), 1) << "the page is gone after the drop";
    EXPECT_EQ(after.at("runs"), runs);  // the same page, never reloaded
    // Had WebKit been let go ahead, the page would have heard beforeunload
    // before the tray's event.
    EXPECT_FALSE(after.contains("leaving")) << "the page was on its way out";
    if (drop.note == nullptr) {
      EXPECT_FALSE(after.contains("note")) << "the field took the drop";
    }

    kill(pid_, SIGTERM);
    ASSERT_TRUE(Host::WaitExit(pid_, 10s).has_value());
    pid_ = -1;
    ASSERT_TRUE(AppNameReleased());
  }
}

// A right click offers editing in the page's language, never WebKit's
// browser menu (open the link in a new window, download the linked file, go
// back, reload). The menu is read as a screen reader reads it; a shot of it
// is saved as build/host/artifacts/desktop-context-menu.png.
TEST_F(DesktopTest, ContextMenuOffersEditingInThePagesLanguage) {
  pid_ = Host::Spawn(home_, {}, {{"NO_AT_BRIDGE", "0"}}, home_ / "stderr");
  ASSERT_GT(pid_, 0);
  ReadyReport();
  const std::string id = std::to_string(MainWindow());
  auto menu_at = [&](int x, int y) {
    Shell("xdotool mousemove --window " + id + " " + std::to_string(x) + " " + std::to_string(y) +
          " click 3");
    std::vector<std::string> items;
    PollUntil([&] { return !(items = ShowingMenuItems(pid_)).empty(); }, 10s);
    return items;
  };
  auto dismiss = [&] {
    Shell("xdotool key Escape");
    EXPECT_TRUE(PollUntil([&] { return ShowingMenuItems(pid_).empty(); }, 10s));
  };
  using Items = std::vector<std::string>;

  // The page (lang="ko"): its text, the pinned link, the empty field.
  EXPECT_EQ(menu_at(900, 300), Items({"모두 선택"}));
  dismiss();
  EXPECT_EQ(menu_at(1200, 770), Items({"모두 선택"}));
  dismiss();
  EXPECT_EQ(menu_at(150, 780), Items({"붙여넣기", "모두 선택"}));
  dismiss();
  // A word of the heading, selected.
  Shell("xdotool mousemove --window " + id + " 70 88 click --repeat 2 1");
  EXPECT_EQ(menu_at(70, 88), Items({"복사", "모두 선택"}));
  GdkWindow* root = gdk_get_default_root_window();
  if (GdkPixbuf* shot = gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root),
                                                   gdk_window_get_height(root))) {
    fs::create_directories(BILVARO_ARTIFACTS);
    gdk_pixbuf_save(shot, BILVARO_ARTIFACTS "/desktop-context-menu.png", "png", nullptr, nullptr);
    g_object_unref(shot);
  }
  dismiss();
  // Text in the field, all selected.
  Shell("xdotool mousemove --window " + id + " 150 780 click 1 type 'abc'");
  Report([](const json::object& r) { return r.contains("note"); });
  Shell("xdotool key ctrl+a");
  EXPECT_EQ(menu_at(150, 780), Items({"잘라내기", "복사", "붙여넣기", "모두 선택"}));
  dismiss();

  // The page switches to English; the menu follows.
  LaunchAgain({"bilvaro://settings?lang=en"});
  Report([](const json::object& r) { return !r.at("events").as_array().empty(); });
  EXPECT_EQ(menu_at(150, 780), Items({"Cut", "Copy", "Paste", "Select All"}));
  dismiss();
  EXPECT_EQ(menu_at(900, 300), Items({"Select All"}));
  dismiss();
}

// The tray icon is published as a symbolic icon: its name ends in
// "-symbolic" and the folder the item names holds an SVG that GTK, like the
// panels built on it, draws in the colour it is given: dark on a light panel,
// light on a dark one.
TEST_F(DesktopTest, TrayIconIsSymbolicSoPanelsTintIt) {
  Start();
  ReadyReport();
  const std::pair<std::string, std::string> item = TrayItem();
  const std::optional<std::string> name = ItemString(item, "IconName");
  const std::optional<std::string> folder = ItemString(item, "IconThemePath");
  ASSERT_TRUE(name.has_value() && folder.has_value());
  EXPECT_EQ(*name, "com.bilvaro.desktop-tray-symbolic");

  GtkIconTheme* theme = gtk_icon_theme_new();
  const gchar* path[] = {folder->c_str(), nullptr};
  gtk_icon_theme_set_search_path(theme, path, 1);
  GtkIconInfo* info =
      gtk_icon_theme_lookup_icon(theme, name->c_str(), 22, GTK_ICON_LOOKUP_FORCE_SIZE);
  ASSERT_NE(info, nullptr) << "no icon " << *name << " in " << *folder;
  EXPECT_TRUE(gtk_icon_info_is_symbolic(info));
  struct Panel {
    const char* what;
    GdkRGBA text;
  };
  for (const Panel& panel :
       {Panel{"light panel", {0.1, 0.1, 0.1, 1}}, Panel{"dark panel", {0.95, 0.95, 0.95, 1}}}) {
    SCOPED_TRACE(panel.what);
    gboolean was_symbolic = FALSE;
    GError* error = nullptr;
    GdkPixbuf* drawn = gtk_icon_info_load_symbolic(info, &panel.text, nullptr, nullptr, nullptr,
                                                   &was_symbolic, &error);
    ASSERT_NE(drawn, nullptr) << (error != nullptr ? error->message : "");
    EXPECT_TRUE(was_symbolic);
    // Every visible pixel has the panel's text colour; the rings are there.
    const int channels = gdk_pixbuf_get_n_channels(drawn);
    const int stride = gdk_pixbuf_get_rowstride(drawn);
    const guchar* pixels = gdk_pixbuf_get_pixels(drawn);
    int opaque = 0, off_colour = 0;
    for (int row = 0; row < gdk_pixbuf_get_height(drawn); ++row) {
      for (int col = 0; col < gdk_pixbuf_get_width(drawn); ++col) {
        const guchar* p = pixels + row * stride + col * channels;
        if (channels < 4 || p[3] < 128) continue;
        ++opaque;
        for (int c = 0; c < 3; ++c) {
          const double wanted = c == 0   ? panel.text.red
                                : c == 1 ? panel.text.green
                                         : panel.text.blue;
          if (std::abs(p[c] - wanted * 255) > 8) {
            ++off_colour;
            break;
          }
        }
      }
    }
    EXPECT_GT(opaque, 22 * 22 / 8);
    EXPECT_EQ(off_colour, 0);
    g_object_unref(drawn);
  }
  g_object_unref(info);
  g_object_unref(theme);
}

// Control+W is the window's close: it hides like the close button.
TEST_F(DesktopTest, ControlWHidesTheWindow) {
  Start();
  ReadyReport();
  const Window window = MainWindow();
  Shell("xdotool windowfocus --sync " + std::to_string(window) + " key ctrl+w");
  EXPECT_TRUE(PollUntil([&] { return !Viewable(window); }, 10s));
  EXPECT_FALSE(Host::WaitExit(pid_, 1s).has_value());
}

TEST_F(DesktopTest, ColdStartWithALinkIsCurrentAndNotDeliveredTwice) {
  Start({"bilvaro://auth/callback?code=cold"});
  const json::object report = ReadyReport();
  EXPECT_EQ(json::serialize(report.at("current")), R"(["bilvaro://auth/callback?code=cold"])");
  EXPECT_TRUE(report.at("events").as_array().empty());
}

TEST_F(DesktopTest, QuitEndsWithZeroAndWebStorageSurvivesARestart) {
  Start();
  EXPECT_EQ(ReadyReport().at("runs"), 1);
  ClickTrayItem("종료");
  EXPECT_EQ(Host::WaitExit(pid_, 15s), 0);
  ASSERT_TRUE(AppNameReleased());

  Start();
  EXPECT_EQ(ReadyReport().at("runs"), 2);
}

// The first run makes the program the handler of "bilvaro:" links, with an
// entry that xdg-open reads on a bare window manager: there (no desktop
// environment) it takes the Exec line's first word literally, so a quoted or
// escaped path never starts. The real xdg-open, in that mode, opens a link
// through the entry, and the link reaches the running page. A program whose
// path has a space is named through its alias; an entry the program wrote
// earlier in quotes, or for a copy of it that is gone, is written again.
TEST_F(DesktopTest, XdgOpenWithoutADesktopBringsLinksThroughTheRegisteredEntry) {
  const fs::path fixture = fs::canonical(BILVARO_DESKTOP_FIXTURE);
  const fs::path spaced = home_ / "my apps" / "bilvaro-desktop";
  fs::create_directories(spaced.parent_path());
  fs::copy_file(fixture, spaced);
  const fs::path alias = home_ / "data/com.bilvaro.desktop/bilvaro-desktop";
  const fs::path entry_file = home_ / "data/applications/com.bilvaro.desktop.desktop";
  const std::string mimeapps = ReadFile(home_ / "config/mimeapps.list");
  struct Case {
    const char* what;
    fs::path program;
    std::string earlier_exec;  // an entry of the program's own, already the handler
    fs::path named;            // what the entry's Exec line names
  };
  const Case cases[] = {
      {"a plain path", fixture, "", fixture},
      {"a path with a space", spaced, "", alias},
      {"an earlier entry in quotes", fixture, "\"" + fixture.string() + "\" %u", fixture},
      {"an earlier entry for a program that is gone", fixture,
       (home_ / "gone/bilvaro-desktop").string() + " %u", fixture},
  };
  int sent = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(entry_file);
    fs::remove(alias);
    std::ofstream defaults(home_ / "config/mimeapps.list");
    defaults << mimeapps;
    if (!c.earlier_exec.empty()) {
      std::ofstream(entry_file) << "[Desktop Entry]\nType=Application\nName=BilVaro\nExec="
                                << c.earlier_exec << "\nMimeType=x-scheme-handler/bilvaro;\n";
      defaults << "x-scheme-handler/bilvaro=com.bilvaro.desktop.desktop\n";
    }
    defaults.close();

    Start({}, c.program);
    ReadyReport();
    const std::string exec = "\nExec=" + c.named.string() + " %u\n";
    std::string entry;
    EXPECT_TRUE(PollUntil([&] {
      return (entry = ReadFile(entry_file)).find(exec) != std::string::npos;
    })) << entry;
    EXPECT_NE(entry.find("\nMimeType=x-scheme-handler/bilvaro;\n"), std::string::npos) << entry;
    if (c.named == alias) {
      EXPECT_EQ(fs::canonical(alias), c.program);
    }
    EXPECT_NE(ReadFile(home_ / "config/mimeapps.list")
                  .find("x-scheme-handler/bilvaro=com.bilvaro.desktop.desktop"),
              std::string::npos);

    const std::string url = "bilvaro://auth/callback?code=generic" + std::to_string(++sent);
    const std::string home = home_.string();
    const std::string opened =
        Shell("env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION DE=generic HOME='" + home +
              "' XDG_DATA_HOME='" + home + "/data' XDG_CONFIG_HOME='" + home +
              "/config' XDG_CACHE_HOME='" + home + "/cache' XDG_RUNTIME_DIR='" + home +
              "/run' NO_AT_BRIDGE=1 xdg-open '" + url + "' 2>&1; echo \"status $?\"");
    EXPECT_NE(opened.find("status 0"), std::string::npos) << opened;
    const json::object report =
        Report([](const json::object& r) { return !r.at("events").as_array().empty(); });
    EXPECT_EQ(json::serialize(report.at("events")), "[[\"" + url + "\"]]");

    kill(pid_, SIGTERM);
    ASSERT_TRUE(Host::WaitExit(pid_, 10s).has_value());
    pid_ = -1;
    ASSERT_TRUE(AppNameReleased());
  }
}

TEST_F(DesktopTest, StartupFailuresEndWith101AndOneLine) {
  struct Case {
    const char* variable;
    const char* message;
  };
  for (const Case& c : {Case{"XDG_DATA_HOME", "the application context failed during creation"},
                        Case{"XDG_RUNTIME_DIR", "Failed to setup app: "}}) {
    SCOPED_TRACE(c.variable);
    // A file where the program needs a folder.
    const fs::path blocker = home_ / (std::string("blocker-") + c.variable);
    std::ofstream(blocker) << "x";
    const pid_t pid = Host::Spawn(home_, {}, {{c.variable, blocker.string()}}, home_ / "stderr");
    ASSERT_GT(pid, 0);
    EXPECT_EQ(Host::WaitExit(pid, 30s), 101);
    EXPECT_EQ(ReadFile(home_ / "stderr").rfind(c.message, 0), 0u) << ReadFile(home_ / "stderr");
  }
}

}  // namespace
}  // namespace bilvaro

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  gtk_init(&argc, &argv);
  atspi_init();
  bilvaro::Watcher::Get();
  return RUN_ALL_TESTS();
}
