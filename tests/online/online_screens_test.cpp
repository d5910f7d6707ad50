// The window's online play, headless, against a real carrom-server and a headless carrom seat
// (both started by the test): the menu's ONLINE, CREATE with its code, the friend joining, the
// match played by this seat's own handle drag, SHOOT and pull, to the result screen; JOIN with a
// code typed on the keyboard and the screen's letters; a dropped server shown over the board.
//
// CARROM_ONLINE_SHOTS=DIR writes a picture of each screen there (to look at as a player).
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <random>
#include <thread>

#include "../server/server_harness.h"
#include "engine/platform/sdl/sdl_software_canvas.h"
#include "frontend/button_names.h"
#include "frontend/front_end_fixture.h"
#include "frontend/scene_names.h"
#include "frontend/tags.h"
#include "frontend/texts.h"
#include "match/board_geometry.h"
#include "match/global_game_manager.h"
#include "match/rack_formation.h"
#include "profile/profile_keys.h"
#include "scenes/game_art.h"
#include "scenes/online_match_view.h"
#include "scenes/online_play.h"

namespace {

using online::OnlineSession;
using Status = OnlineSession::Status;
using test_server::Process;
using test_server::roomCode;
using test_server::Server;

class OnlineScreensTest : public fronttest::FrontEndFixture, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    FrontEndFixture::SetUp();
    pubR::language_option = GetParam();
    ASSERT_GT(server->port, 0);
    scenes::OnlinePlay::setServer(server->address());
    store->setInt(profile::kPlayerMoney, 500);
  }
  void TearDown() override {
    scenes::OnlinePlay::end();
    // The leave goes out before the server stops.
    waitFor([] { scenes::OnlinePlay::keepLeaving(); return false; }, 0.2);
    FrontEndFixture::TearDown();
  }

  // Frames at the screen's pace, in real time (the server answers in real time), until `done`.
  bool waitFor(const std::function<bool()>& done, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    while (std::chrono::steady_clock::now() < until) {
      runner.runFrame();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    return false;
  }
  OnlineSession& session() { return *scenes::OnlinePlay::session(); }
  // This window joins the room `friendSeat` asked for (JOIN, its code typed, Enter), keeping the
  // friend's session going meanwhile; true once the match shows its first turn.
  bool joinRoomOf(OnlineSession& friendSeat) {
    if (!waitFor([&] { friendSeat.update(); return !friendSeat.code().empty(); }, 10)) return false;
    load(scene::kOnline);
    tap("OnlineJoin");
    runtime.input.pushTyped(friendSeat.code());
    runner.runFrame();
    key(engine::Key::Enter);
    return waitFor([&] { friendSeat.update(); return sceneName() == scene::kOnlineMatch && session().turn().is_object(); }, 10);
  }
  const TextTable& texts() { return shownTexts(); }

  void picture(const std::string& name) {
    const char* dir = std::getenv("CARROM_ONLINE_SHOTS");
    if (dir == nullptr) return;
    std::string error;
    auto canvas = engine::SdlSoftwareCanvas::create(1280, 720, error);
    ASSERT_TRUE(canvas) << error;
    engine::DrawList list;
    runtime.collectDrawList(list);
    canvas->draw(list, scene().camera());
    canvas->savePng(std::string(dir) + "/" + name + (GetParam() == 0 ? "-en" : "-ar") + ".png");
  }

  // A drag of the pointer from one point of the board to another, over a few frames.
  void drag(engine::Vec3 from, engine::Vec3 to) {
    const engine::Vec2 a = runner.screenOf(from), b = runner.screenOf(to);
    runner.pointerDown(a);
    runner.runFrame();
    for (int i = 1; i <= 6; ++i) {
      const float t = static_cast<float>(i) / 6;
      runner.pointerMove({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
      runner.runFrame();
    }
    runner.pointerUp(b);
    runner.runFrame();
  }

  // Plays this seat's turn with its own hand: the handle dragged to a point of the baseline,
  // SHOOT tapped, the striker pulled back. False when the turn could not be played.
  bool playTurn(std::mt19937& random, bool pictureMidShot) {
    GlobalGameManager& gm = component<GlobalGameManager>(tag::kGameController);
    for (int attempt = 0; attempt < 8 && session().myTurn(); ++attempt) {
      const nlohmann::json striker = session().board()["striker"];
      if (striker[3] == 2) break;
      const float x = std::uniform_real_distribution<float>(-4.0f, 4.0f)(random);
      const engine::Vec3 at = gm.StrikerPos->position();
      drag(at, {x, at.y, at.z});
      if (!waitFor([&] { return std::fabs(session().board()["striker"][0].get<double>() - x) < 0.06; }, 3)) continue;
      runFrameIfNeeded();
      if (!shown("ShootButton")) return false;
      tap("ShootButton");
      waitFor([&] { return session().board()["striker"][3] == 2 || !session().myTurn(); }, 2);
    }
    if (!session().myTurn() || session().board()["striker"][3] != 2) return false;
    runner.runFrame();
    // Pull straight back from the striker towards this seat's own edge.
    const engine::Vec3 s = gm.Striker->position();
    const float back = session().seat() == 1 ? -2.5f : 2.5f;
    const engine::Vec2 a = runner.screenOf(s), b = runner.screenOf({s.x, s.y + back, s.z});
    runner.pointerDown(a);
    runner.runFrame();
    for (int i = 1; i <= 6; ++i) {
      runner.pointerMove({a.x + (b.x - a.x) * i / 6, a.y + (b.y - a.y) * i / 6});
      runner.runFrame();
    }
    if (pictureMidShot) picture("match-aiming");
    runner.pointerUp(b);
    runner.runFrame();
    return waitFor([&] { return !session().board()["settled"].get<bool>() || !session().myTurn(); }, 3);
  }
  void runFrameIfNeeded() { runner.runFrame(); }

  static std::unique_ptr<Server> server;
  static void SetUpTestSuite() { server = std::make_unique<Server>(std::vector<std::string>{"--match-seconds", "30", "--frames-per-tick", "2"}); }
  static void TearDownTestSuite() { server.reset(); }
};

std::unique_ptr<Server> OnlineScreensTest::server;

TEST_P(OnlineScreensTest, CreateShowsTheCodeTheFriendJoinsAndTheMatchPlaysToTheResultWithNoCoins) {
  load(scene::kMenu);
  tap("OnlineBtn");
  ASSERT_TRUE(waitFor([&] { return sceneName() == scene::kOnline; }, 3));
  picture("online");
  // The creator's own formation racks the room's board.
  store->setInt(profile::kPlayerFormation, 3);
  tap("OnlineCreate");
  ASSERT_TRUE(waitFor([&] { return text("OnlineCode").size() == 9; }, 10)) << text("OnlineCreateStatus");
  EXPECT_EQ(text("OnlineCreateStatus"), texts().waitingForFriend);
  const std::string shownCode = text("OnlineCode");
  EXPECT_EQ(shownCode[4], ' ') << "two groups of four";
  std::string code = shownCode.substr(0, 4) + shownCode.substr(5);
  EXPECT_EQ(code, session().code());
  picture("create");

  Process friendSeat({CARROM_BINARY, "--online", server->address(), "--join", code, "--headless", "--autoplay"});
  ASSERT_TRUE(friendSeat.started());
  const int bannersTakenBefore = ads->destroyRequestBannerCalls;
  ASSERT_TRUE(waitFor([&] { return sceneName() == scene::kOnlineMatch; }, 10));
  ASSERT_TRUE(waitFor([&] { return session().turn().is_object(); }, 10));
  EXPECT_EQ(session().seat(), 1);
  EXPECT_GT(ads->destroyRequestBannerCalls, bannersTakenBefore) << "the menus' banner would cover a side panel";
  // The server racked that formation, and the men wear its colours in the order its boards list them.
  EXPECT_EQ(session().formation(), 3);
  {
    GlobalGameManager& gm = component<GlobalGameManager>(tag::kGameController);
    const auto& rack = session().board()["pieces"];
    const std::vector<RackFormation::Spot> spots = RackFormation::menOf(3);
    for (size_t i = 0; i < spots.size(); ++i) {
      EXPECT_NEAR(rack[i][0].get<double>(), spots[i].offset.x, 1e-3) << i;
      EXPECT_NEAR(rack[i][1].get<double>(), geometry::kBoardCenterY + spots[i].offset.y, 1e-3) << i;
      EXPECT_EQ(gm.geetiyan[i]->getComponent<engine::Renderer>()->texture,
                spots[i].white ? scenes::gameArt().whiteMan : scenes::gameArt().blackMan) << i;
    }
  }
  // The shown clock runs down through the turn, though the server tells the time only as a
  // turn begins: two seconds on this seat's first turn, nobody shooting, take two off it.
  const nlohmann::json firstTurn = session().turn();
  const double leftAtTurn = firstTurn["timeLeft"].get<double>();
  runSeconds(2);
  ASSERT_EQ(session().turn(), firstTurn) << "still the first turn";
  // (A frame's worth either side: two seconds of frames may land on either side of a second.)
  const std::string shownClock = text("TimeText");
  EXPECT_TRUE(shownClock == OnlineMatchView::clockText(leftAtTurn - 2 - 0.02) ||
              shownClock == OnlineMatchView::clockText(leftAtTurn - 2 + 0.02))
      << shownClock << " shown, " << leftAtTurn << " s left at the turn";

  // This seat plays its turns by hand until the match ends; the friend plays its own.
  std::mt19937 random(7);
  int played = 0;
  const bool ended = waitFor([&] {
    if (session().result()) return true;
    if (session().myTurn() && session().board()["settled"].get<bool>() && playTurn(random, played == 0)) ++played;
    return session().result().has_value();
  }, 90);
  ASSERT_TRUE(ended) << "status " << OnlineSession::statusName(session().status()) << " " << session().why();
  EXPECT_GE(played, 1);
  runSeconds(0.1);

  // The result screen says what the server said, with REMATCH and MENU, and no coins.
  const nlohmann::json result = *session().result();
  EXPECT_TRUE(shown("GameStatusPlane"));
  EXPECT_TRUE(shown("OnlineRematch"));
  EXPECT_TRUE(shown("OnlineMenu"));
  EXPECT_FALSE(shown(std::string(button::pause::kRestart)));
  EXPECT_EQ(text("StatusSide1Points"), numberText(texts(), result["score"][0].get<long long>()));
  EXPECT_EQ(text("StatusSide2Points"), numberText(texts(), result["score"][1].get<long long>()));
  EXPECT_EQ(text("StatusCoins"), "");
  EXPECT_EQ(text("PlayerGoalsText"), numberText(texts(), result["score"][0].get<long long>()));
  // The pieces stand where the server's last board put them, pocketed ones gone.
  GlobalGameManager& gm = component<GlobalGameManager>(tag::kGameController);
  const auto& pieces = session().board()["pieces"];
  int moved = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_EQ(gm.geetiyan[i]->activeSelf(), pieces[i][3] != 0) << i;
    if (pieces[i][3] == 0) continue;
    EXPECT_NEAR(gm.geetiyan[i]->position().x, pieces[i][0].get<double>(), 1e-3) << i;
    EXPECT_NEAR(gm.geetiyan[i]->position().y, pieces[i][1].get<double>(), 1e-3) << i;
    moved += std::fabs(pieces[i][1].get<double>() - geometry::kBoardCenterY) > 2.5 ? 1 : 0;
  }
  EXPECT_GT(moved, 0) << "the match moved the pieces off the rack";
  EXPECT_EQ(store->getInt(profile::kPlayerMoney), 500);
  EXPECT_EQ(store->getInt(profile::kPlayerWins), 0);
  picture("result");
  std::vector<std::string> lines = friendSeat.rest();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), result["line"].get<std::string>()) << "both seats end with the same result";

  tap("OnlineMenu");
  ASSERT_TRUE(waitFor([&] { return sceneName() == scene::kMenu; }, 3));
  EXPECT_EQ(scenes::OnlinePlay::session(), nullptr);
}

