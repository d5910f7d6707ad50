/*
 * Holds the front end's words as two constant tables, English and Arabic, and chooses between them
 * by the display language option. shownTexts reads that option on each call, and adPopupWords goes
 * through it to learn the language. numberText instead follows the table it is handed.
 * adPopupWords uses the English table's entries as search keys and answers with the same field of
 * the shown table, calling numberText for an amount. Tables are told apart by address, so callers
 * must pass the tables themselves and not copies.
 */
#include "frontend/texts.h"

#include "frontend/pub_r.h"

// Designated initialisers must follow the order of TextTable's fields, so a field moved in the
// struct has to move in both tables. The entries are views of string literals, which last as long
// as the program, so a view copied out of the table stays valid. Arrays are read by position:
// countries[0] is Pakistan and results[4] is the draw. The four entries starting with "ad" are
// also what adPopupWords matches against, so rewording one of them alone stops its popup from
// being translated.
const TextTable kEnglishTexts = {
    .onePlayer = "1 PLAYER",
    .twoPlayers = "2 PLAYERS",
    .tournament = "TOURNAMENT",
    .shop = "SHOP",
    .coins = "COINS",
    .help = "HELP",
    .exit = "EXIT",
    .wins = "WINS",
    .balance = "COINS",
    .play = "QUICK PLAY",
    .rate = "RATE",
    .moreGames = "MORE GAMES",
    .privacy = "PRIVACY",
    .soon = "SOON",
    .languageSwitch = "عربي",
    .exitQuestion = "Leave the game?",
    .yes = "YES",
    .no = "NO",
    .helpTitle = "HOW TO PLAY",
    .close = "CLOSE",
    .helpLines = {
        "Slide the round handle along your line to place the striker.",
        "Press SHOOT, then press on the striker and pull back.",
        "Pull away from your aim: the arrow shows the shot, the ring its strength.",
        "Let go to shoot; a short pull cancels.",
        "A white man scores 10, a black man 5, the queen 25.",
        "Pocket a piece and you play again.",
        "Cover the queen with another man, or she returns and costs 25.",
        "Each turn has a shot clock; the match clock ends the match.",
    },
    .chooseDifficulty = "CHOOSE DIFFICULTY",
    .easy = "EASY",
    .medium = "MEDIUM",
    .hard = "HARD",
    .loading = "LOADING...",
    .quickMatch = "QUICK MATCH",
    .versus = "PLAYER VS PLAYER",
    .tournamentTitle = "TOURNAMENT",
    .player1 = "PLAYER 1",
    .player2 = "PLAYER 2",
    .computer = "COMPUTER",
    .team = "TEAM",
    .formation = "FORMATION",
    .matchLength = "MATCH TIME",
    .power = "POWER",
    .turnTime = "TIME",
    .start = "START",
    .back = "BACK",
    .locked = "LOCKED",
    .countries = {"Pakistan", "India",   "Canada", "Barbados", "Germany",  "Japan",       "Maldives",
                  "Denmark",  "Argentina", "Sudan", "Greece",  "Ghana",    "Qatar",       "Guyana",
                  "Nigeria",  "Chile",   "Malaysia", "Jordan", "Sweden",   "Netherlands", "Algeria"},
    .formations = {"CLASSIC", "WIDE", "ARROW", "WALL", "DIAMOND"},
    .matchLengths = {"3 MIN", "5 MIN", "8 MIN"},
    .paused = "PAUSED",
    .resume = "RESUME",
    .restart = "RESTART",
    .menu = "MENU",
    .hintSlide = "Slide the handle along your line",
    .hintShoot = "Press SHOOT",
    .hintPull = "Press on the striker, pull back and let go",
    .title = "CARROM",
    .subtitle = "CLUB",
    // Adverts and popups.
    .consentTitle = "YOUR PRIVACY",
    .consentLine1 = "This free game shows adverts.",
    .consentLine2 = "May they be chosen for you (personalised)?",
    .consentAccept = "YES, PERSONALISE",
    .consentReject = "NO, THANKS",
    .privacyPolicy = "PRIVACY POLICY",
    .ok = "OK",
    .rateTitle = "ENJOYING CARROM? RATE US",
    .rateLater = "LATER",
    .morePromo = "MORE GAMES",
    // Tournament screen. The start button's captions are the bracket's own words, letter for letter.
    .quarterFinals = "QUARTER-FINALS",
    .semiFinals = "SEMI-FINALS",
    .final = "FINAL",
    .champion = "CHAMPION",
    .prize = "PRIZE",  // followed by the prize, TournamentManager::kPrize
    .captionStart = "Start",
    .captionContinue = "Continue",
    .captionExit = "Exit",
    .captionFinish = "Finish",
    .captionOhNo = "Oh No!!",
    .leaveTournament = "EXIT",
    .stageQuarterFinal = "Your quarter-final is next",
    .stageSemiFinal = "You are through to the semi-final",
    .stageFinal = "You are through to the final",
    .stageWon = "You are the champion!",
    .stageOut = "You are out of the tournament",
    // Shop.
    .shopTitle = "SHOP",
    .shopFormations = "FORMATIONS",
    .shopTeams = "TEAMS",
    .teamShopTitle = "TEAM SHOP",
    .formationShopTitle = "FORMATION SHOP",
    .owned = "OWNED",
    .notEnoughCoins = "NOT ENOUGH COINS",
    .coinStoreTitle = "COIN STORE",
    .coinStoreLine = "Watch a short video and get coins",
    .watchVideo = "WATCH VIDEO",
    .freeCoinsTitle = "FREE COINS",
    .freeCoinsQuestion = "Watch a video for free coins?",
    .watch = "WATCH",
    .coinsAdded = "COINS ADDED",
    .noVideo = "No video right now, try again later",
    .freeCoins = "FREE COINS",
    // Opponent levels.
    .levelCaption = "LEVEL",
    // The match screen.
    .you = "YOU",
    .shoot = "SHOOT",
    .pause = "PAUSE",
    .pocketed = "POCKETED!",
    .continueTournament = "CONTINUE",
    .scoreCaption = "SCORE: ",
    .results = {"YOU WIN!", "YOU LOSE", "PLAYER 1 WINS!", "PLAYER 2 WINS!", "DRAW"},
    .adRewardTitle = "Congratulations",
    .adRewardLine = "cash has been added",
    .adMissingTitle = "oops",
    .adMissingLine = "ad not available, please try again later.",
};

