#include "server/room_directory.h"

#include <hiredis/hiredis.h>

#include <charconv>
#include <memory>

namespace {

constexpr timeval kTimeout{1, 0};  // a directory slower than this counts as unreachable

std::string key(const std::string& code) { return "room:" + code; }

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
