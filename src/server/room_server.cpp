/*
 * Runs two-player matches over WebSocket: one connection creates a room and gets its code, a
 * second joins with that code, and the match starts. A Session turns frames into checked messages
 * for RoomServer, which finds the Room and passes moves to its match. Sessions, rooms and the
 * directory are used without locks from io_ handlers, so one thread must run io_; frames play on
 * room threads, which share a LiveMatch under its lock and post their messages back. A repeating
 * sweep ends what has timed out. The calls go listen, start, then stop.
 */
#include "server/room_server.h"

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <thread>

#include <boost/asio/ip/address.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include "online/room_code.h"

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using online::Kind;

namespace {

// Timeouts are looked at once per sweep, so an idle or away limit takes effect up to about a tenth
// of a second late.
constexpr auto kSweep = std::chrono::milliseconds(100);
// A room's directory entry lives this long unless its server renews it, every third of that.
constexpr int kDirectoryTtlSeconds = 90;
// With a life of 90 seconds and a renewal every 30, an entry outlasts two renewals in a row that
// did not get through.
constexpr auto kDirectoryRefresh = std::chrono::seconds(30);
// How often the room count is told to the directory (besides after each room opened or closed).
constexpr auto kLoadPublish = std::chrono::seconds(1);
// A connection whose unsent messages pile up past this is not reading: it is dropped rather
// than kept growing.
constexpr size_t kMaxOutbox = 512;
// Refused messages past this many in a row close the connection: it is not a game client.
constexpr int kMaxStrikes = 200;

double seconds(RoomServer::Clock::duration d) { return std::chrono::duration<double>(d).count(); }

std::string errorText(const std::string& code, const std::string& text = {}) {
  nlohmann::json fields = {{"code", code}};
  if (!text.empty()) fields["text"] = text.substr(0, online::kMaxTextLength);
  return online::encode(online::make(Kind::Error, std::move(fields)));
}

// A joined message: the room's code, the seat taken and `extra`, with the room's set-up that
// every seat draws alike (its teams, the rack's formation, the rules).
std::string joinedText(const std::string& code, int seat, const MatchSetup& setup, nlohmann::json extra = {}) {
  nlohmann::json fields = {{"code", code},           {"seat", seat},
                           {"team1", setup.team1},   {"team2", setup.team2},
                           {"formation", setup.formation1}, {"rules", setup.rules}};
  // The default `extra` is a JSON null, on which update() would throw, hence the test. A key in
  // `extra` replaces a field of the same name.
  if (extra.is_object()) fields.update(extra);
  return online::encode(online::make(Kind::Joined, std::move(fields)));
}

}  // namespace

// ---- One connection -----------------------------------------------------------------------------

class RoomServer::Session : public std::enable_shared_from_this<Session> {
 public:
  // The server holds sessions by weak pointer, in sessions_ and in Room::seats; the handlers of
  // pending reads and writes are what keep one alive. The peer's address is taken now because a
  // closed socket can no longer tell it. When it cannot be read, the address is "?", and such
  // peers share one count of failed joins.
  Session(RoomServer& server, tcp::socket socket) : server_(server), ws_(std::move(socket)) {
    beast::error_code ec;
    const tcp::endpoint peer = ws_.next_layer().socket().remote_endpoint(ec);
    address = ec ? std::string("?") : peer.address().to_string();
    tokens_ = server.settings_.messageBurst;
    lastMessage = lastRefill_ = Clock::now();
  }