// Each list keeps the order of its English twin, because one index has to mean the same thing in
// either table: countries[5] is Japan in both. Numbers inside these texts are already written in
// Arabic-Indic digits, such as ٢٥, and numberText gives computed numbers the same look.
// languageSwitch holds the other language's name in its own script, so it reads English here and
// Arabic in the English table.
const TextTable kArabicTexts = {
    .onePlayer = "لاعب واحد",
    .twoPlayers = "لاعبان",
    .tournament = "البطولة",
    .shop = "المتجر",
    .coins = "العملات",
    .help = "مساعدة",
    .exit = "خروج",
    .wins = "الانتصارات",
    .balance = "العملات",
    .play = "لعب سريع",
    .rate = "قيّم",
    .moreGames = "ألعاب أخرى",
    .privacy = "الخصوصية",
    .soon = "قريباً",
    .languageSwitch = "English",
    .exitQuestion = "هل تريد مغادرة اللعبة؟",
    .yes = "نعم",
    .no = "لا",
    .helpTitle = "طريقة اللعب",
    .close = "إغلاق",
    .helpLines = {
        "حرّك المقبض الدائري على خطك لتضع الضارب.",
        "اضغط اضرب، ثم اضغط على الضارب واسحب إلى الخلف.",
        "اسحب عكس هدفك: السهم يبيّن الضربة والحلقة قوتها.",
        "اترك لتضرب؛ السحب القصير يلغي الضربة.",
        "القطعة البيضاء ١٠ نقاط، السوداء ٥، والملكة ٢٥.",
        "إذا أدخلت قطعة تلعب مرة أخرى.",
        "غطِّ الملكة بقطعة بعدها، وإلا عادت وخسرت ٢٥ نقطة.",
        "لكل دور وقت محدد، ووقت المباراة ينهيها.",
    },
    .chooseDifficulty = "اختر الصعوبة",
    .easy = "سهل",
    .medium = "متوسط",
    .hard = "صعب",
    .loading = "جارٍ التحميل...",
    .quickMatch = "مباراة سريعة",
    .versus = "لاعب ضد لاعب",
    .tournamentTitle = "البطولة",
    .player1 = "اللاعب ١",
    .player2 = "اللاعب ٢",
    .computer = "الكمبيوتر",
    .team = "الفريق",
    .formation = "التشكيلة",
    .matchLength = "وقت المباراة",
    .power = "القوة",
    .turnTime = "الوقت",
    .start = "ابدأ",
    .back = "رجوع",
    .locked = "مقفل",
    .countries = {"باكستان", "الهند",    "كندا",    "باربادوس", "ألمانيا", "اليابان", "المالديف",
                  "الدنمارك", "الأرجنتين", "السودان", "اليونان",  "غانا",    "قطر",     "غيانا",
                  "نيجيريا", "تشيلي",    "ماليزيا", "الأردن",   "السويد",  "هولندا",  "الجزائر"},
    .formations = {"كلاسيكي", "عريض", "سهم", "جدار", "ماسة"},
    .matchLengths = {"٣ دقائق", "٥ دقائق", "٨ دقائق"},
    .paused = "إيقاف مؤقت",
    .resume = "متابعة",
    .restart = "إعادة",
    .menu = "القائمة",
    .hintSlide = "حرّك المقبض على خطك",
    .hintShoot = "اضغط اضرب",
    .hintPull = "اضغط على الضارب واسحب ثم اترك",
    .title = "كيرم",
    .subtitle = "نادي",
    // Adverts and popups.
    .consentTitle = "خصوصيتك",
    .consentLine1 = "هذه اللعبة المجانية تعرض إعلانات.",
    .consentLine2 = "هل نختارها بما يناسبك (مخصصة)؟",
    .consentAccept = "نعم، خصّصها",
    .consentReject = "لا، شكرًا",
    .privacyPolicy = "سياسة الخصوصية",
    .ok = "حسنًا",
    .rateTitle = "هل تستمتع بكيرم؟ قيّمنا",
    .rateLater = "لاحقًا",
    .morePromo = "ألعاب أخرى",
    // Tournament screen.
    .quarterFinals = "ربع النهائي",
    .semiFinals = "نصف النهائي",
    .final = "النهائي",
    .champion = "البطل",
    .prize = "الجائزة",
    .captionStart = "ابدأ",
    .captionContinue = "تابع",
    .captionExit = "خروج",
    .captionFinish = "إنهاء",
    .captionOhNo = "يا للأسف!!",
    .leaveTournament = "خروج",
    .stageQuarterFinal = "مباراتك القادمة في ربع النهائي",
    .stageSemiFinal = "تأهلت إلى نصف النهائي",
    .stageFinal = "تأهلت إلى النهائي",
    .stageWon = "أنت البطل!",
    .stageOut = "خرجت من البطولة",
    // Shop.
    .shopTitle = "المتجر",
    .shopFormations = "التشكيلات",
    .shopTeams = "الفرق",
    .teamShopTitle = "متجر الفرق",
    .formationShopTitle = "متجر التشكيلات",
    .owned = "مملوك",
    .notEnoughCoins = "العملات لا تكفي",
    .coinStoreTitle = "متجر العملات",
    .coinStoreLine = "شاهد فيديو قصيرًا واحصل على عملات",
    .watchVideo = "شاهد الفيديو",
    .freeCoinsTitle = "عملات مجانية",
    .freeCoinsQuestion = "هل تشاهد فيديو مقابل عملات مجانية؟",
    .watch = "شاهد",
    .coinsAdded = "أضيفت العملات",
    .noVideo = "لا يوجد فيديو الآن، حاول لاحقًا",
    .freeCoins = "عملات مجانية",
    // Opponent levels.
    .levelCaption = "المستوى",
    // The match screen.
    .you = "أنت",
    .shoot = "اضرب",
    .pause = "إيقاف",
    .pocketed = "أحسنت",
    .continueTournament = "متابعة",
    .scoreCaption = "النتيجة: ",
    .results = {"فزت!", "خسرت", "فاز اللاعب ١!", "فاز اللاعب ٢!", "تعادل"},
    .adRewardTitle = "تهانينا",
    .adRewardLine = "عملة أضيفت إلى رصيدك",
    .adMissingTitle = "عذرًا",
    .adMissingLine = "لا يوجد إعلان الآن، حاول مرة أخرى لاحقًا.",
};

