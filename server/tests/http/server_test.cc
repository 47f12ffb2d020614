// The HTTP server on loopback with a small recording handler: HEAD answers, refused
// transfer codings, the per-address connection cap, the pause while descriptors run out and
// answers given on the I/O thread.
#include "http/server.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <boost/asio.hpp>
#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace bilvaro::http {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

// A server on a free loopback port whose handler records what reached it.
class Running {
 public:
  explicit Running(ServerOptions options = {}) {
    options.address = "127.0.0.1";
    options.port = 0;
    options.handle_signals = false;
    options.io_threads = 1;
    options.worker_threads = 2;
    server_ = std::make_unique<Server>(options, [this](const Request& r) {
      std::lock_guard lock(mutex_);
      seen_.push_back(r.method + " " + r.path + " " + r.body);
      return Response::text(200, "answer to " + r.path + "\n");
    });
    auto port = server_->listen();
    EXPECT_TRUE(port.ok());
    port_ = port.ok() ? *port : 0;
    thread_ = std::thread([this] { server_->run(); });
  }
  ~Running() {
    server_->stop();
    thread_.join();
  }
  std::uint16_t port() const { return port_; }
  std::vector<std::string> seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  std::unique_ptr<Server> server_;
  std::uint16_t port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> seen_;
};

// A client connection; reads give up after 10 s so a fault cannot hang the suite.
struct Client {
  asio::io_context ioc;
  tcp::socket socket{ioc};

  explicit Client(std::uint16_t port, bool connect_now = true) {
    socket.open(tcp::v4());
    timeval limit{10, 0};
    ::setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    if (connect_now) connect(port);
  }
  void connect(std::uint16_t port) { socket.connect({asio::ip::make_address("127.0.0.1"), port}); }
  void send(const std::string& bytes) {
    boost::system::error_code ec;
    asio::write(socket, asio::buffer(bytes), ec);
  }
  // Everything until the server closes the connection (or a read fails).
  std::string read_all() {
    std::string out;
    char buffer[4096];
    for (;;) {
      boost::system::error_code ec;
      std::size_t n = socket.read_some(asio::buffer(buffer), ec);
      out.append(buffer, n);
      if (ec) return out;
    }
  }
  // One answer on a kept-alive connection: through the end of its body.
  std::string read_answer() {
    std::string out;
    char buffer[4096];
    for (;;) {
      auto end = out.find("\r\n\r\n");
      if (end != std::string::npos) {
        auto at = out.find("Content-Length: ");
        std::size_t length = at == std::string::npos ? 0 : std::stoul(out.substr(at + 16));
        if (out.size() >= end + 4 + length) return out;
      }
      boost::system::error_code ec;
      std::size_t n = socket.read_some(asio::buffer(buffer), ec);
      out.append(buffer, n);
      if (ec) return out;
    }
  }
};

std::string header_of(const std::string& answer, const std::string& name) {
  auto at = answer.find("\r\n" + name + ": ");
  if (at == std::string::npos) return "";
  at += name.size() + 4;
  return answer.substr(at, answer.find("\r\n", at) - at);
}

std::string exchange(std::uint16_t port, const std::string& bytes) {
  Client c(port);
  c.send(bytes);
  return c.read_all();
}

TEST(HttpServer, HeadAnswersTheHeadersOfGetWithoutTheBody) {
  Running server;
  std::string get =
      exchange(server.port(), "GET /page HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n");
  std::string head =
      exchange(server.port(), "HEAD /page HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n");
  ASSERT_EQ(get.substr(0, 12), "HTTP/1.1 200");
  ASSERT_EQ(head.substr(0, 12), "HTTP/1.1 200");
  EXPECT_EQ(header_of(head, "Content-Length"), "16");  // "answer to /page\n"
  EXPECT_EQ(header_of(head, "Content-Length"), header_of(get, "Content-Length"));
  EXPECT_EQ(head.substr(head.find("\r\n\r\n") + 4), "");  // no body follows
  EXPECT_EQ(server.seen(), (std::vector<std::string>{"GET /page ", "GET /page "}));
}

