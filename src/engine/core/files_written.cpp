/*
 * Keeps one process-wide callback, which filesWritten runs if set.
 */
#include "engine/core/files_written.h"

#include <utility>

namespace engine {
namespace {
// Built on first use, so static initialisation order does not matter.
std::function<void()>& hook() {
  static std::function<void()> h;
  return h;
}
}  // namespace

void filesWritten() {
  if (const std::function<void()>& h = hook()) h();
}

void setFilesWrittenHook(std::function<void()> h) { hook() = std::move(h); }

}  // namespace engine
