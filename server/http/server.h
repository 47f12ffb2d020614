// The HTTP/1.1 server: Boost.Beast on Asio, one I/O thread per core, handlers on a separate
// worker pool (they may block on the database or on password hashing).
//
// Some requests are answered on the I/O thread itself (ServerOptions::quick_handler).
//
// Every connection has a read timeout (also bounding idle keep-alive), a write timeout, a
// header limit and a body limit. stop() stops accepting, lets requests in flight finish
// and closes idle connections; run() returns once every connection is gone.
//
// A HEAD request reaches the handler as GET; the answer goes out with the headers, and the
// Content-Length, of that GET and without its body. A request whose Transfer-Encoding is
// not "chunked" alone is answered 400 and the connection closed: without a final chunked
// its body's length cannot be known, and other codings are not decoded. A request without
// a Host (HTTP/1.1), with two, or with one that is no host is answered 400 as well. When the
// process runs out of file descriptors, accepting pauses (10 ms, doubling up to 1 s) rather
// than retrying at once; and one client address (an IPv6 /64) holds at most
// `connections_per_address` connections: further ones are closed as they are accepted.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "http/message.h"
#include "util/result.h"

namespace bilvaro::http {

struct AccessLogEntry {
  std::string remote_address;
  std::string method;
  std::string path;  // without the query: queries may carry codes or tokens
  int status = 0;
  std::size_t bytes = 0;
  std::chrono::microseconds duration{0};
};

struct ServerOptions {
  std::string address = "127.0.0.1";
  std::uint16_t port = 8080;  // 0 picks a free port
  int io_threads = 0;         // 0: one per core
  // 0: eight per core, at least 64. Handlers block (on disk syncs, the database, password
  // hashing), and writes that wait together share one commit: a group commit can only be
  // as large as the number of handlers waiting at once, so the pool is sized for many
  // connections writing at once rather than for the cores.
  int worker_threads = 0;
  std::size_t body_limit = 64 * 1024;
  std::size_t header_limit = 16 * 1024;
  std::chrono::seconds read_timeout{30};
  std::chrono::seconds write_timeout{30};
  bool handle_signals = true;  // SIGINT and SIGTERM stop the server gracefully
  // Peers (reverse proxies) trusted to name the client: a request from one of them takes
  // its client address from the last entry of X-Forwarded-For. Nobody else can set it.
  std::vector<std::string> trusted_proxies;
  // Open connections per client address (see client_key); trusted proxies are not capped.
  std::size_t connections_per_address = 64;
  std::function<void(const AccessLogEntry&)> access_log;
  // Told of conditions an operator should know of, such as running out of descriptors.
  std::function<void(std::string_view)> error_log;
  // Builds the answer to a request the server refused before any handler saw it
  // (malformed, too large); `path` is the request's path when it was read.
  std::function<Response(std::string_view path, const Error&)> error_response;
  // Tried on the I/O thread before a request goes to the worker pool: the answer when it
  // is at hand without waiting (bytes in memory after at most a read of a database in this
  // process), or nullopt to hand the request to the pool. Answering there saves the two
  // thread hops a request otherwise costs, which for a remembered answer cost more than
  // the rest of its work. A throw counts as nullopt.
  std::function<std::optional<Response>(const Request&)> quick_handler;
};

class Server {
 public:
  Server(ServerOptions options, Handler handler);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Binds and listens; returns the bound port.
  Result<std::uint16_t> listen();
  // Serves until stop() or a signal; returns after the last connection closed.
  void run();
  // Thread-safe; may be called from any thread, also before run().
  void stop();

  struct Impl;  // defined in server.cc only

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace bilvaro::http
