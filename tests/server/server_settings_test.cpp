// carrom-server's command line: what each option sets, and the mistakes it refuses.
#include "server/server_settings.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Runs the parser as main would: `args` is taken by value so the program name can go in front as
// argv[0]. The pointers are collected only after that insert, which may move the strings, and they
// stay valid until the call returns.
std::optional<ServerSettings> parse(std::vector<std::string> args, std::string& error) {
  args.insert(args.begin(), "carrom-server");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return ServerSettings::parse(static_cast<int>(argv.size()), argv.data(), error);
}

TEST(ServerSettings, DefaultsListenOnLoopbackWithThePublicLimits) {
  std::string error;
  const auto s = parse({}, error);
  // Stops the test here on a refusal, since reading through an empty optional below would be
  // undefined.
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->host, "127.0.0.1");
  EXPECT_EQ(s->idleSeconds, 600);
  EXPECT_EQ(s->resumeSeconds, 60);
  EXPECT_TRUE(s->allowedOrigins.empty());
  EXPECT_EQ(s->framesPerTick, 1);
}

TEST(ServerSettings, OptionsSetTheirSetting) {
  std::string error;
  const auto s = parse({"--listen", "::1:0", "--allow-origin", "https://a.example", "--allow-origin", "http://b:8080",
                        "--idle-seconds", "2.5", "--rate", "7", "--frames-per-tick", "60", "--match-seconds", "30",
                        "--room-threads", "3", "--directory", "redis://10.0.0.5:6380", "--advertise", "play.example:443"},
                       error);
  ASSERT_TRUE(s) << error;
  // The address itself holds colons, so "::1:0" has to split at its last one: host "::1", port 0.
  EXPECT_EQ(s->host, "::1");
  EXPECT_EQ(s->port, 0);
  EXPECT_EQ(s->allowedOrigins, (std::vector<std::string>{"https://a.example", "http://b:8080"}));
  EXPECT_EQ(s->idleSeconds, 2.5);
  EXPECT_EQ(s->messagesPerSecond, 7);
  // No option above names the burst; it follows from the rate as twice its value, 7 giving 14.
  EXPECT_EQ(s->messageBurst, 14);
  EXPECT_EQ(s->framesPerTick, 60);
  EXPECT_EQ(s->matchSeconds, 30);
  EXPECT_EQ(s->roomThreads, 3);
  EXPECT_EQ(s->directory, "redis://10.0.0.5:6380");
  EXPECT_EQ(s->advertise, "play.example:443");
}

TEST(ServerSettings, RefusesMistakes) {
  // Several values sit just past a limit: port 65536 is one above the 16-bit maximum, and 61
  // frames one above the 60 accepted above. "nan" compares false with everything, so a plain "<=
  // 0" test would let it through.
  const std::vector<std::vector<std::string>> cases = {
      {"--listen"},
      {"--listen", "8787"},
      {"--listen", ":8787"},
      {"--listen", "127.0.0.1:65536"},
      {"--listen", "127.0.0.1:-1"},
      {"--listen", "127.0.0.1:80x"},
      {"--idle-seconds", "0"},
      {"--idle-seconds", "nan"},
      {"--idle-seconds", "inf"},
      {"--rate", "0.5"},
      {"--frames-per-tick", "61"},
      {"--match-seconds", "1"},
      {"--allow-origin", ""},
      {"--room-threads", "0"},
      {"--room-threads", "257"},
      {"--directory", "127.0.0.1:6379"},
      {"--directory", "redis://127.0.0.1"},
      {"--directory", "redis://:6379"},
      {"--directory", "redis://127.0.0.1:0"},
      {"--advertise", "example.org"},
      {"--advertise", "example.org:0"},
      {"--bogus", "1"},
  };
  for (const auto& c : cases) {
    // Fresh for each case, so a message left by an earlier one cannot satisfy the check that a
    // refusal explains itself.
    std::string error;
    EXPECT_FALSE(parse(c, error)) << c.front() << (c.size() > 1 ? " " + c[1] : "");
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
