// The web and store addresses the game opens, in one place. Every one goes through the
// device's address rule (engine::Device::openUrl): only http, https and store addresses open.
#pragma once

namespace links {

inline constexpr const char* kMoreGames = "https://play.google.com/store/apps/developer?id=Carrom+Club";
inline constexpr const char* kMoreGames2 = "";  // a second more-games page; none for now
inline constexpr const char* kRateUsPrefix = "https://play.google.com/store/apps/details?id=";  // + package id
inline constexpr const char* kMakerPage = "https://carromclub.example.com";
inline constexpr const char* kPrivacyPolicy = "https://carromclub.example.com/privacy";

}  // namespace links

// Other games of the studio, one store page per icon of the menu's cross-promotion.
namespace links {

inline constexpr const char* kCrossPromoAndroid[] = {
    "https://play.google.com/store/apps/details?id=com.carromclub.ludo",
    "https://play.google.com/store/apps/details?id=com.carromclub.cup",
    "https://play.google.com/store/apps/details?id=com.carromclub.coins",
};
inline constexpr const char* kCrossPromoIos[] = {
    "https://apps.apple.com/app/id0000000001",
    "https://apps.apple.com/app/id0000000002",
    "https://apps.apple.com/app/id0000000003",
};

}  // namespace links