  // Separate from the constructor because shared_from_this() works only once a shared_ptr owns the
  // session.
  void start() {
    parser_.emplace();
    parser_->header_limit(8192);
    parser_->body_limit(0);
    // This deadline covers reading the request and, when it is refused, writing the answer too,
    // since it is lifted only once the request has been accepted.
    beast::get_lowest_layer(ws_).expires_after(
        std::chrono::milliseconds(static_cast<long>(server_.settings_.handshakeSeconds * 1000)));
    http::async_read(ws_.next_layer(), buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code ec, size_t) { self->onRequest(ec); });
  }

  // Queues `text`; nothing after `closeAfterSending`.
  void send(const std::string& text) {
    // Text sent before the handshake is done or after closing began is discarded silently, so
    // callers need not test open() first.
    if (closing_ || !open_) return;
    if (outbox_.size() >= kMaxOutbox) {
      drop();
      return;
    }
    // A deque keeps references to its elements valid when one is added at the back, so the write
    // in progress can go on reading the front one.
    outbox_.push_back(text);
    if (!writing_) writeNext();
  }

  // Sends what is queued, then closes.
  void closeAfterSending() {
    // With a write in progress, its handler closes once the queue is empty; otherwise the close
    // starts here. A second call does nothing.
    if (closing_) return;
    closing_ = true;
    if (!open_) {
      drop();
      return;
    }
    if (!writing_) closeNow();
  }

  // Closes at once, whatever is queued.
  void drop() {
    // Errors are ignored, as the peer may be gone already. Closing the socket makes the pending
    // read fail, and that read's handler then calls onClosed; the room is therefore not touched
    // during this call, and a caller may be walking rooms or sessions.
    closing_ = true;
    beast::error_code ec;
    beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ec);
    beast::get_lowest_layer(ws_).socket().close(ec);
  }

  std::string address;
  std::string roomCode;  // empty while in no room
  int seat = 0;
  // Moved on only by messages that pass the checks in onFrame, so refused ones do not keep a
  // connection from being idle.
  Clock::time_point lastMessage;
  // Counts frames refused by refuseMessage. It goes back to zero only when a match accepts an
  // intent; errors answered by the room logic neither add to it nor clear it.
  int strikes = 0;
  bool open() const { return open_ && !closing_; }

 private:
  void onRequest(beast::error_code ec) {
    if (ec) return drop();
    const auto& req = parser_->get();
    if (!websocket::is_upgrade(req)) return refuse(http::status::bad_request, "a WebSocket upgrade is expected");
    // A request without an Origin header passes. One that has it must equal an entry of the list
    // exactly, so an empty list turns away browsers, which send the header.
    const auto origin = req[http::field::origin];
    if (!origin.empty()) {
      const auto& allowed = server_.settings_.allowedOrigins;
      if (std::find(allowed.begin(), allowed.end(), std::string(origin)) == allowed.end())
        return refuse(http::status::forbidden, "this origin may not connect");
    }
    // The TCP stream's own deadline must be off before the WebSocket stream's timeouts take over,
    // or it would cut a healthy connection later.
    beast::get_lowest_layer(ws_).expires_never();
    websocket::stream_base::timeout t{};
    t.handshake_timeout = std::chrono::milliseconds(static_cast<long>(server_.settings_.handshakeSeconds * 1000));
    t.idle_timeout = websocket::stream_base::none();  // idleness is the server's sweep's
    t.keep_alive_pings = false;
    ws_.set_option(t);
    // A longer message fails the read, which ends the connection through onClosed.
    ws_.read_message_max(online::kMaxMessageBytes);
    ws_.text(true);
    ws_.async_accept(req, [self = shared_from_this()](beast::error_code e) {
      if (e) return self->drop();
      self->open_ = true;
      self->lastMessage = Clock::now();
      self->read();
    });
  }

  void refuse(http::status status, const char* why) {
    // 11 is Beast's way of writing HTTP/1.1. The response is a member because async_write needs it
    // to live until the write completes.
    response_.emplace(status, 11);
    response_->set(http::field::content_type, "text/plain");
    response_->keep_alive(false);
    response_->body() = why;
    response_->prepare_payload();
    http::async_write(ws_.next_layer(), *response_,
                      [self = shared_from_this()](beast::error_code, size_t) { self->drop(); });
  }

  // One read is pending at a time, and the next starts after the frame has been handled, so a
  // session's messages are handled in order. A failed read ends the chain, and is the one place
  // that reports the connection to onClosed.
  void read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, size_t) {
      if (ec) {
        self->open_ = false;
        self->server_.onClosed(self);
        return;
      }
      self->onFrame();
      self->read();
    });
  }

  void onFrame() {
    const std::string text = beast::buffers_to_string(buffer_.data());
    // The text was copied first. Without emptying the buffer, the next read would append its frame
    // to this one.
    buffer_.consume(buffer_.size());
    if (closing_) return;
    if (!ws_.got_text()) return refuseMessage("bad-message", "messages are text");
    // The token is taken before the text is parsed, so a message over the rate costs no parsing.
    if (!takeToken()) return refuseMessage("rate-limited", "too many messages");
    const online::Checked checked = online::check(text, online::From::Client);
    if (!checked) return refuseMessage("bad-message", checked.error);
    lastMessage = Clock::now();
    server_.onMessage(shared_from_this(), *checked.message);
  }

  void refuseMessage(const std::string& code, const std::string& why) {
    // The count goes up before the test: refusals 1 to 200 are answered, and number 201 closes the
    // connection without an answer.
    if (++strikes > kMaxStrikes) return closeAfterSending();
    send(errorText(code, why));
  }

  // A token bucket: time adds tokens up to messageBurst and each message takes one. At 20 messages
  // per second, for instance, a quarter of a second adds 5. The count is fractional, so moving
  // lastRefill_ on at each call, even a refused one, loses no part of a token.
  bool takeToken() {
    const Clock::time_point now = Clock::now();
    tokens_ = std::min(server_.settings_.messageBurst,
                       tokens_ + seconds(now - lastRefill_) * server_.settings_.messagesPerSecond);
    lastRefill_ = now;
    if (tokens_ < 1) return false;
    tokens_ -= 1;
    return true;
  }

  void writeNext() {
    writing_ = true;
    // The buffer only points at the front string, so it is removed after the write completes.
    // writing_ keeps send() from starting a second write, which the stream does not allow while
    // one is pending.
    ws_.async_write(asio::buffer(outbox_.front()), [self = shared_from_this()](beast::error_code ec, size_t) {
      self->writing_ = false;
      if (ec) return self->drop();
      self->outbox_.pop_front();
      if (!self->outbox_.empty()) return self->writeNext();
      if (self->closing_) self->closeNow();
    });
  }

  void closeNow() {
    ws_.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) { self->drop(); });
  }

  RoomServer& server_;
  websocket::stream<beast::tcp_stream> ws_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::empty_body>> parser_;
  std::optional<http::response<http::string_body>> response_;
  std::deque<std::string> outbox_;
  bool writing_ = false;
  bool open_ = false;
  bool closing_ = false;
  double tokens_ = 0;
  Clock::time_point lastRefill_;
};

