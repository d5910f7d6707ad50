// The desktop's Socket: Boost.Beast on an io_context that runs on a thread of the socket's own,
// so connecting, reading and writing never hold up a frame. The frame's thread and the socket's
// thread meet only in the two queues below, under one mutex; everything that touches the
// stream runs on the socket's thread.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "online/net/socket.h"

namespace online {

namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

constexpr auto kConnectTimeout = std::chrono::seconds(10);

class BeastSocket final : public Socket {
 public:
  BeastSocket(std::string host, std::string port, size_t maxMessageBytes)
      : host_(std::move(host)), port_(std::move(port)), maxMessageBytes_(maxMessageBytes),
        resolver_(io_), ws_(io_), work_(asio::make_work_guard(io_)) {
    asio::post(io_, [this] { start(); });
    thread_ = std::thread([this] { io_.run(); });
  }

  ~BeastSocket() override {
    close();
    work_.reset();
    thread_.join();
  }

  State state() const override {
    std::lock_guard lock(mutex_);
    return state_;
  }

  std::string closedWhy() const override {
    std::lock_guard lock(mutex_);
    return why_;
  }

  void send(std::string text) override {
    {
      std::lock_guard lock(mutex_);
      if (state_ == State::Closed) return;
    }
    asio::post(io_, [this, text = std::move(text)]() mutable {
      outbox_.push_back(std::move(text));
      if (open_ && outbox_.size() == 1) writeNext();
    });
  }

  std::vector<std::string> receive() override {
    std::lock_guard lock(mutex_);
    std::vector<std::string> texts(std::make_move_iterator(inbox_.begin()), std::make_move_iterator(inbox_.end()));
    inbox_.clear();
    return texts;
  }

  void close() override {
    {
      std::lock_guard lock(mutex_);
      if (state_ == State::Closed && closing_) return;
      closing_ = true;
    }
    asio::post(io_, [this] { fail("closed"); });
    // Wait for the socket's thread to take it down, so nothing touches the stream after this.
    std::unique_lock lock(mutex_);
    closedCv_.wait(lock, [this] { return state_ == State::Closed; });
  }

 private:
  // Everything from here on runs on the socket's thread.
  void start() {
    beast::get_lowest_layer(ws_).expires_after(kConnectTimeout);
    resolver_.async_resolve(host_, port_, [this](beast::error_code ec, tcp::resolver::results_type endpoints) {
      if (ec) return fail("cannot find " + host_ + ": " + ec.message());
      beast::get_lowest_layer(ws_).async_connect(endpoints, [this](beast::error_code ec2, const tcp::endpoint&) {
        if (ec2) return fail("cannot connect to " + host_ + ":" + port_ + ": " + ec2.message());
        beast::get_lowest_layer(ws_).expires_never();
        ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
        ws_.read_message_max(maxMessageBytes_);
        ws_.text(true);
        ws_.async_handshake(host_ + ":" + port_, "/", [this](beast::error_code ec3) {
          if (ec3) return fail("cannot connect to " + host_ + ":" + port_ + ": " + ec3.message());
          open_ = true;
          {
            std::lock_guard lock(mutex_);
            if (state_ == State::Connecting) state_ = State::Open;
          }
          readNext();
          if (!outbox_.empty()) writeNext();
        });
      });
    });
  }

  void readNext() {
    ws_.async_read(buffer_, [this](beast::error_code ec, size_t) {
      if (ec) return fail("closed: " + ec.message());
      {
        std::lock_guard lock(mutex_);
        inbox_.push_back(beast::buffers_to_string(buffer_.data()));
      }
      buffer_.consume(buffer_.size());
      readNext();
    });
  }

  void writeNext() {
    ws_.async_write(asio::buffer(outbox_.front()), [this](beast::error_code ec, size_t) {
      if (ec) return fail("closed: " + ec.message());
      // A close may have come between the write's end and this call: it emptied the outbox.
      if (!open_ || outbox_.empty()) return;
      outbox_.pop_front();
      if (!outbox_.empty()) writeNext();
    });
  }

  // Takes the connection down (once) and records why; the first reason is the one kept.
  void fail(const std::string& why) {
    beast::error_code ignored;
    resolver_.cancel();
    auto& socket = beast::get_lowest_layer(ws_).socket();
    if (socket.is_open()) {
      socket.shutdown(tcp::socket::shutdown_both, ignored);
      socket.close(ignored);
    }
    open_ = false;
    outbox_.clear();
    std::lock_guard lock(mutex_);
    if (state_ != State::Closed) {
      state_ = State::Closed;
      why_ = why;
    }
    closedCv_.notify_all();
  }

  const std::string host_, port_;
  const size_t maxMessageBytes_;
  asio::io_context io_;
  tcp::resolver resolver_;
  websocket::stream<beast::tcp_stream> ws_;
  asio::executor_work_guard<asio::io_context::executor_type> work_;
  beast::flat_buffer buffer_;
  std::deque<std::string> outbox_;  // the socket's thread's alone
  bool open_ = false;               // the socket's thread's alone
  std::thread thread_;

  mutable std::mutex mutex_;  // guards what follows
  std::condition_variable closedCv_;
  State state_ = State::Connecting;
  std::string why_;
  bool closing_ = false;
  std::deque<std::string> inbox_;
};

}  // namespace

std::unique_ptr<Socket> openSocket(const std::string& host, const std::string& port, size_t maxMessageBytes) {
  return std::make_unique<BeastSocket>(host, port, maxMessageBytes);
}

}  // namespace online
