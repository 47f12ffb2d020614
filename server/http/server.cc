#include "http/server.h"

#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cctype>
#include <csignal>
#include <exception>
#include <list>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace bilvaro::http {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
using tcp = asio::ip::tcp;

class Session;

namespace {

// A Beast body of immutable bytes held by a shared pointer: a remembered answer goes out
// from where it is kept, and an answer built for one request is moved in, never copied.
struct SharedTextBody {
  using value_type = std::shared_ptr<const std::string>;

  static std::uint64_t size(const value_type& body) { return body ? body->size() : 0; }

  class writer {
   public:
    using const_buffers_type = asio::const_buffer;
    template <bool isRequest, class Fields>
    writer(const bhttp::header<isRequest, Fields>&, const value_type& body) : body_(body) {}
    void init(beast::error_code& ec) { ec = {}; }
    boost::optional<std::pair<const_buffers_type, bool>> get(beast::error_code& ec) {
      ec = {};
      if (!body_ || body_->empty()) return boost::none;
      return {{const_buffers_type(body_->data(), body_->size()), false}};
    }

   private:
    const value_type& body_;
  };
};

}  // namespace

struct Server::Impl {
  ServerOptions options;
  Handler handler;
  asio::io_context ioc;
  // The acceptor, its pause timer and begin_stop() share one strand: stopping never races
  // an accept or a pause in flight.
  asio::strand<asio::io_context::executor_type> accept_strand{asio::make_strand(ioc)};
  tcp::acceptor acceptor{accept_strand};
  asio::signal_set signals{ioc};
  std::unique_ptr<asio::thread_pool> workers;
  std::atomic<bool> stopping{false};
  std::mutex sessions_mutex;
  std::list<std::weak_ptr<Session>> sessions;
  // Its own lock: a session may end while begin_stop() holds sessions_mutex.
  std::mutex per_address_mutex;
  std::unordered_map<std::string, std::size_t> per_address;
  asio::steady_timer accept_pause_timer{accept_strand};
  std::chrono::milliseconds accept_pause{0};

  Impl(ServerOptions o, Handler h) : options(std::move(o)), handler(std::move(h)) {}
  void accept();
  void on_accept_failed(const beast::error_code& ec);
  void begin_stop();
  bool trusted(const std::string& address) const {
    const auto& proxies = options.trusted_proxies;
    return std::find(proxies.begin(), proxies.end(), address) != proxies.end();
  }
  // Counts a new connection from `key`; false when the address already holds its share.
  bool admit(const std::string& key) {
    std::lock_guard lock(per_address_mutex);
    auto& open = per_address[key];
    if (open >= options.connections_per_address) return false;
    ++open;
    return true;
  }
  void release(const std::string& key) {
    std::lock_guard lock(per_address_mutex);
    auto it = per_address.find(key);
    if (it != per_address.end() && --it->second == 0) per_address.erase(it);
  }
};