TEST_P(OnlineScreensTest, JoinTakesATypedCodeAndADroppedServerIsShownOverTheBoard) {
  // A second server of this test's own, so stopping it leaves the suite's alone.
  Server own({"--match-seconds", "60"});
  ASSERT_GT(own.port, 0);
  scenes::OnlinePlay::setServer(own.address());
  Process creator({CARROM_BINARY, "--online", own.address(), "--create", "--headless", "--autoplay"});
  const std::string code = roomCode(creator);
  ASSERT_EQ(code.size(), 8u);
  // This device's own saved teams are not the room's (the creator's defaults, teams 0 and 1).
  store->setInt(profile::kPlayerFlag, 7);
  store->setInt(profile::kPlayer2Flag, 9);

  load(scene::kOnline);
  tap("OnlineJoin");
  ASSERT_TRUE(shown("OnlineTyped"));
  EXPECT_EQ(text("OnlineTyped"), "____ ____");
  // A wrong code first: the server says no room has it.
  const std::string wrong = code[0] == 'Z' ? "YYYYYYYY" : "ZZZZZZZZ";
  runtime.input.pushTyped(wrong);
  runner.runFrame();
  EXPECT_EQ(text("OnlineTyped"), wrong.substr(0, 4) + " " + wrong.substr(4));
  tap("OnlineJoinGo");
  ASSERT_TRUE(waitFor([&] { return text("OnlineJoinStatus") == texts().onlineErrors[0]; }, 10)) << text("OnlineJoinStatus");
  // Erased with Backspace and the screen's DELETE; the code typed in lower case but for its
  // last letter, tapped on the screen's letters; what cannot be in a code (O, 1, a dash) is not taken.
  for (int i = 0; i < 4; ++i) key(engine::Key::Backspace);
  for (int i = 0; i < 4; ++i) tap("OnlineErase");
  EXPECT_EQ(text("OnlineTyped"), "____ ____");
  std::string lower;
  for (size_t i = 0; i + 1 < code.size(); ++i) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(code[i])));
  runtime.input.pushTyped(lower.substr(0, 3) + "-O1" + lower.substr(3));
  runner.runFrame();
  tap(std::string("OnlineKey-") + code.back());
  EXPECT_EQ(text("OnlineTyped"), code.substr(0, 4) + " " + code.substr(4));
  picture("join");
  key(engine::Key::Enter);
  ASSERT_TRUE(waitFor([&] { return sceneName() == scene::kOnlineMatch; }, 10)) << text("OnlineJoinStatus");
  ASSERT_TRUE(waitFor([&] { return session().turn().is_object() && session().board().is_object(); }, 10));
  EXPECT_EQ(session().seat(), 2);
  EXPECT_FALSE(shown("OnlineNotice"));
  // Both panels and the striker show the room's teams.
  GlobalGameManager& gm = component<GlobalGameManager>(tag::kGameController);
  EXPECT_EQ(session().teams(), (std::array<int, 2>{0, 1}));
  const auto face = [&](std::string_view name) {
    engine::SceneObject* o = scene().findByNameIncludingInactive(std::string(name));
    return o != nullptr ? o->getComponent<engine::Renderer>()->texture : engine::TextureId{};
  };
  EXPECT_EQ(face("Player1Flag"), scenes::gameArt().flags[0]);
  EXPECT_EQ(face("Player2Flag"), scenes::gameArt().flags[1]);
  EXPECT_EQ(gm.Striker->getComponent<engine::Renderer>()->texture,
            scenes::gameArt().strikerFlags[static_cast<size_t>(session().teams()[static_cast<size_t>(session().seatToPlay() - 1)])]);
  // The pieces stand where the server's board says, turned a half turn for this seat.
  const auto& pieces = session().board()["pieces"];
  runSeconds(0.2);
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (pieces[i][3] == 0) continue;
    EXPECT_NEAR(gm.geetiyan[i]->position().x, -pieces[i][0].get<double>(), 1e-3);
    EXPECT_NEAR(gm.geetiyan[i]->position().y, 2 * geometry::kBoardCenterY - pieces[i][1].get<double>(), 1e-3);
  }
  picture("match");

  // Either seat pauses the match for both: RESUME or MENU over the board.
  tap(std::string(button::pause::kPause));
  ASSERT_TRUE(waitFor([&] { return session().paused(); }, 5));
  runner.runFrame();
  EXPECT_TRUE(shown("OnlinePaused"));
  picture("paused");
  tap("OnlineResume");
  ASSERT_TRUE(waitFor([&] { return !session().paused(); }, 5));
  runner.runFrame();
  EXPECT_FALSE(shown("OnlinePaused"));

  // The server goes: this seat says it is reconnecting.
  ASSERT_TRUE(own.stopCleanly());
  ASSERT_TRUE(waitFor([&] { return session().status() == Status::Reconnecting; }, 10));
  runner.runFrame();
  EXPECT_TRUE(shown("OnlineNotice"));
  EXPECT_EQ(text("OnlineNoticeText"), texts().reconnecting);
  picture("dropped");
}

