// The wire protocol's checks: what passes, what is refused and why, as tables of messages.
#include "online/protocol.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using online::check;
using online::From;
using online::Kind;

// One row of a table: a message and the verdict the check must give it. error is compared whole,
// so rewording a refusal in the protocol means rewording the rows that expect it, and it must
// point at a string, empty for a pass, because a std::string is built from it.
struct Case {
  const char* text;
  // The side the message is taken to come from, which is part of the verdict: the same shoot
  // message passes from the client and is an unknown kind from the server.
  From from;
  const char* error;  // empty: the message passes
};

// Runs each row through the check on its own. The expectations are EXPECT rather than ASSERT, so a
// failing row does not hide the rows after it, and each failure prints the message text to tell
// the rows apart.
void expectAll(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const online::Checked got = check(c.text, c.from);
    if (std::string(c.error).empty())
      EXPECT_TRUE(got) << c.text << " was refused: " << got.error;
    else
      EXPECT_EQ(got.error, c.error) << c.text;
  }
}

// Fields sit on the edges of their ranges here: team 20 and strength 1 pass, while the refusal
// table has 21 and 1.0001 just beyond them. A bare create and a join without a token pass too, so
// those fields are optional, and a direction written as the whole number 90 counts as a number.
TEST(Protocol, EveryClientKindPassesInItsShape) {
  expectAll({
      {R"({"v":1,"kind":"create"})", From::Client, ""},
      {R"({"v":1,"kind":"create","team":20,"opponentTeam":0,"formation":4,"length":2})", From::Client, ""},
      {R"({"v":1,"kind":"create","rules":1,"quickTurns":true})", From::Client, ""},
      {R"({"v":1,"kind":"join","code":"ABCD2345"})", From::Client, ""},
      {R"({"v":1,"kind":"join","code":"ABCD2345","token":"0123456789abcdef0123456789abcdef"})", From::Client, ""},
      {R"({"v":1,"kind":"handle","x":-4.5})", From::Client, ""},
      {R"({"v":1,"kind":"shoot"})", From::Client, ""},
      {R"({"v":1,"kind":"shot","direction":90,"strength":1})", From::Client, ""},
      {R"({"v":1,"kind":"shot","direction":-360,"strength":0})", From::Client, ""},
      {R"({"v":1,"kind":"pause","on":true})", From::Client, ""},
      {R"({"v":1,"kind":"leave"})", From::Client, ""},
      {R"({"v":1,"kind":"rematch"})", From::Client, ""},
  });
}

// The rows also fix which refusal wins. A message with no v is an unsupported version even though
// its kind is good, and v must be the integer 1: the string "1" and the fraction 1.0 are both
// refused. A kind of the wrong type reads the same as no kind at all, and names are
// case-sensitive.
TEST(Protocol, RefusesWhatIsNotAMessageOfThisVersion) {
  expectAll({
      {"", From::Client, "not JSON"},
      {"{", From::Client, "not JSON"},
      {"[1,2]", From::Client, "not an object"},
      {"\"shoot\"", From::Client, "not an object"},
      {R"({"kind":"shoot"})", From::Client, "unsupported version"},
      {R"({"v":2,"kind":"shoot"})", From::Client, "unsupported version"},
      {R"({"v":"1","kind":"shoot"})", From::Client, "unsupported version"},
      {R"({"v":1.0,"kind":"shoot"})", From::Client, "unsupported version"},
      {R"({"v":1})", From::Client, "no kind"},
      {R"({"v":1,"kind":7})", From::Client, "no kind"},
      {R"({"v":1,"kind":"teleport"})", From::Client, "unknown kind"},
      {R"({"v":1,"kind":"SHOOT"})", From::Client, "unknown kind"},
      // A client may not send what only the server sends, nor the other way round.
      {R"({"v":1,"kind":"result","score":[1,2],"winner":1,"endedBy":"clock","line":"x"})", From::Client,
       "unknown kind"},
      {R"({"v":1,"kind":"shoot"})", From::Server, "unknown kind"},
  });
}

// Type is told apart from range: length 1.5 is not a whole number, while team 18446744073709551615
// (2^64 - 1) is one and fails on its range. 1e400 overflows a double, so it is refused while
// parsing, before any field is looked at. In the raw string, the \n inside a code is a JSON escape
// that becomes a real line break only once parsed.
TEST(Protocol, RefusesFieldsOfTheWrongTypeRangeOrName) {
  expectAll({
      {R"({"v":1,"kind":"shoot","x":1})", From::Client, "unknown field"},
      {R"({"v":1,"kind":"shot","direction":90})", From::Client, "strength is missing"},
      {R"({"v":1,"kind":"shot","direction":90,"strength":1.0001})", From::Client, "strength is out of range"},
      {R"({"v":1,"kind":"shot","direction":90,"strength":-0.1})", From::Client, "strength is out of range"},
      {R"({"v":1,"kind":"shot","direction":"90","strength":1})", From::Client, "direction must be a number"},
      {R"({"v":1,"kind":"shot","direction":1e400,"strength":1})", From::Client, "not JSON"},
      {R"({"v":1,"kind":"shot","direction":361,"strength":1})", From::Client, "direction is out of range"},
      {R"({"v":1,"kind":"handle","x":null})", From::Client, "x must be a number"},
      {R"({"v":1,"kind":"pause","on":1})", From::Client, "on must be true or false"},
      {R"({"v":1,"kind":"create","team":21})", From::Client, "team is out of range"},
      {R"({"v":1,"kind":"create","length":1.5})", From::Client, "length must be a whole number"},
      {R"({"v":1,"kind":"create","team":-1})", From::Client, "team is out of range"},
      {R"({"v":1,"kind":"create","rules":2})", From::Client, "rules is out of range"},
      {R"({"v":1,"kind":"create","quickTurns":1})", From::Client, "quickTurns must be true or false"},
      {R"({"v":1,"kind":"create","team":18446744073709551615})", From::Client, "team is out of range"},
      {R"({"v":1,"kind":"join"})", From::Client, "code is missing"},
      {R"({"v":1,"kind":"join","code":""})", From::Client, "code has the wrong length"},
      {R"({"v":1,"kind":"join","code":"ABCDEFGHJKLMNPQRS"})", From::Client, "code has the wrong length"},
      {R"({"v":1,"kind":"join","code":"AB\nCD"})", From::Client, "code has characters it may not have"},
      {R"({"v":1,"kind":"join","code":"ABCD2345","token":"0123456789ABCDEF0123456789ABCDEF"})", From::Client,
       "token has characters it may not have"},
      {R"({"v":1,"kind":"join","code":"ABCD2345","token":"abc"})", From::Client, "token has the wrong length"},
  });
}

