/*
 * Runs a WebSocket connection on the caller's thread by pumping a private io_context for a bounded
 * time. A successful connect has to come before send or run, which both give up when there is no
 * stream. run keeps one read outstanding, checks each text against the protocol and starts the
 * next read only after the listener returns.
 */
#include "online/net/online_client.h"

#include <chrono>
#include <optional>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

namespace online {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// io is declared before ws so that the stream, which refers to it, is destroyed first.
struct OnlineClient::Impl {
  asio::io_context io;
  std::optional<websocket::stream<beast::tcp_stream>> ws;
};

OnlineClient::OnlineClient() : impl_(std::make_unique<Impl>()) {}
OnlineClient::~OnlineClient() { close(); }

// Splits at the last colon: "localhost:8080" gives "localhost" and "8080", while ":8080" and
// "localhost:" are refused and leave host and port untouched.
bool splitHostPort(const std::string& text, std::string& host, std::string& port) {
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
  host = text.substr(0, colon);
  port = text.substr(colon + 1);
  return true;
}

bool OnlineClient::connect(const std::string& host, const std::string& port, double timeoutSeconds,
                           std::string& error) {
  const auto timeout = std::chrono::milliseconds(static_cast<long>(timeoutSeconds * 1000));
  beast::error_code ec;
  tcp::resolver resolver(impl_->io);
  const auto endpoints = resolver.resolve(host, port, ec);
  if (ec) {
    error = "cannot find " + host + ": " + ec.message();
    return false;
  }
  impl_->ws.emplace(impl_->io);
  auto& ws = *impl_->ws;
  bool done = false;
  beast::get_lowest_layer(ws).expires_after(timeout);
  beast::get_lowest_layer(ws).async_connect(endpoints, [&](beast::error_code e, const tcp::endpoint&) {
    ec = e;
    if (e) {
      done = true;
      return;
    }
    // The websocket layer sets its own timeouts next, and Beast wants the TCP stream's timer off
    // before that.
    beast::get_lowest_layer(ws).expires_never();
    ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
    ws.read_message_max(kMaxMessageBytes);
    ws.text(true);
    ws.async_handshake(host + ":" + port, "/", [&](beast::error_code e2) {
      ec = e2;
      done = true;
    });
  });
  // An io_context that ran out of work stays stopped until restart. With a timeout of 5 seconds
  // this runs for at most 6, leaving the connect timer room to report its error.
  impl_->io.restart();
  impl_->io.run_for(timeout + std::chrono::seconds(1));
  if (!done || ec) {
    error = "cannot connect to " + host + ":" + port + ": " + (done ? ec.message() : std::string("timed out"));
    impl_->ws.reset();
    return false;
  }
  return true;
}

bool OnlineClient::send(const nlohmann::json& message) {
  if (!impl_->ws) return false;
  beast::error_code ec;
  impl_->ws->write(asio::buffer(encode(message)), ec);
  return !ec;
}

std::string OnlineClient::run(const Listener& listener, double seconds) {
  if (!impl_->ws) return "closed: not connected";
  auto& ws = *impl_->ws;
  beast::flat_buffer buffer;
  std::string stopped;
  std::function<void()> readNext = [&] {
    ws.async_read(buffer, [&](beast::error_code ec, size_t) {
      if (ec) {
        stopped = "closed: " + ec.message();
        return;
      }
      const std::string text = beast::buffers_to_string(buffer.data());
      // async_read appends, so text left here would be joined to the next message.
      buffer.consume(buffer.size());
      const Checked checked = check(text, From::Server);
      if (!checked) {
        if (onRefused) onRefused(checked.error);
      } else if (!listener(*this, *checked.message)) {
        stopped = "done";
        return;
      }
      readNext();
    });
  };
  readNext();
  impl_->io.restart();
  impl_->io.run_for(std::chrono::milliseconds(static_cast<long>(seconds * 1000)));
  if (stopped.empty()) {
    // Out of time with a read still waiting: cancel it, so the stream is left idle.
    beast::error_code ec;
    beast::get_lowest_layer(ws).socket().cancel(ec);
    impl_->io.restart();
    // The cancelled read's handler refers to locals of run, so it gets time to finish before they
    // go. It also writes to stopped, hence the fixed "timeout".
    impl_->io.run_for(std::chrono::milliseconds(200));
    return "timeout";
  }
  return stopped;
}

void OnlineClient::close() {
  if (!impl_->ws) return;
  beast::error_code ec;
  // Ends the TCP connection without a WebSocket close handshake; errors are ignored because the
  // stream is dropped either way.
  beast::get_lowest_layer(*impl_->ws).socket().shutdown(tcp::socket::shutdown_both, ec);
  beast::get_lowest_layer(*impl_->ws).socket().close(ec);
  impl_->ws.reset();
}

}  // namespace online
