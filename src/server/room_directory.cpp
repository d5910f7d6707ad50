/*
 * Records in Redis which server holds each room code and how many rooms each server runs, so that
 * a code can be looked up and a new room sent to a less busy server. Room entries and counts carry
 * expiry times and last only while their server keeps writing them. The operations share one
 * blocking connection, opened on first use and replaced by ready() after an error, so calls on one
 * object must not overlap. A failure comes back as false or nullopt, or is passed over silently.
 */
#include "server/room_directory.h"

#include <hiredis/hiredis.h>

#include <charconv>
#include <memory>

namespace {

constexpr timeval kTimeout{1, 0};  // a directory slower than this counts as unreachable

// The prefixes keep room codes, load counts and the server set apart in one key space: code AB12
// is stored under room:AB12.
std::string key(const std::string& code) { return "room:" + code; }
std::string loadKey(const std::string& server) { return "load:" + server; }
// The addresses of the servers that tell their room counts.
constexpr const char* kServersKey = "servers";

// Freeing an array reply frees its elements too, so element pointers must not outlive their Reply.
// A failed command gives null, for which the deleter is not run.
struct ReplyDeleter {
  void operator()(redisReply* r) const { freeReplyObject(r); }
};
using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

}  // namespace

std::optional<std::pair<std::string, int>> RoomDirectory::parseUrl(std::string_view url) {
  constexpr std::string_view kScheme = "redis://";
  if (url.substr(0, kScheme.size()) != kScheme) return std::nullopt;
  url.remove_prefix(kScheme.size());
  // The last colon splits off the port, so a host that contains colons stays whole.
  const size_t colon = url.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  int port = 0;
  const std::string_view digits = url.substr(colon + 1);
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
  // The number must use up the rest of the text: 6379/0 fails because parsing stops at the slash,
  // and 70000 parses but is out of range.
  if (ec != std::errc() || end != digits.data() + digits.size() || port < 1 || port > 65535) return std::nullopt;
  return std::make_pair(std::string(url.substr(0, colon)), port);
}

RoomDirectory::RoomDirectory(std::string host, int port, std::string here, int ttlSeconds)
    : host_(std::move(host)), port_(port), here_(std::move(here)), ttlSeconds_(ttlSeconds) {}

// Closes the connection only; entries still in Redis stay until they expire unless release() or
// withdraw() removed them.
RoomDirectory::~RoomDirectory() {
  if (context_ != nullptr) redisFree(context_);
}

// Makes no round trip, so a dropped connection shows only when a command fails; the next call then
// reconnects. A failed context is kept until that call so that connect() can read its error text.
bool RoomDirectory::ready() {
  if (context_ != nullptr && context_->err == 0) return true;
  if (context_ != nullptr) redisFree(context_);
  context_ = redisConnectWithTimeout(host_.c_str(), port_, kTimeout);
  if (context_ == nullptr || context_->err != 0) return false;
  // The connect timeout does not cover later commands; this bounds their reads and writes.
  redisSetTimeout(context_, kTimeout);
  return true;
}

bool RoomDirectory::connect(std::string& error) {
  if (ready()) {
    // Proves that the server answers commands, not just connections. An error reply also counts as
    // failure, but then errstr adds nothing to the message.
    const Reply pong(static_cast<redisReply*>(redisCommand(context_, "PING")));
    if (pong && pong->type == REDIS_REPLY_STATUS) return true;
  }
  error = "cannot reach the room directory at " + host_ + ":" + std::to_string(port_) +
          (context_ != nullptr && context_->err != 0 ? std::string(": ") + context_->errstr : std::string());
  return false;
}

bool RoomDirectory::claim(const std::string& code) {
  if (!ready()) return false;
  // NX: a code another server holds is not taken over.
  const Reply r(static_cast<redisReply*>(
      redisCommand(context_, "SET %s %s EX %d NX", key(code).c_str(), here_.c_str(), ttlSeconds_)));
  // A key that already exists gives a nil reply, so false means either taken or unreachable.
  return r && r->type == REDIS_REPLY_STATUS;
}

// Sends all the writes in one batch instead of waiting for each. Without NX, an entry that has
// already expired is written anew.
void RoomDirectory::refresh(const std::vector<std::string>& codes) {
  if (codes.empty() || !ready()) return;
  for (const std::string& code : codes)
    redisAppendCommand(context_, "SET %s %s EX %d", key(code).c_str(), here_.c_str(), ttlSeconds_);
  // Each queued command needs its reply read, or a later command would receive a leftover one.
  // Leaving early is possible because the failure marks the context and ready() replaces it.
  for (size_t i = 0; i < codes.size(); ++i) {
    void* reply = nullptr;
    if (redisGetReply(context_, &reply) != REDIS_OK) return;
    freeReplyObject(reply);
  }
}