// ---- One room -------------------------------------------------------------------------------------

struct RoomServer::Room {
  std::string code;
  MatchSetup setup;
  // Index 0 belongs to seat 1 and index 1 to seat 2, here and in the other pairs; a session's
  // `seat` is the index plus one.
  std::string tokens[2];
  std::weak_ptr<Session> seats[2];
  // When a seat's connection dropped; unset while connected (or never joined).
  std::optional<Clock::time_point> awaySince[2];
  // Stays true once the seat is taken, even while its player is away, so a newcomer without the
  // token cannot have it.
  bool seatTaken[2] = {false, false};
  // The match, once both seats have come; its frames play on a room thread.
  std::shared_ptr<LiveMatch> live;
  bool paused = false;
  bool rematchAsked[2] = {false, false};
  Clock::time_point lastActivity;

  // expired() also catches a session that has gone without onClosed marking the seat away.
  bool everyoneHere() const {
    for (int i = 0; i < 2; ++i)
      if (!seatTaken[i] || awaySince[i] || seats[i].expired()) return false;
    return true;
  }
};

// ---- The server -----------------------------------------------------------------------------------

RoomServer::RoomServer(asio::io_context& io, ServerSettings settings)
    : io_(io), settings_(std::move(settings)), acceptor_(io), sweepTimer_(io) {}

RoomServer::~RoomServer() {
  // The room threads stop first: nothing plays or hands messages over while the rooms go.
  threads_.clear();
}

