#include "frontend/count_text.h"

namespace profile {

std::string shortCount(int32_t count) {
  constexpr int64_t kMillion = 1'000'000;
  constexpr int64_t kBillion = 1'000'000'000;
  if (count < kMillion) return std::to_string(count);
  const bool billions = count >= kBillion;
  const int64_t unit = billions ? kBillion : kMillion;
  // Tenths of the unit, cut: 1999999 is "1.9M", so the count shown never exceeds the real one.
  const int64_t tenths = count / (unit / 10);
  std::string text = std::to_string(tenths / 10);
  // Three digits before the point already fill the label.
  if (tenths % 10 != 0 && tenths < 1000) text += "." + std::to_string(tenths % 10);
  return text + (billions ? "B" : "M");
}

}  // namespace profile