// A direction in degrees, brought within (-180, 180], to compare two.
double wrapped(double degrees) {
  const double d = std::fmod(degrees + 180.0, 360.0);
  return (d <= 0 ? d + 360.0 : d) - 180.0;
}

TEST_P(OnlineScreensTest, TheJoinerSeesTheBoardFromItsOwnSideAndItsShotGoesWhereItAimed) {
  // The friend creates the room; this window joins it as seat 2, whose baseline is across the
  // board from seat 1's. The window shows the board turned a half turn: this seat's striker at the
  // bottom, the friend's at the top; a drag and a pull on the turned board reach the server in
  // the board's own coordinates; after the shot every piece stands where the friend's board says,
  // turned.
  Server own({"--match-seconds", "120", "--frames-per-tick", "2"});
  ASSERT_GT(own.port, 0);
  scenes::OnlinePlay::setServer(own.address());
  online::OnlineSession friendSeat([&] { return online::openSocket("127.0.0.1", std::to_string(own.port), online::kMaxMessageBytes); });
  ASSERT_TRUE(friendSeat.create());
  ASSERT_TRUE(joinRoomOf(friendSeat));
  const auto both = [&](const std::function<bool()>& done, double seconds) {
    return waitFor([&] { friendSeat.update(); return done(); }, seconds);
  };
  ASSERT_EQ(session().seat(), 2);
  ASSERT_EQ(session().seatToPlay(), 1);
  GlobalGameManager& gm = component<GlobalGameManager>(tag::kGameController);
  const float across = 2 * geometry::kBoardCenterY;
  const auto board = [](const OnlineSession& seat, size_t i) { return seat.board()["striker"][i].get<double>(); };

  // The friend's turn: its handle, moved to its left, stands at the top of this window, on this
  // window's right.
  ASSERT_TRUE(friendSeat.handle(-3.0));
  ASSERT_TRUE(both([&] { return std::fabs(board(session(), 0) + 3.0) < 0.06; }, 5));
  runSeconds(0.1);
  ASSERT_TRUE(shown("StrikerPos"));
  EXPECT_NEAR(gm.StrikerPos->position().x, 3.0, 1e-3);
  EXPECT_NEAR(gm.StrikerPos->position().y, geometry::kSide2BaselineY, 1e-3);
  EXPECT_NEAR(board(session(), 1), geometry::kSide1BaselineY, 1e-3) << "the server's board is not turned";
  EXPECT_FALSE(shown("ShootButton")) << "not this seat's turn";
  picture("seat2-friends-turn");
  // A soft shot along its baseline, into nothing: the turn passes to this seat.
  ASSERT_TRUE(friendSeat.shoot());
  ASSERT_TRUE(both([&] { return friendSeat.board()["striker"][3] == 2; }, 5));
  ASSERT_TRUE(friendSeat.shot(0, 0.2));
  ASSERT_TRUE(both([&] { return session().myTurn() && session().board()["striker"][3] == 1; }, 20))
      << "seat to play " << session().seatToPlay();
  runSeconds(0.1);

  // This seat's turn: its handle is at the bottom of the window, on the server's far baseline.
  ASSERT_TRUE(shown("StrikerPos"));
  EXPECT_NEAR(gm.StrikerPos->position().y, geometry::kSide1BaselineY, 1e-3);
  EXPECT_NEAR(board(session(), 1), geometry::kSide2BaselineY, 1e-3);
  // Dragged to the window's right: the server puts it on the board's left, as this seat sees it.
  const engine::Vec3 handleAt = gm.StrikerPos->position();
  drag(handleAt, {2.0f, handleAt.y, handleAt.z});
  ASSERT_TRUE(both([&] { return std::fabs(board(session(), 0) + 2.0) < 0.06; }, 5)) << "handle at " << board(session(), 0);
  runner.runFrame();
  EXPECT_NEAR(gm.StrikerPos->position().x, 2.0, 0.06);
  ASSERT_TRUE(shown("ShootButton"));
  tap("ShootButton");
  ASSERT_TRUE(both([&] { return session().board()["striker"][3] == 2; }, 5));
  runner.runFrame();
  const engine::Vec3 s = gm.Striker->position();
  EXPECT_NEAR(s.x, 2.0, 0.06);
  EXPECT_NEAR(s.y, geometry::kSide1BaselineY, 1e-3);
  // The striker turns with its spin alone: the flag it wears reads upright on this seat's baseline.
  EXPECT_NEAR(wrapped(gm.Striker->eulerAngles().z - board(session(), 2)), 0, 0.01);

  // Pulled back down and to the right on the screen, away from the rack: the arrow points up
  // and to the left of the striker, at the rack, as on one device, and the shot goes that way on
  // the board this window shows.
  const float pullX = 0.86f, pullY = -2.77f;
  const engine::Vec2 a = runner.screenOf(s), b = runner.screenOf({s.x + pullX, s.y + pullY, s.z});
  runner.pointerDown(a);
  runner.runFrame();
  for (int i = 1; i <= 6; ++i) {
    runner.pointerMove({a.x + (b.x - a.x) * i / 6, a.y + (b.y - a.y) * i / 6});
    runner.runFrame();
  }
  engine::SceneObject* arrow = find("HelperArrow");
  ASSERT_NE(arrow, nullptr);
  EXPECT_LT(arrow->position().x, s.x - 0.5f);
  EXPECT_GT(arrow->position().y, s.y + 2.0f);
  picture("seat2-aiming");
  const double aimedOnScreen = std::atan2(-pullY, -pullX) * 180 / 3.14159265358979323846;
  const double startX = board(session(), 0), startY = board(session(), 1);
  runner.pointerUp(b);
  runner.runFrame();
  // The striker's first move on the server's board, before it meets anything: read from the
  // first board that shows it (the friend may take several in one update).
  std::optional<double> went;
  ASSERT_TRUE(waitFor([&] {
    for (const online::Message& m : friendSeat.update()) {
      if (m.kind != online::Kind::Board || went) continue;
      const double dx = m.body["striker"][0].get<double>() - startX, dy = m.body["striker"][1].get<double>() - startY;
      if (std::hypot(dx, dy) >= 0.3) went = std::atan2(dy, dx) * 180 / 3.14159265358979323846;
    }
    return went.has_value();
  }, 5));
  EXPECT_NEAR(wrapped(*went - (aimedOnScreen + 180)), 0, 2.0) << "went " << *went << " on the board";
  ASSERT_TRUE(both([&] { return friendSeat.board()["settled"].get<bool>() && session().board()["settled"].get<bool>(); }, 20));
  runSeconds(0.2);
  friendSeat.update();

  // Both seats see the same board; this window draws every piece on it turned.
  const auto& pieces = friendSeat.board()["pieces"];
  ASSERT_EQ(pieces, session().board()["pieces"]);
  int moved = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_EQ(gm.geetiyan[i]->activeSelf(), pieces[i][3] != 0) << i;
    if (pieces[i][3] == 0) continue;
    EXPECT_NEAR(gm.geetiyan[i]->position().x, -pieces[i][0].get<double>(), 1e-3) << i;
    EXPECT_NEAR(gm.geetiyan[i]->position().y, across - pieces[i][1].get<double>(), 1e-3) << i;
    EXPECT_NEAR(wrapped(gm.geetiyan[i]->eulerAngles().z - pieces[i][2].get<double>() - 180), 0, 0.01) << i;
    moved += std::fabs(pieces[i][1].get<double>() - geometry::kBoardCenterY) > 2.5 ? 1 : 0;
  }
  EXPECT_GT(moved, 0) << "the shot broke the rack";
  picture("seat2-after-shot");
  friendSeat.leave();
}