bool RoomServer::listen(std::string& error) {
  beast::error_code ec;
  const auto address = asio::ip::make_address(settings_.host, ec);
  if (ec) {
    error = "cannot listen on '" + settings_.host + "': not an address";
    return false;
  }
  const tcp::endpoint endpoint(address, settings_.port);
  acceptor_.open(endpoint.protocol(), ec);
  // Lets a restarted server bind its port while connections of the previous run still linger in
  // the system. Each step runs only if the one before succeeded, so `ec` keeps the first error.
  if (!ec) acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) acceptor_.bind(endpoint, ec);
  if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    error = "cannot listen on " + settings_.host + ":" + std::to_string(settings_.port) + ": " + ec.message();
    return false;
  }
  if (!settings_.directory.empty()) {
    const auto at = RoomDirectory::parseUrl(settings_.directory);
    // port() is asked rather than the setting, so that a configured port of 0 gives the one the
    // system chose; this needs the acceptor to be bound already.
    const std::string here =
        !settings_.advertise.empty() ? settings_.advertise : settings_.host + ":" + std::to_string(port());
    directory_ = std::make_unique<RoomDirectory>(at->first, at->second, here, kDirectoryTtlSeconds);
    if (!directory_->connect(error)) return false;
    directoryRefreshed_ = Clock::now();
    publishLoad();
  }
  return true;
}

// Gives 0 when the acceptor is not open, since the endpoint is then an empty one.
uint16_t RoomServer::port() const {
  beast::error_code ec;
  return acceptor_.local_endpoint(ec).port();
}

void RoomServer::start() {
  accept();
  int count = settings_.roomThreads;
  if (count <= 0) {
    // One core is the network's; the rest play rooms. The cores are those this process may run
    // on (a container or taskset may give it fewer than the machine has).
    cpu_set_t cpus;
    const int cores = sched_getaffinity(0, sizeof cpus, &cpus) == 0
                          ? CPU_COUNT(&cpus)
                          : static_cast<int>(std::thread::hardware_concurrency());
    // One or two cores give one room thread and eight give seven, so threads_ is not empty when
    // startMatch picks from it.
    count = std::max(2, cores) - 1;
  }
  // Each thread gets a different offset within 16667 microseconds: four threads get 0, 4166, 8333
  // and 12500. What a thread hands over is posted to io_, because rooms_ and the sessions belong
  // to the network thread; the captured `live` keeps the LiveMatch alive on the way.
  for (int i = 0; i < count; ++i)
    threads_.push_back(std::make_unique<RoomThread>(
        settings_.framesPerTick,
        [this](const std::shared_ptr<LiveMatch>& live, std::vector<Outgoing>&& out) {
          asio::post(io_, [this, live, out = std::move(out)] { fromRoomThread(live, out); });
        },
        std::chrono::microseconds(16667 * i / count)));
  sweepTimer_.expires_after(kSweep);
  sweepTimer_.async_wait([this](beast::error_code ec) {
    if (!ec) sweep();
  });
}

void RoomServer::stop() {
  // Set first, so that the accept handler woken by the close does not start another accept, and a
  // sweep already queued when the timer is cancelled does not set it again.
  stopping_ = true;
  // No create is sent here any more.
  if (directory_) directory_->withdraw();
  beast::error_code ec;
  acceptor_.close(ec);
  sweepTimer_.cancel();
  for (auto& weak : sessions_)
    if (auto s = weak.lock()) s->drop();
}

std::vector<RoomThread::TickTime> RoomServer::takeTickTimes() {
  std::vector<RoomThread::TickTime> out;
  for (auto& thread : threads_) {
    const std::vector<RoomThread::TickTime> ticks = thread->takeTickTimes();
    out.insert(out.end(), ticks.begin(), ticks.end());
  }
  return out;
}

void RoomServer::accept() {
  acceptor_.async_accept([this](beast::error_code ec, tcp::socket socket) {
    if (stopping_) return;
    if (!ec) {
      auto session = std::make_shared<Session>(*this, std::move(socket));
      sessions_.push_back(session);
      session->start();
    }
    // Also reached after a failed accept, so one bad connection does not end the listening.
    accept();
  });
}