namespace {

// Why a request's Transfer-Encoding is refused, or nullopt when it is absent or "chunked"
// alone (which Beast reads). Without a final chunked the body's length is unknown
// (RFC 9112 §6.3); other codings are not decoded here.
std::optional<Error> transfer_coding_problem(const bhttp::request<bhttp::string_body>& message) {
  std::vector<std::string> codings;
  for (const auto& field : message) {
    if (field.name() != bhttp::field::transfer_encoding) continue;
    std::string_view list = field.value();
    while (!list.empty()) {
      auto comma = list.find(',');
      std::string_view item = list.substr(0, comma);
      list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
      while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) item.remove_prefix(1);
      while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.remove_suffix(1);
      if (item.empty()) continue;
      std::string coding(item);
      std::transform(coding.begin(), coding.end(), coding.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      codings.push_back(std::move(coding));
    }
  }
  if (codings.empty() && message.find(bhttp::field::transfer_encoding) == message.end()) {
    return std::nullopt;
  }
  if (codings.size() == 1 && codings.front() == "chunked" && message.version() >= 11) {
    return std::nullopt;
  }
  // Codings before a final chunked would reach handlers still encoded: refused as well.
  return Error{Fault::invalid, "bad_request",
               "The request's Transfer-Encoding must be chunked alone: its length is unknown."};
}

// Whether `value` is a Host field value, uri-host [":" port] (RFC 9110 §7.2): a registered
// name or IPv4 address of URI characters, or an IPv6 address in brackets, and a port of
// digits. An empty host is refused too: an "http" URI has none (RFC 9110 §4.2.1).
bool valid_host(std::string_view value) {
  std::string_view host = value;
  std::string_view port;
  if (!value.empty() && value.front() == '[') {
    auto close = value.find(']');
    if (close == std::string_view::npos) return false;
    host = value.substr(1, close - 1);
    std::string_view rest = value.substr(close + 1);
    if (!rest.empty() && rest.front() != ':') return false;
    if (!rest.empty()) port = rest.substr(1);
    boost::system::error_code ec;
    asio::ip::make_address_v6(std::string(host), ec);
    if (ec || host.find('%') != std::string_view::npos) return false;
  } else {
    auto colon = value.find(':');
    if (colon != std::string_view::npos) {
      host = value.substr(0, colon);
      port = value.substr(colon + 1);
    }
    if (host.empty()) return false;
    for (std::size_t i = 0; i < host.size(); ++i) {
      unsigned char c = static_cast<unsigned char>(host[i]);
      if (c == '%') {
        if (i + 2 >= host.size() || !std::isxdigit(static_cast<unsigned char>(host[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(host[i + 2]))) {
          return false;
        }
        i += 2;
        continue;
      }
      bool unreserved = std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
      bool sub_delim =
          std::string_view("!$&'()*+,;=").find(static_cast<char>(c)) != std::string_view::npos;
      if (!unreserved && !sub_delim) return false;
    }
  }
  return port.find_first_not_of("0123456789") == std::string_view::npos;
}

// Why a request's Host is refused, or nullopt when it is fine (RFC 9112 §3.2): an HTTP/1.1
// request must have one, no request may have two, and its value must be a host.
std::optional<Error> host_problem(const bhttp::request<bhttp::string_body>& message) {
  std::size_t count = 0;
  std::string_view value;
  for (const auto& field : message) {
    if (field.name() != bhttp::field::host) continue;
    ++count;
    value = field.value();
  }
  if (count == 0 && message.version() < 11) return std::nullopt;
  if (count == 0) return Error{Fault::invalid, "bad_request", "The request has no Host header."};
  if (count > 1)
    return Error{Fault::invalid, "bad_request", "The request has more than one Host header."};
  if (!valid_host(value))
    return Error{Fault::invalid, "bad_request", "The request's Host header is invalid."};
  return std::nullopt;
}

}  // namespace

class Session : public std::enable_shared_from_this<Session> {
 public:
  // `address_key` names the admitted share of the connection cap this session holds.
  Session(tcp::socket socket, std::string remote, std::string address_key, Server::Impl& server)
      : stream_(std::move(socket)),
        server_(server),
        remote_(std::move(remote)),
        address_key_(std::move(address_key)) {}
  ~Session() {
    if (!address_key_.empty()) server_.release(address_key_);
  }

  void start() {
    asio::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->do_read(); });
  }

  // Closes the connection unless a request is being handled; runs on the strand.
  void close_if_idle() {
    asio::post(stream_.get_executor(), [self = shared_from_this()] {
      if (!self->busy_) {
        boost::system::error_code ec;
        self->stream_.socket().shutdown(tcp::socket::shutdown_both, ec);
        self->stream_.socket().close(ec);
      }
    });
  }