// The option is read afresh on each call, so a language change shows from the next call on. A
// reference kept from before the change still points at the old table.
const TextTable& shownTexts() { return pubR::language_option != 0 ? kArabicTexts : kEnglishTexts; }

// Converts the decimal text digit by digit, so 105 becomes ١٠٥, stored as the bytes D9 A1 D9 A0 D9
// A5. The result then has two bytes per digit, so its size() is not its number of characters.
std::string numberText(const TextTable& table, long long value) {
  const std::string western = std::to_string(value);
  // The test is for the identity of the table, not its contents: a copy of the Arabic table would
  // get Western digits.
  if (&table != &kArabicTexts) return western;
  // U+0660 ARABIC-INDIC DIGIT ZERO is D9 A0 in UTF-8; the nine after it follow in order.
  std::string arabic;
  for (char c : western) {
    // Anything that is not a digit passes through unchanged. For a long long that can be just a
    // leading minus sign, so -25 becomes a minus followed by ٢٥.
    if (c >= '0' && c <= '9') {
      arabic += static_cast<char>(0xD9);
      // The largest digit gives A0 + 9 = A9, still within the range of UTF-8 continuation bytes,
      // so the lead byte D9 serves all ten digits.
      arabic += static_cast<char>(0xA0 + (c - '0'));
    } else {
      arabic += c;
    }
  }
  return arabic;
}