// The comparison and the delete run as one script, so no other server can claim the code between
// them.
void RoomDirectory::release(const std::string& code) {
  if (!ready()) return;
  // Only this server's own entry goes: a code that expired and was taken by another stays.
  const Reply r(static_cast<redisReply*>(
      redisCommand(context_, "EVAL %s 1 %s %s", "if redis.call('GET', KEYS[1]) == ARGV[1] then return redis.call('DEL', KEYS[1]) end return 0",
                   key(code).c_str(), here_.c_str())));
}

// Gives nullopt both for an unknown code and for a directory that cannot be reached.
std::optional<std::string> RoomDirectory::find(const std::string& code) {
  if (!ready()) return std::nullopt;
  const Reply r(static_cast<redisReply*>(redisCommand(context_, "GET %s", key(code).c_str())));
  if (!r || r->type != REDIS_REPLY_STRING) return std::nullopt;
  return std::string(r->str, r->len);
}

// Must be repeated within kLoadTtlSeconds. If the count lapses, a placeCreate() on any server may
// drop the name from the set, and the next publish adds it back.
void RoomDirectory::publishLoad(int rooms) {
  if (!ready()) return;
  // The count under its own key (so it expires if this server dies) and this server's name in
  // the set of servers, so a create reads every count without walking the rooms' keys.
  redisAppendCommand(context_, "SET %s %d EX %d", loadKey(here_).c_str(), rooms, kLoadTtlSeconds);
  redisAppendCommand(context_, "SADD %s %s", kServersKey, here_.c_str());
  for (int i = 0; i < 2; ++i) {
    void* raw = nullptr;
    if (redisGetReply(context_, &raw) != REDIS_OK) return;
    const Reply r(static_cast<redisReply*>(raw));
  }
}

// Names the server that should take a new room, or nullopt when none has enough fewer rooms or the
// directory fails to answer.
std::optional<std::string> RoomDirectory::placeCreate(int roomsHere) {
  if (!ready()) return std::nullopt;
  const Reply members(static_cast<redisReply*>(redisCommand(context_, "SMEMBERS %s", kServersKey)));
  if (!members || members->type != REDIS_REPLY_ARRAY) return std::nullopt;
  std::vector<std::string> servers;
  for (size_t i = 0; i < members->elements; ++i)
    if (members->element[i]->type == REDIS_REPLY_STRING)
      servers.emplace_back(members->element[i]->str, members->element[i]->len);
  if (servers.empty()) return std::nullopt;
  std::vector<std::string> keys;
  std::vector<const char*> argv{"MGET"};
  std::vector<size_t> lengths{4};
  for (const std::string& server : servers) keys.push_back(loadKey(server));
  // Pointers are taken only once keys is complete, since a growing vector would move the strings
  // and invalidate them.
  for (const std::string& k : keys) {
    argv.push_back(k.c_str());
    lengths.push_back(k.size());
  }
  const Reply values(static_cast<redisReply*>(
      redisCommandArgv(context_, static_cast<int>(argv.size()), argv.data(), lengths.data())));
  // MGET answers in key order, with nil for a missing key, so element i belongs to servers[i].
  if (!values || values->type != REDIS_REPLY_ARRAY || values->elements != keys.size()) return std::nullopt;
  std::optional<std::string> best;
  // With 10 rooms here and a margin of 3, this starts at 8, and the strict comparison below admits
  // 7 or fewer.
  int bestRooms = roomsHere - kCreateMargin + 1;  // only a server at least the margin below here
  for (size_t i = 0; i < servers.size(); ++i) {
    const redisReply* v = values->element[i];
    if (v->type != REDIS_REPLY_STRING) {
      // Its count expired: that server died without withdrawing. It leaves the set.
      const Reply gone(static_cast<redisReply*>(redisCommand(context_, "SREM %s %s", kServersKey, servers[i].c_str())));
      continue;
    }
    int rooms = 0;
    const auto [end, ec] = std::from_chars(v->str, v->str + v->len, rooms);
    if (ec != std::errc() || end != v->str + v->len) continue;
    // The published count may lag behind roomsHere, so this server could otherwise pick itself.
    if (servers[i] == here_) continue;
    // Equal counts go to the smaller name, whatever order the set came in. Testing best stops a
    // server that merely equals the starting bound from winning as a tie.
    if (rooms < bestRooms || (rooms == bestRooms && best && servers[i] < *best)) {
      bestRooms = rooms;
      best = servers[i];
    }
  }
  return best;
}

// Stops new rooms being sent here but leaves the room entries alone. If only the count is deleted,
// a later placeCreate() removes the name.
void RoomDirectory::withdraw() {
  if (!ready()) return;
  const Reply count(static_cast<redisReply*>(redisCommand(context_, "DEL %s", loadKey(here_).c_str())));
  const Reply member(static_cast<redisReply*>(redisCommand(context_, "SREM %s %s", kServersKey, here_.c_str())));
}