TEST_P(OnlineScreensTest, AClassicRoomShowsTheColoursTheMenLeftTheBoardAndEachVerdict) {
  // The friend creates a Classic room; this window joins it. Both panels say which colour each
  // seat plays, how many of its men are left and which board it is, with no match clock; a
  // stroke's verdict is worded over the board in this window's language.
  online::OnlineSession friendSeat([&] { return online::openSocket("127.0.0.1", std::to_string(server->port), online::kMaxMessageBytes); });
  ASSERT_TRUE(friendSeat.create({{"rules", 1}}));
  ASSERT_TRUE(joinRoomOf(friendSeat));
  const auto both = [&](const std::function<bool()>& done, double seconds) {
    return waitFor([&] { friendSeat.update(); return done(); }, seconds);
  };
  runSeconds(0.2);
  EXPECT_EQ(session().rules(), 1);
  EXPECT_EQ(session().turn()["board"], 1);
  EXPECT_EQ(text("ClassicSide1Colour"), texts().classicWhite) << "seat 1 breaks the first board";
  EXPECT_EQ(text("ClassicSide2Colour"), texts().classicBlack);
  EXPECT_EQ(text("ClassicSide1Men"), numberText(texts(), 9));
  EXPECT_EQ(text("ClassicSide2Men"), numberText(texts(), 9));
  EXPECT_EQ(text("ClassicBoard"), std::string(texts().classicBoard) + " " + numberText(texts(), 1));
  EXPECT_FALSE(shown("MatchTimeTitle-En"));
  EXPECT_FALSE(shown("MatchTimeTitle-Ar"));
  picture("classic");

  // The friend sends the striker into its near left pocket: a foul and a due.
  ASSERT_TRUE(friendSeat.handle(-4.0));
  ASSERT_TRUE(both([&] { return std::fabs(friendSeat.board()["striker"][0].get<double>() + 4.0) < 0.06; }, 5));
  ASSERT_TRUE(friendSeat.shoot());
  ASSERT_TRUE(both([&] { return friendSeat.board()["striker"][3] == 2; }, 5));
  ASSERT_TRUE(friendSeat.shot(207.3, 0.6));
  engine::TextLabel* notice = find("ClassicNotice")->getComponent<engine::TextLabel>();
  ASSERT_TRUE(both([&] { return notice->shown(); }, 15));
  runner.runFrame();
  EXPECT_EQ(notice->text, std::string(texts().classicFoul) + "  " + std::string(texts().classicDue));
  picture("classic-foul");
  // It goes after a while, and the turn passes: a foul ends it.
  ASSERT_TRUE(both([&] { return !notice->shown(); }, 15));
  EXPECT_TRUE(both([&] { return session().myTurn(); }, 15));
  friendSeat.leave();
}