TEST(HttpServer, QuickAnswersGoOutAsTheyAreAndAnythingElseReachesTheHandler) {
  // One body shared by every quick answer, as remembered answers are.
  auto shared = std::make_shared<const std::string>(std::string(100'000, 'x') + "end");
  ServerOptions options;
  options.quick_handler = [shared](const Request& r) -> std::optional<Response> {
    if (r.path == "/quick") return Response::json(200, shared);
    if (r.path == "/throws") throw std::runtime_error("not at hand");
    return std::nullopt;
  };
  Running server(options);
  Client c(server.port());
  const std::pair<const char*, std::string> cases[] = {
      {"/quick", *shared},
      {"/slow", "answer to /slow\n"},
      {"/throws", "answer to /throws\n"},  // a throw hands the request to the pool
      {"/quick", *shared},                 // the same bytes again, on the same connection
  };
  for (const auto& [path, body] : cases) {
    c.send(std::string("GET ") + path + " HTTP/1.1\r\nHost: t\r\n\r\n");
    std::string answer = c.read_answer();
    ASSERT_EQ(answer.substr(0, 12), "HTTP/1.1 200") << path;
    EXPECT_EQ(header_of(answer, "Content-Length"), std::to_string(body.size())) << path;
    EXPECT_EQ(answer.substr(answer.find("\r\n\r\n") + 4), body) << path;
  }
  std::string head =
      exchange(server.port(), "HEAD /quick HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(header_of(head, "Content-Length"), std::to_string(shared->size()));
  EXPECT_EQ(head.substr(head.find("\r\n\r\n") + 4), "");
  EXPECT_EQ(server.seen(), (std::vector<std::string>{"GET /slow ", "GET /throws "}));
}

TEST(HttpServer, RoutesSeeThePathAsReceived) {
  Running server;
  exchange(server.port(),
           "GET /api%2Fv2/me?x=%2F HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(server.seen(), std::vector<std::string>{"GET /api%2Fv2/me "});
}

TEST(HttpServer, TransferCodingsOtherThanChunkedAloneAreRefusedAndTheConnectionClosed) {
  Running server;
  const std::string smuggled = "GET /smuggled HTTP/1.1\r\nHost: t\r\n\r\n";
  const std::string codings[] = {"gzip",          "chunked, gzip",   "identity",        "",
                                 "gzip, chunked", "GZIP ,  Chunked", "chunked, chunked"};
  for (const auto& coding : codings) {
    bool chunked_last = coding.size() >= 7 && (coding.substr(coding.size() - 7) == "chunked" ||
                                               coding.substr(coding.size() - 7) == "Chunked");
    std::string body = chunked_last ? "5\r\nhello\r\n0\r\n\r\n" : "";
    std::string answer =
        exchange(server.port(), "POST /first HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: " + coding +
                                    "\r\n\r\n" + body + smuggled);
    EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 400") << coding << ": " << answer;
    EXPECT_EQ(header_of(answer, "Connection"), "close") << coding;
    EXPECT_EQ(answer.find("HTTP/1.1", 1), std::string::npos) << coding << ": a second answer";
  }
  // Two fields that make "gzip, chunked" together.
  std::string split = exchange(server.port(),
                               "POST /first HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: gzip\r\n"
                               "Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n" +
                                   smuggled);
  EXPECT_EQ(split.substr(0, 12), "HTTP/1.1 400") << split;
  EXPECT_TRUE(server.seen().empty()) << server.seen().front();
  // chunked alone is read, and the connection goes on to the next request.
  std::string fine =
      exchange(server.port(),
               "POST /first HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: chunked\r\n\r\n"
               "5\r\nhello\r\n0\r\n\r\n"
               "GET /next HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(server.seen(), (std::vector<std::string>{"POST /first hello", "GET /next "}));
}

TEST(HttpServer, ARequestWithoutOneValidHostIsRefused) {
  Running server;
  struct Case {
    std::string head;  // the request's version and header fields
    bool accepted;
  };
  for (const auto& c : std::vector<Case>{
           {"HTTP/1.1\r\nHost: bilvaro.test", true},
           {"HTTP/1.1\r\nHost: bilvaro.test:8080", true},
           {"HTTP/1.1\r\nHost: 127.0.0.1:80", true},
           {"HTTP/1.1\r\nHost: [::1]:8080", true},
           {"HTTP/1.1\r\nhOsT: xn--9n2bp8q.test", true},
           {"HTTP/1.0\r\nX-Other: 1", true},  // HTTP/1.0 need not name the host
           {"HTTP/1.1\r\nX-Other: 1", false},
           {"HTTP/1.1\r\nHost: a.test\r\nHost: a.test", false},
           {"HTTP/1.1\r\nHost: a.test\r\nhost: b.test", false},
           {"HTTP/1.0\r\nHost: a.test\r\nHost: b.test", false},
           {"HTTP/1.1\r\nHost: ", false},
           {"HTTP/1.1\r\nHost: a b", false},
           {"HTTP/1.1\r\nHost: a.test/path", false},
           {"HTTP/1.1\r\nHost: user@a.test", false},
           {"HTTP/1.1\r\nHost: a.test:80x", false},
           {"HTTP/1.1\r\nHost: a.test:8:8", false},
           {"HTTP/1.1\r\nHost: :8080", false},
           {"HTTP/1.1\r\nHost: [::1", false},
           {"HTTP/1.1\r\nHost: [nothost]:80", false},
           {"HTTP/1.1\r\nHost: [::1]x", false},
           {"HTTP/1.1\r\nHost: a%zz.test", false},
           {"HTTP/1.1\r\nHost: \xea\xb0\x80.test", false},
       }) {
    std::string answer =
        exchange(server.port(), "GET /hosted " + c.head + "\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(answer.substr(9, 3), c.accepted ? "200" : "400") << c.head << ": " << answer;
  }
  EXPECT_EQ(server.seen().size(), 6u);
}

TEST(HttpServer, OneAddressHoldsAtMostItsShareOfConnections) {
  ServerOptions options;
  options.connections_per_address = 2;
  Running server(options);
  const std::string request = "GET /kept HTTP/1.1\r\nHost: t\r\n\r\n";
  auto first = std::make_unique<Client>(server.port());
  Client second(server.port());
  for (Client* c : {first.get(), &second}) {
    c->send(request);
    EXPECT_EQ(c->read_answer().substr(0, 12), "HTTP/1.1 200");
  }
  // A third connection from the same address is closed unanswered.
  Client third(server.port());
  third.send(request);
  EXPECT_EQ(third.read_all(), "");
  // Once one closes, its share is free again (the server notices the close soon).
  first.reset();
  std::string answer;
  for (auto deadline = std::chrono::steady_clock::now() + 10s;
       answer.empty() && std::chrono::steady_clock::now() < deadline;
       std::this_thread::sleep_for(20ms)) {
    Client again(server.port());
    again.send("GET /again HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n");
    answer = again.read_all();
  }
  EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 200");

  // A trusted proxy speaks for many clients and is not capped.
  ServerOptions proxied;
  proxied.connections_per_address = 1;
  proxied.trusted_proxies = {"127.0.0.1"};
  Running behind_proxy(proxied);
  std::vector<std::unique_ptr<Client>> clients;
  for (int i = 0; i < 3; ++i) {
    clients.push_back(std::make_unique<Client>(behind_proxy.port()));
    clients.back()->send(request);
    EXPECT_EQ(clients.back()->read_answer().substr(0, 12), "HTTP/1.1 200") << i;
  }
}

TEST(HttpServer, PausesAcceptingWhileOutOfDescriptorsAndResumesAfter) {
  std::atomic<int> failures{0};
  ServerOptions options;
  options.error_log = [&](std::string_view) { ++failures; };
  Running server(options);
  Client client(server.port(), false);  // its descriptor exists before the table is full

  rlimit normal{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &normal), 0);
  rlimit tight = normal;
  tight.rlim_cur = 128;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
  std::vector<int> fillers;
  for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) fillers.push_back(fd);
  // The connection waits in the listen queue; accepting it fails for want of a descriptor.
  client.connect(server.port());
  for (auto deadline = std::chrono::steady_clock::now() + 10s;
       failures == 0 && std::chrono::steady_clock::now() < deadline;) {
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_GE(failures.load(), 1) << "the server never met the limit";
  std::this_thread::sleep_for(1s);
  // Pauses of 10 ms doubling make about seven tries in the first second; retrying at once
  // would make many thousands.
  EXPECT_LE(failures.load(), 12);

  for (int fd : fillers) ::close(fd);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &normal), 0);
  client.send("GET /waited HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(client.read_all().substr(0, 12), "HTTP/1.1 200");
  EXPECT_EQ(server.seen(), std::vector<std::string>{"GET /waited "});
}

}  // namespace
}  // namespace bilvaro::http
