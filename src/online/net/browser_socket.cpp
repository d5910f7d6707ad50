// The browser's Socket: the page's own WebSocket, through Emscripten's WebSocket API. The page
// has one thread, and the browser calls the handlers below between two frames, never during
// one; so the queues need no lock, and what arrived waits in the inbox for the next frame's
// receive().
//
// The address is ws://HOST:PORT/, or wss://HOST:PORT/ when the page itself came over https: a
// secure page may not open a plain WebSocket, so a site served over TLS reaches the server
// through a reverse proxy that ends TLS in front of it (see the README's "Online play").
#include <emscripten.h>
#include <emscripten/websocket.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <string>

#include "online/net/socket.h"

namespace online {

namespace {

// Whether the page came over https (then only wss:// may be opened from it).
EM_JS(int, carrom_page_is_secure, (), { return location.protocol === 'https:' ? 1 : 0; });

// The close code the page may send (RFC 6455's normal close; the page's WebSocket refuses the
// protocol's other codes, such as 1009 for a message too big, from a script).
constexpr unsigned short kNormalClose = 1000;

// A host the address can hold as it is: a name or an IPv4 address (letters, digits, dots and
// dashes), or an IPv6 address in brackets. Anything else could make the page's WebSocket
// constructor throw, which would stop the whole game rather than close one socket.
bool plainHost(const std::string& host) {
  if (host.empty() || host.size() > 253) return false;
  if (host.front() == '[') {
    return host.size() > 2 && host.back() == ']' &&
           std::all_of(host.begin() + 1, host.end() - 1,
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.'; });
  }
  return std::all_of(host.begin(), host.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-'; });
}

bool plainPort(const std::string& port) {
  if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  const int number = std::stoi(port);
  return number >= 1 && number <= 65535;
}

class BrowserSocket final : public Socket {
 public:
  BrowserSocket(const std::string& host, const std::string& port, size_t maxMessageBytes)
      : maxMessageBytes_(maxMessageBytes) {
    if (!plainHost(host) || !plainPort(port)) {
      closeWith("cannot connect to " + host + ":" + port + ": not a host and port");
      return;
    }
    url_ = std::string(carrom_page_is_secure() ? "wss://" : "ws://") + host + ":" + port + "/";
    if (!emscripten_websocket_is_supported()) {
      closeWith("cannot connect to " + url_ + ": this browser has no WebSocket");
      return;
    }
    EmscriptenWebSocketCreateAttributes attributes;
    emscripten_websocket_init_create_attributes(&attributes);
    attributes.url = url_.c_str();
    attributes.createOnMainThread = EM_TRUE;
    const EMSCRIPTEN_WEBSOCKET_T handle = emscripten_websocket_new(&attributes);
    if (handle <= 0) {
      closeWith("cannot connect to " + url_ + " (" + std::to_string(handle) + ")");
      return;
    }
    handle_ = handle;
    emscripten_websocket_set_onopen_callback(handle_, this, onOpen);
    emscripten_websocket_set_onmessage_callback(handle_, this, onMessage);
    emscripten_websocket_set_onerror_callback(handle_, this, onError);
    emscripten_websocket_set_onclose_callback(handle_, this, onClose);
  }

  ~BrowserSocket() override {
    close();
    // Takes the handlers off the page's socket, so the browser never calls into this again.
    if (handle_ > 0) emscripten_websocket_delete(handle_);
  }

  State state() const override { return state_; }
  std::string closedWhy() const override { return why_; }

  void send(std::string text) override {
    if (state_ == State::Closed) return;
    if (state_ == State::Connecting) {
      outbox_.push_back(std::move(text));
      return;
    }
    write(text);
  }

  std::vector<std::string> receive() override {
    std::vector<std::string> texts(std::make_move_iterator(inbox_.begin()), std::make_move_iterator(inbox_.end()));
    inbox_.clear();
    return texts;
  }

  void close() override { closeWith("closed", kNormalClose); }

 private:
  static EM_BOOL onOpen(int, const EmscriptenWebSocketOpenEvent*, void* self) {
    auto* socket = static_cast<BrowserSocket*>(self);
    if (socket->state_ != State::Connecting) return EM_TRUE;
    socket->state_ = State::Open;
    while (!socket->outbox_.empty() && socket->state_ == State::Open) {
      const std::string text = std::move(socket->outbox_.front());
      socket->outbox_.pop_front();
      socket->write(text);
    }
    return EM_TRUE;
  }

  static EM_BOOL onMessage(int, const EmscriptenWebSocketMessageEvent* event, void* self) {
    auto* socket = static_cast<BrowserSocket*>(self);
    if (socket->state_ == State::Closed) return EM_TRUE;
    // A text message comes as UTF-8 with a closing NUL that is not part of it.
    size_t size = event->numBytes;
    if (event->isText && size > 0 && event->data[size - 1] == 0) --size;
    // The browser has already taken the whole message; the limit is the server's word as to what
    // it sends, and a message past it ends the connection as on the desktop.
    if (size > socket->maxMessageBytes_) {
      socket->closeWith("closed: a message of " + std::to_string(size) + " bytes, over the limit of " +
                            std::to_string(socket->maxMessageBytes_),
                        kNormalClose);
      return EM_TRUE;
    }
    socket->inbox_.emplace_back(reinterpret_cast<const char*>(event->data), size);
    return EM_TRUE;
  }

  // The page's WebSocket tells nothing of why (a refused handshake looks like a dead server), and
  // its close event follows: the first reason is the one kept.
  static EM_BOOL onError(int, const EmscriptenWebSocketErrorEvent*, void* self) {
    auto* socket = static_cast<BrowserSocket*>(self);
    if (socket->state_ == State::Connecting)
      socket->closeWith("cannot connect to " + socket->url_);
    else
      socket->closeWith("closed: the connection failed");
    return EM_TRUE;
  }

  static EM_BOOL onClose(int, const EmscriptenWebSocketCloseEvent* event, void* self) {
    auto* socket = static_cast<BrowserSocket*>(self);
    std::string why = "closed: code " + std::to_string(event->code);
    if (event->reason[0] != 0) why += " (" + std::string(event->reason) + ")";
    socket->closeWith(why);
    return EM_TRUE;
  }

  void write(const std::string& text) {
    if (emscripten_websocket_send_utf8_text(handle_, text.c_str()) != EMSCRIPTEN_RESULT_SUCCESS)
      closeWith("closed: the browser refused to send");
  }

  // Closed from now on, for `why` (the first reason is the one kept). With a `code`, the page's
  // socket is closed too, unless it already is; nothing queued goes out.
  void closeWith(const std::string& why, unsigned short code = 0) {
    if (state_ == State::Closed) return;
    state_ = State::Closed;
    why_ = why;
    outbox_.clear();
    if (code != 0 && handle_ > 0) {
      unsigned short readyState = 3;
      emscripten_websocket_get_ready_state(handle_, &readyState);
      // CONNECTING (0) or OPEN (1): the page's socket is still up.
      if (readyState <= 1) emscripten_websocket_close(handle_, code, "");
    }
  }

  const size_t maxMessageBytes_;
  std::string url_;
  EMSCRIPTEN_WEBSOCKET_T handle_ = 0;
  State state_ = State::Connecting;
  std::string why_;
  std::deque<std::string> outbox_;  // sends made while connecting
  std::deque<std::string> inbox_;
};

}  // namespace

std::unique_ptr<Socket> openSocket(const std::string& host, const std::string& port, size_t maxMessageBytes) {
  return std::make_unique<BrowserSocket>(host, port, maxMessageBytes);
}

}  // namespace online