// On failure the room is left as it was and the caller closes it. The seats must be filled in
// before the call, as a first match works out from them whether it may run.
bool RoomServer::startMatch(Room& room) {
  // The scene is built here, on the network thread (one at a time, as the game's pictures are
  // registered process-wide), and handed to a room thread once it exists.
  auto match = std::make_unique<MatchRoom>(room.setup);
  if (!match->ok()) return false;
  if (room.live) {
    // A rematch: the room's thread goes on with the new match.
    std::unique_ptr<MatchRoom> old;
    {
      std::lock_guard hold(room.live->lock);
      old = std::move(room.live->match);
      room.live->match = std::move(match);
    }
    return true;  // `old` goes here, outside the lock
  }
  room.live = std::make_shared<LiveMatch>(room.code);
  // The match and its run flag are in place before add(), so the room thread does not meet a
  // LiveMatch without them. Among equally loaded threads the first is taken.
  room.live->match = std::move(match);
  refresh(room);
  RoomThread* least = threads_.front().get();
  for (auto& thread : threads_)
    if (thread->rooms() < least->rooms()) least = thread.get();
  least->add(room.live);
  return true;
}

// Must follow each change to `paused`, to a seat or to awaySince, as the room thread sees none of
// these, only the flag. Before the match exists there is nothing to do.
void RoomServer::refresh(Room& room) {
  if (room.live) room.live->runs.store(!room.paused && room.everyoneHere());
}

// Comparing the pointers, not just the code, keeps late messages out of a new room that was given
// the same code.
void RoomServer::fromRoomThread(const std::shared_ptr<LiveMatch>& live, const std::vector<Outgoing>& out) {
  const auto it = rooms_.find(live->code);
  // The room closed while the messages were on their way: nobody is left to tell.
  if (it == rooms_.end() || it->second->live != live) return;
  deliver(*it->second, out);
}

void RoomServer::sweep() {
  const Clock::time_point now = Clock::now();
  sessions_.erase(std::remove_if(sessions_.begin(), sessions_.end(), [](auto& w) { return w.expired(); }),
                  sessions_.end());
  for (auto& weak : sessions_) {
    auto s = weak.lock();
    if (s && s->open() && seconds(now - s->lastMessage) > settings_.idleSeconds) {
      s->send(errorText("idle", "no message for too long"));
      // The session is no longer open() after this, so the next sweep does not warn it again.
      s->closeAfterSending();
    }
  }
  // Rooms to close are gathered first, because closeRoom erases from rooms_ and would break the
  // walk over it. The `continue` and the `break` below put each room in the list at most once.
  std::vector<std::pair<std::string, std::string>> closing;
  for (auto& [code, room] : rooms_) {
    refresh(*room);  // a connection that went without a word stops the match too
    if (seconds(now - room->lastActivity) > settings_.idleSeconds) {
      closing.push_back({code, "expired"});
      continue;
    }
    for (int i = 0; i < 2; ++i) {
      if (!room->awaySince[i] || seconds(now - *room->awaySince[i]) <= settings_.resumeSeconds) continue;
      // A room still waiting for its second player has no match to forfeit and is just closed.
      // When both seats are overdue, seat 1 is the one that forfeits.
      if (room->live) {
        std::vector<Outgoing> out;
        {
          std::lock_guard hold(room->live->lock);
          room->live->match->forfeit(i + 1, "gone", out);
        }
        deliver(*room, out);
      }
      closing.push_back({code, "closed"});
      break;
    }
  }
  for (const auto& [code, why] : closing) closeRoom(code, why);
  if (directory_ && now - loadPublished_ >= kLoadPublish) publishLoad();
  if (directory_ && now - directoryRefreshed_ >= kDirectoryRefresh) {
    directoryRefreshed_ = now;
    std::vector<std::string> codes;
    for (const auto& entry : rooms_) codes.push_back(entry.first);
    directory_->refresh(codes);
  }
  // Failures are added in time order, so the old ones are at the front. Dropping those past 60
  // seconds here lets joinsAllowed simply count what is left, and erasing empty entries keeps the
  // map from growing with each address met.
  for (auto it = joinFailures_.begin(); it != joinFailures_.end();) {
    while (!it->second.empty() && seconds(now - it->second.front()) > 60) it->second.pop_front();
    it = it->second.empty() ? joinFailures_.erase(it) : std::next(it);
  }
  if (stopping_) return;
  sweepTimer_.expires_after(kSweep);
  sweepTimer_.async_wait([this](beast::error_code ec) {
    if (!ec) sweep();
  });
}