// Tries the fixed phrases as whole strings first, then the reward line, which varies by its
// amount. The match is exact, including case and punctuation, so "Oops" is not recognised as
// "oops".
std::string adPopupWords(const std::string& english) {
  const TextTable& en = kEnglishTexts;
  const TextTable& shown = shownTexts();
  // With English shown there is nothing to translate, so the words return before any comparison.
  if (&shown == &en) return english;
  if (english == en.adRewardTitle) return std::string(shown.adRewardTitle);
  if (english == en.adMissingTitle) return std::string(shown.adMissingTitle);
  if (english == en.adMissingLine) return std::string(shown.adMissingLine);
  // "<amount> cash has been added"
  const std::string tail = " " + std::string(en.adRewardLine);
  // The tail starts with a space and is 20 characters long. The strict size test guarantees at
  // least one character in front of it; without that, an empty amount would pass the digit check
  // below and std::stoll would throw.
  if (english.size() > tail.size() && english.ends_with(tail)) {
    // For "50 cash has been added", 22 characters less the tail's 20 leaves "50", which comes back
    // as ٥٠ followed by the Arabic reward line.
    const std::string amount = english.substr(0, english.size() - tail.size());
    // Nine digits reach at most 999999999, which fits a long long, so std::stoll cannot overflow
    // and throw here. An amount with a sign, a comma or a tenth digit fails the test and the
    // English text is returned. Leading zeros are lost in the conversion: "007" becomes ٧.
    if (amount.size() <= 9 && amount.find_first_not_of("0123456789") == std::string::npos)
      return numberText(shown, std::stoll(amount)) + " " + std::string(shown.adRewardLine);
  }
  // Unrecognised words come back in English rather than as an empty string, so the popup still has
  // something to say.
  return english;
}