// The field name code follows different rules by kind: a room's code may not be in lower case, yet
// an error's code is the lower-case, dashed not-your-turn. Each row of pieces needs exactly four
// numbers, as the striker does.
TEST(Protocol, ServerMessagesAreCheckedByTheClientToo) {
  expectAll({
      {R"({"v":1,"kind":"board","frame":3,"settled":true,"pieces":[[0,0,0,1]],"striker":[0,-5,0,1]})",
       From::Server, ""},
      {R"({"v":1,"kind":"board","frame":3,"settled":true,"pieces":[[0,0,0]],"striker":[0,-5,0,1]})",
       From::Server, "pieces rows must be 4 numbers"},
      {R"({"v":1,"kind":"board","frame":3,"settled":true,"pieces":[],"striker":[0,"a",0,1]})", From::Server,
       "striker must be 4 numbers"},
      {R"({"v":1,"kind":"room","code":"ABCD2345","seat":1,"token":"0123456789abcdef0123456789abcdef"})",
       From::Server, ""},
      {R"({"v":1,"kind":"room","code":"abcd2345","seat":1,"token":"0123456789abcdef0123456789abcdef"})",
       From::Server, "code has characters it may not have"},
      {R"({"v":1,"kind":"turn","seat":3,"shot":0,"score":[0,0]})", From::Server, "seat is out of range"},
      {R"({"v":1,"kind":"result","score":[10,20],"winner":2,"endedBy":"clock","line":"result: 10-20"})",
       From::Server, ""},
      {R"({"v":1,"kind":"error","code":"not-your-turn"})", From::Server, ""},
  });
}

TEST(Protocol, RefusesAMessageOverTheSizeLimitWhateverItHolds) {
  // Padding with spaces keeps the JSON valid, so the size alone must refuse it.
  std::string text = R"({"v":1,"kind":"shoot"})";
  // The message is 22 bytes, so the limit less 22 spaces, put in after the opening brace, makes it
  // exactly the limit long.
  text.insert(1, online::kMaxMessageBytes - text.size(), ' ');
  // The limit is inclusive: a message of exactly that many bytes still passes.
  EXPECT_TRUE(check(text, From::Client)) << check(text, From::Client).error;
  text.insert(1, " ");
  EXPECT_EQ(check(text, From::Client).error, "message too long");
  // Deep nesting within the limit is refused without running out of stack.
  std::string deep = R"({"v":1,"kind":"create","team":)" + std::string(1900, '[') + std::string(1900, ']') + "}";
  // The text is 3831 bytes: 30 before the brackets, 3800 of brackets and the closing brace. Only
  // the refusal is checked, not its reason, so this tests nesting only while the size limit is at
  // least that large.
  EXPECT_FALSE(check(deep, From::Client));
}

// The fields are given with strength first but encoded with direction first, because the JSON
// object keeps its keys in alphabetical order. The text is compared whole, so it also holds that
// make adds kind and v, and that 45.0 keeps its decimal point.
TEST(Protocol, WhatMakeBuildsPassesTheCheckAndEncodesTheSameEveryTime) {
  const nlohmann::json shot = online::make(Kind::Shot, {{"strength", 0.5}, {"direction", 45.0}});
  const std::string text = online::encode(shot);
  EXPECT_EQ(text, R"({"direction":45.0,"kind":"shot","strength":0.5,"v":1})");
  const online::Checked got = check(text, From::Client);
  // ASSERT, because the next line dereferences the message, which a refused text may not have.
  ASSERT_TRUE(got) << got.error;
  EXPECT_EQ(got.message->kind, Kind::Shot);
  // The kinds are listed by hand in these two loops, so a new kind is tested only once it is added
  // to the list for its sender.
  for (const Kind k : {Kind::Create, Kind::Join, Kind::Handle, Kind::Shoot, Kind::Shot, Kind::Pause, Kind::Leave,
                       Kind::Rematch})
    EXPECT_EQ(online::sender(k), From::Client) << online::kindName(k);
  for (const Kind k : {Kind::Room, Kind::Joined, Kind::Board, Kind::Event, Kind::Turn, Kind::Result, Kind::Error}) {
    EXPECT_EQ(online::sender(k), From::Server) << online::kindName(k);
    // The name must lead back to the same kind, which would fail if two kinds shared a name or one
    // were left out of the lookup.
    EXPECT_EQ(online::kindFromName(online::kindName(k)), k);
  }
}

}  // namespace