// Seat 0 means both seats. A seat whose connection is gone is skipped.
void RoomServer::sendTo(Room& room, int seat, const std::string& text) {
  for (int i = 0; i < 2; ++i)
    if (seat == 0 || seat == i + 1)
      if (auto s = room.seats[i].lock()) s->send(text);
}

void RoomServer::deliver(Room& room, const std::vector<Outgoing>& out) {
  for (const Outgoing& o : out) sendTo(room, o.seat, o.text);
}

// Removes the room and says goodbye to its seats; an unknown code does nothing. Callers holding
// the Room pass a copy of its code, as the Room and its own string are destroyed here.
void RoomServer::closeRoom(const std::string& code, const std::string& why) {
  const auto it = rooms_.find(code);
  if (it == rooms_.end()) return;
  Room& room = *it->second;
  std::unique_ptr<MatchRoom> match;
  if (room.live) {
    // The room thread lets the room go at its next tick; the match goes here, off its thread.
    room.live->runs = false;
    room.live->closed = true;
    std::lock_guard hold(room.live->lock);
    match = std::move(room.live->match);
  }
  for (int i = 0; i < 2; ++i) {
    if (auto s = room.seats[i].lock()) {
      s->send(errorText(why, "the room is closed"));
      // Cleared before the connection closes, so that its later onClosed finds no room to mark a
      // seat away in.
      s->roomCode.clear();
      s->seat = 0;
      s->closeAfterSending();
    }
  }
  if (directory_) directory_->release(code);
  rooms_.erase(it);
  // After the erase, so the count told no longer includes this room.
  if (directory_) publishLoad();
}

// The caller makes sure there is a directory. Noting the time here puts off the sweep's next
// publishing after a room opens or closes.
void RoomServer::publishLoad() {
  loadPublished_ = Clock::now();
  directory_->publishLoad(static_cast<int>(rooms_.size()));
}

void RoomServer::onClosed(const std::shared_ptr<Session>& session) {
  if (session->roomCode.empty()) return;
  const auto it = rooms_.find(session->roomCode);
  if (it == rooms_.end()) return;
  Room& room = *it->second;
  const int i = session->seat - 1;
  if (room.seats[i].lock() != session) return;  // a newer connection holds the seat already
  // Starts the resumeSeconds countdown that the sweep checks; a join with the seat's token clears
  // it.
  room.awaySince[i] = Clock::now();
  refresh(room);
  // 2 - i is the other seat's number: index 0 (seat 1) gives 2, index 1 (seat 2) gives 1.
  sendTo(room, 2 - i, online::encode(online::make(Kind::Event, {{"what", "away"}, {"seat", i + 1}})));
}

void RoomServer::onMessage(const std::shared_ptr<Session>& session, const online::Message& message) {
  switch (message.kind) {
    case Kind::Create: return create(session, message);
    case Kind::Join: return join(session, message);
    default: break;
  }
  const auto it = session->roomCode.empty() ? rooms_.end() : rooms_.find(session->roomCode);
  if (it == rooms_.end()) return session->send(errorText("not-in-room"));
  Room& room = *it->second;
  const int seat = session->seat;
  // Set before the message is judged, so even a move refused below keeps the room from expiring.
  room.lastActivity = Clock::now();
  // The order is what the players see: the outcome of the forfeit, then "left" for the leaver,
  // then the closing error for both.
  if (message.kind == Kind::Leave) {
    std::vector<Outgoing> out;
    if (room.live) {
      std::lock_guard hold(room.live->lock);
      room.live->match->forfeit(seat, "left", out);
    }
    deliver(room, out);
    const std::string code = room.code;
    session->send(online::encode(online::make(Kind::Event, {{"what", "left"}, {"seat", seat}})));
    closeRoom(code, "closed");
    return;
  }
  if (!room.live) return session->send(errorText("not-started", "the second seat is empty"));
  // Held while the match is read or given a move, so a frame cannot play in between. It is let go
  // before anything is sent, and before startMatch, which takes the same lock itself.
  std::unique_lock hold(room.live->lock);
  MatchRoom& match = *room.live->match;
  if (message.kind == Kind::Rematch) {
    const bool over = match.finished();
    hold.unlock();
    if (!over) return session->send(errorText("not-over"));
    // Asking twice neither counts twice nor tells the seats again.
    if (room.rematchAsked[seat - 1]) return;
    room.rematchAsked[seat - 1] = true;
    sendTo(room, 0, online::encode(online::make(Kind::Event, {{"what", "rematch"}, {"seat", seat}})));
    if (!room.rematchAsked[0] || !room.rematchAsked[1]) return;
    // Both asked: a new match with the same set-up and seats, from the first turn.
    room.rematchAsked[0] = room.rematchAsked[1] = false;
    room.paused = false;
    if (!startMatch(room)) {
      const std::string code = room.code;
      closeRoom(code, "no-match");
      return;
    }
    // Needed because startMatch returns early for a rematch, without setting the run flag itself.
    refresh(room);
    return;
  }
  if (match.finished()) return session->send(errorText("match-over"));
  // Handled before the tests for paused and away, so a pause can be set or lifted while the other
  // seat is gone. Either seat may lift it, whoever asked for it.
  if (message.kind == Kind::Pause) {
    hold.unlock();
    const bool on = message.body.at("on").get<bool>();
    if (room.paused == on) return;
    room.paused = on;
    refresh(room);
    sendTo(room, 0, online::encode(online::make(Kind::Event, {{"what", on ? "paused" : "resumed"}, {"seat", seat}})));
    return;
  }
  if (room.paused) return session->send(errorText("paused"));
  if (!room.everyoneHere()) return session->send(errorText("waiting", "the other seat is away"));
  // An empty answer means the move was taken; otherwise it is the error code for the client.
  const std::string refused = match.intent(seat, message);
  hold.unlock();
  if (!refused.empty()) return session->send(errorText(refused));
  session->strikes = 0;
}

