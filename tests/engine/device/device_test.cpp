// Addresses the game may open: web and store addresses only.
#include <gtest/gtest.h>

#include "engine/device/device.h"

namespace {

TEST(DeviceTest, OnlyWebAndStoreAddressesAreOpened) {
  struct Case {
    const char* url;
    bool allowed;
  };
  // The scheme is matched without regard to case. An allowed scheme is not enough by itself: an
  // empty host, a space or a line break still gets the address refused.
  const Case cases[] = {
      {"https://example.com/privacy", true},
      {"http://example.com", true},
      {"HTTPS://EXAMPLE.COM", true},
      {"market://details?id=com.carromclub.carrom", true},
      {"itms-apps://itunes.apple.com/app/id1", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https:///etc/passwd", false},
      {"ftp://example.com", false},
      {"https://exa mple.com", false},
      {"https://example.com\n--flag", false},
      {"", false},
      {"example.com", false},
      {"sh -c 'rm -rf ~'", false},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::Device::isAllowedUrl(c.url), c.allowed) << c.url;

  engine::Device device;
  std::string opened;
  // The backend's second callback stands in for the system's opener and records what reaches it;
  // the first is left null, as this test has no use for it.
  device.setBackend({nullptr, [&](const std::string& u) {
                       opened = u;
                       return true;
                     }});
  EXPECT_FALSE(device.openUrl("file:///tmp/x"));
  // Still empty, so the refusal came before the backend was called, not from its result.
  EXPECT_EQ(opened, "");
  EXPECT_TRUE(device.openUrl("https://example.com"));
  EXPECT_EQ(opened, "https://example.com");
}

}  // namespace
