// The tags scene objects are found by, letter for letter.
#pragma once

namespace tag {

inline constexpr const char* kGameController = "GameController";  // carries GlobalGameManager
inline constexpr const char* kOpponentAI = "opponentAI";
inline constexpr const char* kBall = "ball";                      // a carrom man or the queen in play
inline constexpr const char* kPocketedBall = "abc";               // a pocketed man, out of every search
inline constexpr const char* kPlayer = "Player";                  // the striker on side 1's turns
inline constexpr const char* kPlayer2 = "Player_2";               // player 2's objects (two players)
inline constexpr const char* kOpponent = "Opponent";              // the computer's objects (one player)
inline constexpr const char* kPlayerBasketCenter = "PlayerBasketCenter";
inline constexpr const char* kMouseHelperBegin = "mouseHelperBegin";
inline constexpr const char* kMouseHelperEnd = "mouseHelperEnd";
inline constexpr const char* kHelperArrow = "helperArrow";
inline constexpr const char* kShootCircle = "shootCircle";
inline constexpr const char* kPlayerGoalTrigger = "playerGoalTrigger";      // a pocket: its piece scores
inline constexpr const char* kOpponentGoalTrigger = "opponentGoalTrigger";  // a pocket whose pieces score nothing
inline constexpr const char* kGatePost = "gatePost";

// The engine's development scene "Dev-Bounce".
inline constexpr const char* kDevRail = "rail";
inline constexpr const char* kDevDisc = "disc";

}  // namespace tag
