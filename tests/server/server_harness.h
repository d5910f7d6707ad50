// What the server tests share: a carrom-server (or carrom client) process started by the test on
// 127.0.0.1 and stopped by it, and a small WebSocket client whose every wait has a bound.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

#include "online/protocol.h"

extern char** environ;

namespace test_server {

// A child process whose standard output the test reads line by line.
class Process {
 public:
  explicit Process(const std::vector<std::string>& argv) {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    // The child keeps only its standard streams: a socket of the test's inherited by it would
    // stay open after the test closes it, and the server would never see that connection drop.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    out_ = fdopen(fds[0], "r");
  }
  ~Process() {
    if (pid_ > 0 && !waited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ != nullptr) fclose(out_);
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool started() const { return pid_ > 0 && out_ != nullptr; }
  // The next line of its output without the newline; nothing at its end.
  std::optional<std::string> line() {
    char buf[16384];
    if (out_ == nullptr || fgets(buf, sizeof buf, out_) == nullptr) return std::nullopt;
    std::string s(buf);
    if (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
  }
  // Every line left, until it closes its output.
  std::vector<std::string> rest() {
    std::vector<std::string> lines;
    while (auto l = line()) lines.push_back(*l);
    return lines;
  }
  // Asks it to stop (SIGTERM) and returns its exit status as waitpid gives it.
  int stop() {
    if (pid_ <= 0 || waited_) return -1;
    kill(pid_, SIGTERM);
    return wait();
  }
  int wait() {
    int status = -1;
    waitpid(pid_, &status, 0);
    waited_ = true;
    return status;
  }
  bool running() {
    if (pid_ <= 0 || waited_) return false;
    int status = 0;
    return waitpid(pid_, &status, WNOHANG) == 0;
  }

 private:
  pid_t pid_ = -1;
  FILE* out_ = nullptr;
  bool waited_ = false;
};

// The room code a creating game prints ("room: CODE"), read from its output; empty when it ends
// without one. The lines before it are added to `before` when given.
inline std::string roomCode(Process& creator, std::vector<std::string>* before = nullptr) {
  while (auto l = creator.line()) {
    if (before != nullptr) before->push_back(*l);
    if (l->rfind("room: ", 0) == 0) return l->substr(6);
  }
  return "";
}

// carrom-server on 127.0.0.1 and a free port the system picks, with `extra` options.
class Server {
 public:
  explicit Server(std::vector<std::string> extra = {}) {
    std::vector<std::string> argv = {CARROM_SERVER_BINARY, "--listen", "127.0.0.1:0"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    process_ = std::make_unique<Process>(argv);
    if (const auto l = process_->line(); l && l->rfind("listening: 127.0.0.1:", 0) == 0)
      port = std::stoi(l->substr(std::string("listening: 127.0.0.1:").size()));
  }
  // Stops it; true when it exited by itself, cleanly, on the request (no crash, no sanitizer
  // report).
  bool stopCleanly() {
    const int status = process_->stop();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  bool running() { return process_->running(); }
  std::string address() const { return "127.0.0.1:" + std::to_string(port); }
  int port = 0;

 private:
  std::unique_ptr<Process> process_;
};

// A WebSocket client for tests: every wait is bounded, so a server that never answers fails the
// test instead of hanging it.
class Client {
 public:
  using json = nlohmann::json;

  // Connects; `origin` set sends that Origin header, as a browser would.
  bool connect(int port, const std::string& origin = {}) {
    namespace beast = boost::beast;
    ws_.emplace(io_);
    beast::error_code ec;
    boost::asio::ip::tcp::resolver resolver(io_);
    beast::get_lowest_layer(*ws_).connect(resolver.resolve("127.0.0.1", std::to_string(port)), ec);
    if (ec) return false;
    if (!origin.empty())
      ws_->set_option(beast::websocket::stream_base::decorator([origin](beast::websocket::request_type& req) {
        req.set(beast::http::field::origin, origin);
      }));
    ws_->handshake("127.0.0.1:" + std::to_string(port), "/", ec);
    ws_->text(true);
    if (ec) return false;
    read();
    return true;
  }

  bool sendText(const std::string& text) {
    boost::beast::error_code ec;
    ws_->write(boost::asio::buffer(text), ec);
    return !ec;
  }
  bool send(const json& message) { return sendText(online::encode(message)); }

  // The next message within `seconds`, checked as the game's client checks them; nothing when
  // none came or the connection closed (then `closed` is true).
  std::optional<json> next(double seconds = 10) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    while (inbox_.empty() && !closed && std::chrono::steady_clock::now() < until) {
      io_.restart();
      io_.run_one_until(until);
    }
    if (inbox_.empty()) return std::nullopt;
    json m = std::move(inbox_.front());
    inbox_.pop_front();
    return m;
  }

  // Reads until a message of `kind` comes (returned) or `seconds` pass; what came before it is
  // kept in `seen`.
  std::optional<json> waitFor(const std::string& kind, double seconds = 20) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    while (std::chrono::steady_clock::now() < until && !closed) {
      const double left = std::chrono::duration<double>(until - std::chrono::steady_clock::now()).count();
      auto m = next(std::max(left, 0.01));
      if (!m) continue;
      if ((*m)["kind"] == kind) return m;
      seen.push_back(*m);
    }
    return std::nullopt;
  }

  // Every message that comes within `seconds`.
  std::vector<json> drain(double seconds) {
    std::vector<json> got;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    while (true) {
      const double left = std::chrono::duration<double>(until - std::chrono::steady_clock::now()).count();
      if (left <= 0) break;
      if (auto m = next(left)) got.push_back(*m);
      else if (closed) break;
    }
    return got;
  }

  void drop() {
    boost::system::error_code ec;
    boost::beast::get_lowest_layer(*ws_).socket().close(ec);
  }

  bool closed = false;
  std::vector<json> seen;

 private:
  // One read always waits, from the handshake on; what it reads queues for `next`.
  void read() {
    ws_->async_read(buffer_, [this](boost::beast::error_code ec, size_t) {
      if (ec) {
        closed = true;
        return;
      }
      const online::Checked checked =
          online::check(boost::beast::buffers_to_string(buffer_.data()), online::From::Server);
      buffer_.consume(buffer_.size());
      inbox_.push_back(checked ? checked.message->body : json{{"kind", "unchecked"}, {"error", checked.error}});
      read();
    });
  }
  std::deque<json> inbox_;
  boost::asio::io_context io_;
  std::optional<boost::beast::websocket::stream<boost::beast::tcp_stream>> ws_;
  boost::beast::flat_buffer buffer_;
};

inline nlohmann::json msg(online::Kind kind, nlohmann::json fields = nlohmann::json::object()) {
  return online::make(kind, std::move(fields));
}

}  // namespace test_server