TEST_P(OnlineScreensTest, RematchAfterTheResultStartsANewMatchOnTheSameScreen) {
  // Short matches played fast: the clock ends each one while nobody shoots.
  Server own({"--match-seconds", "6", "--frames-per-tick", "4"});
  ASSERT_GT(own.port, 0);
  scenes::OnlinePlay::setServer(own.address());
  load(scene::kOnline);
  tap("OnlineCreate");
  ASSERT_TRUE(waitFor([&] { return session().status() == Status::Waiting; }, 10));
  // The friend: a seat of the test's own.
  online::OnlineSession friendSeat([&] { return online::openSocket("127.0.0.1", std::to_string(own.port), online::kMaxMessageBytes); });
  ASSERT_TRUE(friendSeat.join(session().code()));
  const auto both = [&](const std::function<bool()>& done, double seconds) {
    return waitFor([&] { friendSeat.update(); return done(); }, seconds);
  };
  ASSERT_TRUE(both([&] { return sceneName() == scene::kOnlineMatch && session().turn().is_object(); }, 10));
  ASSERT_TRUE(both([&] { return session().result().has_value() && friendSeat.result().has_value(); }, 30));
  runner.runFrame();
  ASSERT_TRUE(shown("GameStatusPlane"));
  ASSERT_TRUE(shown("OnlineRematch"));

  // The friend asks first: the window says so; this seat's REMATCH starts the new match.
  ASSERT_TRUE(friendSeat.rematch());
  ASSERT_TRUE(both([&] { return session().rematchAsked()[1]; }, 5));
  runner.runFrame();
  EXPECT_EQ(text("OnlineRematchLine"), texts().rematchAsked);
  picture("rematch-asked");
  tap("OnlineRematch");
  ASSERT_TRUE(both([&] { return !session().result().has_value() && session().turn().is_object(); }, 10));
  runSeconds(0.2);
  EXPECT_FALSE(shown("GameStatusPlane"));
  EXPECT_EQ(sceneName(), scene::kOnlineMatch);
  EXPECT_EQ(text("OnlineTurn"), texts().yourTurn);
  // The new match starts from the rack: every piece back in view where the new board says.
  GlobalGameManager& gm = component<GlobalGameManager>(tag::kGameController);
  const auto& pieces = session().board()["pieces"];
  for (size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_EQ(pieces[i][3], 1) << i;
    EXPECT_TRUE(gm.geetiyan[i]->activeSelf()) << i;
    EXPECT_NEAR(gm.geetiyan[i]->position().y, pieces[i][1].get<double>(), 1e-3) << i;
  }
  friendSeat.leave();
}

INSTANTIATE_TEST_SUITE_P(Languages, OnlineScreensTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) { return info.param == 0 ? "English" : "Arabic"; });

}  // namespace
