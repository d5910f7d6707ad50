#include "server/room_directory.h"

#include <hiredis/hiredis.h>

#include <charconv>
#include <memory>

namespace {

constexpr timeval kTimeout{1, 0};  // a directory slower than this counts as unreachable

std::string key(const std::string& code) { return "room:" + code; }
std::string loadKey(const std::string& server) { return "load:" + server; }
constexpr std::string_view kLoadPrefix = "load:";

struct ReplyDeleter {
  void operator()(redisReply* r) const { freeReplyObject(r); }
};
using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

}  // namespace

std::optional<std::pair<std::string, int>> RoomDirectory::parseUrl(std::string_view url) {
  constexpr std::string_view kScheme = "redis://";
  if (url.substr(0, kScheme.size()) != kScheme) return std::nullopt;
  url.remove_prefix(kScheme.size());
  const size_t colon = url.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  int port = 0;
  const std::string_view digits = url.substr(colon + 1);
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
  if (ec != std::errc() || end != digits.data() + digits.size() || port < 1 || port > 65535) return std::nullopt;
  return std::make_pair(std::string(url.substr(0, colon)), port);
}

RoomDirectory::RoomDirectory(std::string host, int port, std::string here, int ttlSeconds)
    : host_(std::move(host)), port_(port), here_(std::move(here)), ttlSeconds_(ttlSeconds) {}

RoomDirectory::~RoomDirectory() {
  if (context_ != nullptr) redisFree(context_);
}

bool RoomDirectory::ready() {
  if (context_ != nullptr && context_->err == 0) return true;
  if (context_ != nullptr) redisFree(context_);
  context_ = redisConnectWithTimeout(host_.c_str(), port_, kTimeout);
  if (context_ == nullptr || context_->err != 0) return false;
  redisSetTimeout(context_, kTimeout);
  return true;
}

bool RoomDirectory::connect(std::string& error) {
  if (ready()) {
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
  return r && r->type == REDIS_REPLY_STATUS;
}

void RoomDirectory::refresh(const std::vector<std::string>& codes) {
  if (codes.empty() || !ready()) return;
  for (const std::string& code : codes)
    redisAppendCommand(context_, "SET %s %s EX %d", key(code).c_str(), here_.c_str(), ttlSeconds_);
  for (size_t i = 0; i < codes.size(); ++i) {
    void* reply = nullptr;
    if (redisGetReply(context_, &reply) != REDIS_OK) return;
    freeReplyObject(reply);
  }
}

void RoomDirectory::release(const std::string& code) {
  if (!ready()) return;
  // Only this server's own entry goes: a code that expired and was taken by another stays.
  const Reply r(static_cast<redisReply*>(
      redisCommand(context_, "EVAL %s 1 %s %s", "if redis.call('GET', KEYS[1]) == ARGV[1] then return redis.call('DEL', KEYS[1]) end return 0",
                   key(code).c_str(), here_.c_str())));
}

std::optional<std::string> RoomDirectory::find(const std::string& code) {
  if (!ready()) return std::nullopt;
  const Reply r(static_cast<redisReply*>(redisCommand(context_, "GET %s", key(code).c_str())));
  if (!r || r->type != REDIS_REPLY_STRING) return std::nullopt;
  return std::string(r->str, r->len);
}

void RoomDirectory::publishLoad(int rooms) {
  if (!ready()) return;
  const Reply r(static_cast<redisReply*>(
      redisCommand(context_, "SET %s %d EX %d", loadKey(here_).c_str(), rooms, kLoadTtlSeconds)));
}

std::optional<std::string> RoomDirectory::placeCreate(int roomsHere) {
  if (!ready()) return std::nullopt;
  // Every server's count: the keys by SCAN (a few per server at most), their values in one MGET.
  std::vector<std::string> keys;
  std::string cursor = "0";
  do {
    const Reply r(static_cast<redisReply*>(
        redisCommand(context_, "SCAN %s MATCH %s* COUNT 100", cursor.c_str(), std::string(kLoadPrefix).c_str())));
    if (!r || r->type != REDIS_REPLY_ARRAY || r->elements != 2 || r->element[0]->type != REDIS_REPLY_STRING ||
        r->element[1]->type != REDIS_REPLY_ARRAY)
      return std::nullopt;
    cursor.assign(r->element[0]->str, r->element[0]->len);
    const redisReply* found = r->element[1];
    for (size_t i = 0; i < found->elements; ++i)
      if (found->element[i]->type == REDIS_REPLY_STRING) keys.emplace_back(found->element[i]->str, found->element[i]->len);
  } while (cursor != "0");
  if (keys.empty()) return std::nullopt;
  std::vector<const char*> argv{"MGET"};
  std::vector<size_t> lengths{4};
  for (const std::string& k : keys) {
    argv.push_back(k.c_str());
    lengths.push_back(k.size());
  }
  const Reply values(static_cast<redisReply*>(
      redisCommandArgv(context_, static_cast<int>(argv.size()), argv.data(), lengths.data())));
  if (!values || values->type != REDIS_REPLY_ARRAY || values->elements != keys.size()) return std::nullopt;
  std::optional<std::string> best;
  int bestRooms = roomsHere - kCreateMargin + 1;  // only a server at least the margin below here
  for (size_t i = 0; i < keys.size(); ++i) {
    const redisReply* v = values->element[i];
    if (v->type != REDIS_REPLY_STRING) continue;  // expired between the SCAN and the MGET
    int rooms = 0;
    const auto [end, ec] = std::from_chars(v->str, v->str + v->len, rooms);
    if (ec != std::errc() || end != v->str + v->len) continue;
    std::string server = keys[i].substr(kLoadPrefix.size());
    if (server == here_) continue;
    if (rooms < bestRooms || (rooms == bestRooms && best && server < *best)) {
      bestRooms = rooms;
      best = std::move(server);
    }
  }
  return best;
}

void RoomDirectory::withdraw() {
  if (!ready()) return;
  const Reply r(static_cast<redisReply*>(redisCommand(context_, "DEL %s", loadKey(here_).c_str())));
}
