// Every scene the game loads by name, letter for letter. A scene hands data to the next only
// through the saved profile.
#pragma once

namespace scene {

inline constexpr const char* kSplash = "Splash";
// The first scene: the ad manager and the advertising consent question.
inline constexpr const char* kConsent = "Consent";
// Development screen of the adverts, reached with --scene.
inline constexpr const char* kAdsTesting = "AdsTesting";
inline constexpr const char* kMenu = "Menu-c#";
inline constexpr const char* kDifficulty = "Difficulty";
inline constexpr const char* kConfig = "Config-c#";
inline constexpr const char* kGame = "Game-c#";
inline constexpr const char* kTournament = "Tournament-c#";
inline constexpr const char* kShop = "Shop-c#";
inline constexpr const char* kShopTeam = "ShopTeam-c#";
inline constexpr const char* kShopFormation = "ShopFormation-c#";
inline constexpr const char* kBuyCoinPack = "BuyCoinPack-c#";
// Online play with a friend: CREATE / JOIN, then the match the server plays.
inline constexpr const char* kOnline = "Online";
inline constexpr const char* kOnlineMatch = "Online-Game";

}  // namespace scene
