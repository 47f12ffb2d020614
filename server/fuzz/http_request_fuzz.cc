// The HTTP server's request reading, fed raw bytes over a real loopback connection: the
// parser with the server's limits, its refusal of unreadable transfer codings, pipelined
// requests, and the request helpers a handler uses (path segments, query parameters,
// headers). Every input must be answered with HTTP/1.1 responses only, never a 5xx, and the
// connection closed once the input ends.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>

#include "http/server.h"
#include "util/text.h"
#include "util/url.h"

namespace {

using namespace bilvaro::http;

std::uint16_t port = 0;

[[noreturn]] void broken(const char* what, std::string_view reply) {
  std::fprintf(stderr, "fuzz_http_request: %s\n--- reply ---\n%.*s\n", what,
               static_cast<int>(std::min<std::size_t>(reply.size(), 2000)), reply.data());
  std::abort();
}

// What a handler does with a request: every helper it may call on the received values.
Response answer(const Request& r) {
  std::string summary = r.method + " ";
  if (auto segments = bilvaro::path_segments(r.path)) {
    for (const auto& s : *segments) summary += "[" + s + "]";
  } else {
    summary += "(bad path)";
  }
  for (const char* name : {"q", "month", "cursor", "grant_type", ""}) {
    if (auto v = r.query_param(name)) summary += " " + std::string(name) + "=" + *v;
  }
  if (auto type = r.header("content-type")) summary += " " + std::string(*type);
  summary += bilvaro::valid_utf8(r.body) ? " utf8" : " bytes";
  summary += " " + client_key(r.remote_address);
  if (auto decoded = bilvaro::percent_decode(r.query, true))
    summary += " " + bilvaro::percent_encode(*decoded);
  for (char& c : summary) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return Response::text(200, summary + "\n");
}

void start_server() {
  ServerOptions options;
  options.address = "127.0.0.1";
  options.port = 0;
  options.io_threads = 1;
  options.worker_threads = 2;
  options.handle_signals = false;
  options.read_timeout = std::chrono::seconds(5);
  options.body_limit = 8 * 1024;
  options.header_limit = 2 * 1024;
  // Some answers come from the I/O thread, as remembered lists do in the real server.
  options.quick_handler = [](const Request& r) -> std::optional<Response> {
    if (r.path.size() % 2 == 0) return std::nullopt;
    return answer(r);
  };
  // Lives as long as the process: the serving thread is never joined, so the server must not
  // be destroyed under it at exit.
  static Server* server = new Server(options, answer);
  auto bound = server->listen();
  if (!bound) broken("cannot listen", bound.error().message);
  port = *bound;
  static std::thread runner([] { server->run(); });
  runner.detach();
}

// Sends `bytes`, ends the sending side and reads until the server closes.
std::string exchange(const std::uint8_t* bytes, std::size_t size) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Hundreds of connections a second for minutes: a new connection can meet a port still
  // held by one the server closed a moment ago. That is the loopback's bookkeeping, not a
  // finding, so a refused connect is tried again before it counts.
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) broken("socket failed", std::strerror(errno));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) break;
    int why = errno;
    ::close(fd);
    fd = -1;
    if (attempt == 100) broken("connect failed", std::strerror(why));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::string reply;
  std::size_t sent = 0;
  bool closed = false;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!closed) {
    if (std::chrono::steady_clock::now() > deadline)
      broken("the server kept the connection", reply);
    pollfd p{fd, static_cast<short>(POLLIN | (sent < size ? POLLOUT : 0)), 0};
    if (::poll(&p, 1, 1000) < 0) continue;
    if (p.revents & POLLIN) {
      char buffer[16384];
      ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0)
        closed = true;
      else
        reply.append(buffer, static_cast<std::size_t>(n));
    }
    if (!closed && sent < size && (p.revents & POLLOUT)) {
      ssize_t n = ::send(fd, bytes + sent, size - sent, MSG_NOSIGNAL);
      if (n < 0) {
        sent = size;  // the server closed after refusing what it read; keep its answer
      } else {
        sent += static_cast<std::size_t>(n);
      }
      if (sent == size) ::shutdown(fd, SHUT_WR);
    } else if (!closed && size == 0 && sent == 0) {
      ::shutdown(fd, SHUT_WR);
      sent = 1;
    }
    if (p.revents & (POLLERR | POLLHUP) && !(p.revents & POLLIN)) closed = true;
  }
  ::close(fd);
  return reply;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  start_server();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string reply = exchange(data, size);
  // Every answer on the connection is an HTTP/1.1 response, none a server failure. Bodies
  // hold no line breaks but their last (see answer()), so a status line starts the reply
  // or follows a '\n'.
  if (!reply.empty() && reply.rfind("HTTP/1.1 ", 0) != 0) broken("not an HTTP/1.1 response", reply);
  if (reply.rfind("HTTP/1.1 5", 0) == 0 || reply.find("\nHTTP/1.1 5") != std::string::npos) {
    broken("a 5xx answer", reply);
  }
  return 0;
}