 private:
  void do_read() {
    if (server_.stopping) return close();
    client_.clear();
    head_ = false;
    parser_.emplace();
    parser_->body_limit(server_.options.body_limit);
    parser_->header_limit(static_cast<std::uint32_t>(server_.options.header_limit));
    stream_.expires_after(server_.options.read_timeout);
    bhttp::async_read(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code ec, std::size_t) { self->on_read(ec); });
  }

  void on_read(beast::error_code ec) {
    if (ec == bhttp::error::end_of_stream || ec == asio::error::operation_aborted ||
        ec == beast::error::timeout || ec == asio::error::eof ||
        ec == asio::error::connection_reset || ec == asio::error::bad_descriptor) {
      return close();
    }
    started_ = std::chrono::steady_clock::now();
    if (ec) {
      // The request cannot be read as HTTP: answer once and close, since the stream
      // position is unknown.
      // The start line may be known even when the header as a whole was refused.
      std::string path(parser_->get().target());
      path = path.substr(0, path.find('?'));
      Error error;
      if (ec == bhttp::error::body_limit) {
        error = {Fault::too_large, "request_too_large",
                 "The request body is larger than this server accepts."};
      } else if (ec == bhttp::error::header_limit) {
        error = {Fault::headers_too_large, "headers_too_large",
                 "The request headers are too large."};
      } else {
        error = {Fault::invalid, "bad_request", "The request is not valid HTTP/1.1."};
      }
      method_ = parser_->get().method_string().empty()
                    ? "-"
                    : std::string(parser_->get().method_string());
      path_ = path.empty() ? "-" : path;
      keep_alive_ = false;
      busy_ = true;
      return write(server_.options.error_response
                       ? server_.options.error_response(path, error)
                       : Response::text(status_of(error.fault), error.message));
    }

    auto problem = transfer_coding_problem(parser_->get());
    if (!problem) problem = host_problem(parser_->get());
    if (problem) {
      // The body's end may be unknown: whatever follows the header must not be read as a
      // request of its own.
      std::string path(parser_->get().target());
      path = path.substr(0, path.find('?'));
      method_ = std::string(parser_->get().method_string());
      path_ = path;
      keep_alive_ = false;
      busy_ = true;
      return write(server_.options.error_response
                       ? server_.options.error_response(path, *problem)
                       : Response::text(status_of(problem->fault), problem->message));
    }

    auto message = parser_->release();
    Request request;
    request.method = std::string(message.method_string());
    request.target = std::string(message.target());
    auto q = request.target.find('?');
    std::string_view raw_path = std::string_view(request.target).substr(0, q);
    if (q != std::string::npos) request.query = request.target.substr(q + 1);
    request.path = std::string(raw_path);
    for (const auto& field : message) {
      std::string name(field.name_string());
      std::transform(name.begin(), name.end(), name.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      request.headers.emplace_back(std::move(name), std::string(field.value()));
    }
    request.body = std::move(message.body());
    request.remote_address = remote_;
    if (server_.trusted(remote_)) {
      if (auto forwarded = request.header("x-forwarded-for")) {
        std::string_view last = *forwarded;
        last = last.substr(last.rfind(',') == std::string_view::npos ? 0 : last.rfind(',') + 1);
        while (!last.empty() && last.front() == ' ') last.remove_prefix(1);
        while (!last.empty() && last.back() == ' ') last.remove_suffix(1);
        boost::system::error_code ec;
        asio::ip::make_address(last, ec);  // only a well-formed address replaces the peer
        if (!ec) request.remote_address = std::string(last);
      }
    }
    method_ = request.method;
    path_ = std::string(raw_path);
    if (request.method == "HEAD") {
      head_ = true;
      request.method = "GET";
    }
    client_ = request.remote_address;
    keep_alive_ = message.keep_alive();
    busy_ = true;

    if (server_.options.quick_handler) {
      std::optional<Response> quick;
      try {
        quick = server_.options.quick_handler(request);
      } catch (const std::exception&) {
        quick.reset();  // the pool answers it, or answers the failure
      }
      if (quick) return write(std::move(*quick));
    }

    // The guard keeps the I/O threads running while the handler works on the pool: during
    // a graceful stop nothing else may be left for them to do, and the answer must still
    // be written.
    auto guard = asio::make_work_guard(stream_.get_executor());
    asio::post(*server_.workers, [self = shared_from_this(), request = std::move(request),
                                  guard = std::move(guard)]() mutable {
      Response response;
      try {
        response = self->server_.handler(request);
      } catch (const std::exception&) {
        // A handler must not throw; if one does, the client still gets an answer.
        Error error = Error::internal("The server failed to handle this request.");
        response = self->server_.options.error_response
                       ? self->server_.options.error_response(request.path, error)
                       : Response::text(500, error.message);
      }
      asio::post(self->stream_.get_executor(), [self, response = std::move(response)]() mutable {
        self->write(std::move(response));
      });
      guard.reset();
    });
  }

  void write(Response response) {
    if (server_.stopping) keep_alive_ = false;
    response_ = {};
    response_.version(11);
    response_.result(static_cast<unsigned>(response.status));
    for (auto& [name, value] : response.headers) response_.set(name, value);
    response_.body() = response.shared_body
                           ? std::move(response.shared_body)
                           : std::make_shared<const std::string>(std::move(response.body));
    response_.keep_alive(keep_alive_);
    response_.prepare_payload();
    status_ = response.status;
    bytes_ = head_ ? 0 : response_.body()->size();
    stream_.expires_after(server_.options.write_timeout);
    if (head_) {
      // The header says how long the GET's body is; the body itself is not sent.
      serializer_.emplace(response_);
      bhttp::async_write_header(
          stream_, *serializer_,
          [self = shared_from_this()](beast::error_code ec, std::size_t) { self->on_write(ec); });
      return;
    }
    bhttp::async_write(
        stream_, response_,
        [self = shared_from_this()](beast::error_code ec, std::size_t) { self->on_write(ec); });
  }

  void on_write(beast::error_code ec) {
    if (server_.options.access_log) {
      server_.options.access_log({client_.empty() ? remote_ : client_, method_, path_, status_,
                                  bytes_,
                                  std::chrono::duration_cast<std::chrono::microseconds>(
                                      std::chrono::steady_clock::now() - started_)});
    }
    busy_ = false;
    if (ec || !keep_alive_) return close();
    do_read();
  }

  void close() {
    boost::system::error_code ec;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
    stream_.socket().close(ec);
  }

  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  Server::Impl& server_;
  std::optional<bhttp::request_parser<bhttp::string_body>> parser_;
  bhttp::response<SharedTextBody> response_;
  std::optional<bhttp::response_serializer<SharedTextBody>> serializer_;  // for HEAD
  std::string remote_;
  std::string address_key_;
  std::string client_;  // the client as named by a trusted proxy, else the peer
  std::string method_;
  std::string path_;
  int status_ = 0;
  std::size_t bytes_ = 0;
  bool keep_alive_ = false;
  bool busy_ = false;
  bool head_ = false;  // the request was HEAD: the answer goes without its body
  std::chrono::steady_clock::time_point started_;
};