void RoomServer::create(const std::shared_ptr<Session>& session, const online::Message& message) {
  if (!session->roomCode.empty()) return session->send(errorText("in-room"));
  // A server with clearly fewer rooms takes the create: the seat is sent there, as a join to a
  // room held elsewhere is.
  if (directory_)
    if (const std::optional<std::string> there = directory_->placeCreate(static_cast<int>(rooms_.size())))
      return session->send(errorText("elsewhere", *there));
  // Tested after the directory was asked, so a full server can still send a create to one with
  // room.
  if (static_cast<int>(rooms_.size()) >= settings_.maxRooms) return session->send(errorText("full", "no room free"));
  std::optional<std::string> code;
  // A code is this server's once no room here has it and the directory (if any) gave it to no
  // other server.
  auto freeHere = [&](const std::string& c) { return !rooms_.count(c) && (!directory_ || directory_->claim(c)); };
  bool claimed = false;
  // Up to eight codes are tried, as a new one may be in use or may not be made at all.
  for (int attempt = 0; attempt < 8 && !claimed; ++attempt) {
    code = online::newRoomCode();
    claimed = code && freeHere(*code);
  }
  const std::optional<std::string> token = online::newSeatToken();
  if (!claimed || !token) {
    // No room will exist to renew this claim, and until it expired joins elsewhere would be sent
    // here for nothing.
    if (claimed && directory_) directory_->release(*code);
    return session->send(errorText("no-code", "try again"));
  }
  auto room = std::make_unique<Room>();
  room->code = *code;
  const nlohmann::json& b = message.body;
  room->setup.team1 = b.value("team", 0);
  room->setup.team2 = b.value("opponentTeam", 1);
  room->setup.formation1 = b.value("formation", 0);
  room->setup.formation2 = b.value("opponentFormation", 0);
  room->setup.length = b.value("length", 0);
  room->setup.rules = b.value("rules", 0);
  room->setup.quickTurns = b.value("quickTurns", false);
  // The length in seconds comes from the server's settings, unlike the fields above, which the
  // client chooses or leaves to their defaults.
  room->setup.matchSeconds = settings_.matchSeconds;
  room->tokens[0] = *token;
  room->seats[0] = session;
  room->seatTaken[0] = true;
  room->lastActivity = Clock::now();
  session->roomCode = *code;
  session->seat = 1;
  rooms_.emplace(*code, std::move(room));
  // After the room is in the map, so the count told includes it.
  if (directory_) publishLoad();
  session->send(online::encode(online::make(Kind::Room, {{"code", *code}, {"seat", 1}, {"token", *token}})));
}

