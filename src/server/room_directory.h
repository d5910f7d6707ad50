// RoomDirectory: which server holds which room, kept in a Redis that the servers share, so
// that a join reaching a server that does not hold the room is told where the room is. Each
// room is a key "room:CODE" holding its server's address ("HOST:PORT", as its players reach
// it), with a time to live that the holding server refreshes while the room lives and deletes
// when it closes; a server that dies leaves its rooms to expire.
//
// Each server also tells how many rooms it holds: a key "load:HOST:PORT" with a short time to
// live, renewed about every second and after each room it opens or closes, and its address in
// the set "servers" (so a create reads the counts without walking the rooms' keys; a member
// whose count has expired is dropped from the set when met). A create is sent on
// to the server holding the fewest rooms when that is clearly fewer than here (kCreateMargin):
// the margin keeps a create from being sent round again by the server it was sent to, and a
// server that died drops out of the choice within kLoadTtlSeconds.
//
// The calls are synchronous, on the network thread: a create or a join asks once, and the
// refresh of all a server's rooms goes as one pipelined batch. A directory that stops answering
// makes creates fail ("no-code") and joins to unknown codes answer "no-room", until it is back
// (every call tries to reconnect once).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct redisContext;

class RoomDirectory {
 public:
  // "redis://HOST:PORT" as host and port; nothing when it is not such an address.
  static std::optional<std::pair<std::string, int>> parseUrl(std::string_view url);

  // `here` is this server's address as players reach it; keys live `ttlSeconds` unrefreshed.
  RoomDirectory(std::string host, int port, std::string here, int ttlSeconds);
  ~RoomDirectory();
  RoomDirectory(const RoomDirectory&) = delete;
  RoomDirectory& operator=(const RoomDirectory&) = delete;

  // Connects and checks the store answers; false with `error` when it does not.
  bool connect(std::string& error);
  const std::string& here() const { return here_; }

  // Records that this server holds `code`; false when some server holds it already, or the
  // directory cannot be reached.
  bool claim(const std::string& code);
  // Renews the time to live of these rooms' keys (one batch).
  void refresh(const std::vector<std::string>& codes);
  // Forgets `code`, if this server holds it.
  void release(const std::string& code);
  // The address of the server that holds `code`, if any holds it.
  std::optional<std::string> find(const std::string& code);

  // How long a server's room count lives unrenewed, and how many fewer rooms another server must
  // hold for a create to go there instead of here.
  static constexpr int kLoadTtlSeconds = 5;
  static constexpr int kCreateMargin = 2;
  // Tells the other servers this one holds `rooms` rooms.
  void publishLoad(int rooms);
  // Takes this server out of the choice (it is stopping).
  void withdraw();
  // Where a create that reached this server (holding `roomsHere` rooms) should be made instead:
  // the live server with the fewest rooms (by address among equals), when it holds at least
  // kCreateMargin fewer; nothing when here will do, or the directory cannot be reached.
  std::optional<std::string> placeCreate(int roomsHere);

 private:
  bool ready();

  const std::string host_;
  const int port_;
  const std::string here_;
  const int ttlSeconds_;
  redisContext* context_ = nullptr;
};