void Server::Impl::accept() {
  acceptor.async_accept(asio::make_strand(ioc), [this](beast::error_code ec, tcp::socket socket) {
    if (ec == asio::error::operation_aborted || !acceptor.is_open()) return;
    if (ec) return on_accept_failed(ec);
    accept_pause = std::chrono::milliseconds(0);
    boost::system::error_code peer_ec;
    auto endpoint = socket.remote_endpoint(peer_ec);
    std::string remote = peer_ec ? std::string() : endpoint.address().to_string();
    std::string key;
    if (!peer_ec && !trusted(remote)) key = client_key(remote);
    // A peer already gone, or an address holding its share already: closed unread.
    if (peer_ec || (!key.empty() && !admit(key))) {
      boost::system::error_code ignored;
      socket.close(ignored);
      return accept();
    }
    auto session = std::make_shared<Session>(std::move(socket), remote, key, *this);
    {
      std::lock_guard lock(sessions_mutex);
      sessions.remove_if([](const auto& weak) { return weak.expired(); });
      sessions.push_back(session);
    }
    session->start();
    accept();
  });
}

void Server::Impl::on_accept_failed(const beast::error_code& ec) {
  bool exhausted = ec == asio::error::no_descriptors ||  // EMFILE
                   ec == boost::system::errc::too_many_files_open_in_system ||
                   ec == asio::error::no_buffer_space || ec == asio::error::no_memory;
  if (!exhausted) return accept();  // the one connection failed (reset, aborted): go on
  // The connection waits in the listen queue and the next try would fail at once: pause,
  // longer each time, instead of spinning a core until a descriptor is free.
  accept_pause =
      std::clamp(accept_pause * 2, std::chrono::milliseconds(10), std::chrono::milliseconds(1000));
  if (options.error_log) {
    options.error_log("cannot accept a connection (" + ec.message() + "); pausing " +
                      std::to_string(accept_pause.count()) + " ms");
  }
  accept_pause_timer.expires_after(accept_pause);
  accept_pause_timer.async_wait([this](beast::error_code wait_ec) {
    if (!wait_ec && !stopping && acceptor.is_open()) accept();
  });
}

void Server::Impl::begin_stop() {
  if (stopping.exchange(true)) return;
  boost::system::error_code ec;
  acceptor.close(ec);
  accept_pause_timer.cancel();
  signals.cancel(ec);
  std::lock_guard lock(sessions_mutex);
  for (auto& weak : sessions) {
    if (auto session = weak.lock()) session->close_if_idle();
  }
}

Server::Server(ServerOptions options, Handler handler)
    : impl_(std::make_unique<Impl>(std::move(options), std::move(handler))) {}

Server::~Server() = default;

Result<std::uint16_t> Server::listen() {
  boost::system::error_code ec;
  auto address = asio::ip::make_address(impl_->options.address, ec);
  if (ec) return Error::internal("invalid listen address: " + impl_->options.address);
  tcp::endpoint endpoint(address, impl_->options.port);
  auto& acceptor = impl_->acceptor;
  acceptor.open(endpoint.protocol(), ec);
  if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    return Error::internal("cannot listen on " + impl_->options.address + ":" +
                           std::to_string(impl_->options.port) + ": " + ec.message());
  }
  return acceptor.local_endpoint().port();
}

void Server::run() {
  auto& impl = *impl_;
  unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  int io_threads = impl.options.io_threads > 0 ? impl.options.io_threads : static_cast<int>(cores);
  int workers = impl.options.worker_threads > 0 ? impl.options.worker_threads
                                                : std::max(64, static_cast<int>(cores) * 8);
  impl.workers = std::make_unique<asio::thread_pool>(workers);
  if (impl.options.handle_signals) {
    impl.signals.add(SIGINT);
    impl.signals.add(SIGTERM);
    impl.signals.async_wait([&impl](beast::error_code ec, int) {
      if (!ec) asio::post(impl.accept_strand, [&impl] { impl.begin_stop(); });
    });
  }
  if (!impl.stopping) impl.accept();
  std::vector<std::thread> threads;
  for (int i = 1; i < io_threads; ++i) threads.emplace_back([&impl] { impl.ioc.run(); });
  impl.ioc.run();
  for (auto& t : threads) t.join();
  impl.workers->join();
}

void Server::stop() {
  asio::post(impl_->accept_strand, [impl = impl_.get()] { impl->begin_stop(); });
}

}  // namespace bilvaro::http