// With a limit of 10, for example, the tenth failure from an address blocks its joins until the
// sweep drops one that is over a minute old.
bool RoomServer::joinsAllowed(const std::string& address) {
  const auto it = joinFailures_.find(address);
  return it == joinFailures_.end() || static_cast<int>(it->second.size()) < settings_.joinFailuresPerMinute;
}

void RoomServer::joinFailed(const std::string& address) { joinFailures_[address].push_back(Clock::now()); }

void RoomServer::join(const std::shared_ptr<Session>& session, const online::Message& message) {
  if (!session->roomCode.empty()) return session->send(errorText("in-room"));
  if (!joinsAllowed(session->address)) return session->send(errorText("too-many-joins", "wait a minute"));
  const std::optional<std::string> code = online::normalizeRoomCode(message.body.at("code").get<std::string>());
  const auto it = code ? rooms_.find(*code) : rooms_.end();
  if (it == rooms_.end()) {
    // Another server may hold it: the error's text is that server's address, to join there.
    if (code && directory_) {
      const std::optional<std::string> at = directory_->find(*code);
      // An entry naming this server, with no such room here, is out of date; passing it on would
      // send the client round to the same place. Being sent elsewhere does not count as a failed
      // join.
      if (at && *at != directory_->here()) return session->send(errorText("elsewhere", *at));
    }
    joinFailed(session->address);
    return session->send(errorText("no-room"));
  }
  Room& room = *it->second;
  const auto token = message.body.find("token");
  if (token != message.body.end()) {
    // Taking a seat back: the token names the seat.
    int seat = 0;
    // seatTaken is tested first because the second seat has no token until somebody takes it.
    for (int i = 0; i < 2; ++i)
      if (room.seatTaken[i] && token->get<std::string>() == room.tokens[i]) seat = i + 1;
    if (seat == 0) {
      joinFailed(session->address);
      return session->send(errorText("bad-token"));
    }
    const int i = seat - 1;
    if (auto old = room.seats[i].lock(); old && old != session) {
      // The old connection is detached before it closes, so its end does not mark the seat away
      // again.
      old->roomCode.clear();
      old->seat = 0;
      old->send(errorText("replaced", "this seat was taken back from another connection"));
      old->closeAfterSending();
    }
    room.seats[i] = session;
    room.awaySince[i].reset();
    room.lastActivity = Clock::now();
    session->roomCode = room.code;
    session->seat = seat;
    session->send(joinedText(room.code, seat, room.setup, {{"resumed", true}}));
    sendTo(room, 2 - i, online::encode(online::make(Kind::Event, {{"what", "back"}, {"seat", seat}})));
    // The returning seat missed what was sent meanwhile, so it gets the last board and then either
    // the result or the current turn, after the joined message that gives it its seat.
    if (room.live) {
      std::lock_guard hold(room.live->lock);
      const MatchRoom& match = *room.live->match;
      if (!match.lastBoard().empty()) session->send(match.lastBoard());
      if (match.finished()) session->send(match.resultText());
      else if (!match.lastTurn().empty()) session->send(match.lastTurn());
    }
    // With awaySince cleared and the seat filled, the match may run again if the other seat is
    // here and nobody paused it.
    refresh(room);
    return;
  }
  if (room.seatTaken[1]) {
    joinFailed(session->address);
    return session->send(errorText("room-full"));
  }
  // Made before the room is changed, so a failure leaves the second seat free for another try.
  const std::optional<std::string> seatToken = online::newSeatToken();
  if (!seatToken) return session->send(errorText("no-code", "try again"));
  room.tokens[1] = *seatToken;
  room.seats[1] = session;
  room.seatTaken[1] = true;
  room.lastActivity = Clock::now();
  session->roomCode = room.code;
  session->seat = 2;
  session->send(joinedText(room.code, 2, room.setup, {{"token", *seatToken}}));
  // Seat 1 is told that seat 2 was taken, without the token, which goes to its owner alone.
  sendTo(room, 1, joinedText(room.code, 2, room.setup));
  if (!startMatch(room)) {
    const std::string code = room.code;  // the room goes with the call
    closeRoom(code, "no-match");
  }
}
