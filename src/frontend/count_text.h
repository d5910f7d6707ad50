// How a count is written where its label has room for six characters (the menu's wins beside
// the "WINS" caption).
#pragma once

#include <cstdint>
#include <string>

namespace profile {

// `count` in full up to 999999; above, in millions or billions cut (never rounded up) to one
// decimal, without a trailing ".0": 1234567 "1.2M", 12345678 "12.3M", 123456789 "123M",
// 2147483647 "2.1B". Below 0 reads as written ("-5"); the menu shows no such count.
std::string shortCount(int32_t count);

}  // namespace profile
