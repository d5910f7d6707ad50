// The text tables' helpers: numbers in each table's digits, and the ad manager's popup words in
// the display language.
#include <gtest/gtest.h>

#include <string>

#include "frontend/pub_r.h"
#include "frontend/texts.h"

namespace {

TEST(TextsTest, NumbersAreWrittenInTheDigitsOfTheTable) {
  struct Case {
    const TextTable* table;
    long long value;
    std::string text;
  };
  const Case cases[] = {
      {&kEnglishTexts, 5000, "5000"},     {&kArabicTexts, 5000, "٥٠٠٠"}, {&kArabicTexts, 0, "٠"},
      {&kArabicTexts, 1234567890, "١٢٣٤٥٦٧٨٩٠"}, {&kArabicTexts, -25, "-٢٥"}, {&kEnglishTexts, -25, "-25"},
  };
  for (const Case& c : cases) EXPECT_EQ(numberText(*c.table, c.value), c.text) << c.value;
}

TEST(TextsTest, TheAdPopupsWordsAreShownInTheDisplayLanguage) {
  const TextTable& ar = kArabicTexts;
  struct Case {
    std::string english;  // as the ad manager shows it
    std::string arabic;
  };
  const Case cases[] = {
      {"Congratulations", std::string(ar.adRewardTitle)},
      {"250 cash has been added", "٢٥٠ " + std::string(ar.adRewardLine)},
      {"oops", std::string(ar.adMissingTitle)},
      {"ad not available, please try again later.", std::string(ar.adMissingLine)},
      // Words it does not know, and amounts that are not one, are left as they are.
      {"cash has been added", "cash has been added"},
      {"lots cash has been added", "lots cash has been added"},
      {"", ""},
  };
  for (const Case& c : cases) {
    pubR::language_option = 0;
    EXPECT_EQ(adPopupWords(c.english), c.english);
    pubR::language_option = 1;
    EXPECT_EQ(adPopupWords(c.english), c.arabic) << c.english;
  }
  pubR::language_option = 0;
}

}  // namespace
