#include "scenes/team_flags.h"

namespace scenes {

using engine::Color;
using engine::FlagDesign;
using engine::FlagEmblem;
using engine::StripeDirection;

// One design per team index.

engine::FlagDesign teamFlagDesign(int team) {
  const Color red = Color::rgb(206, 32, 41), white = Color::rgb(255, 255, 255), green = Color::rgb(0, 122, 61),
              blue = Color::rgb(0, 56, 147), yellow = Color::rgb(252, 209, 22), black = Color::rgb(20, 20, 20),
              sky = Color::rgb(117, 170, 219), orange = Color::rgb(255, 136, 62), navy = Color::rgb(0, 36, 84),
              maroon = Color::rgb(134, 38, 51), teal = Color::rgb(0, 133, 133), purple = Color::rgb(100, 40, 140);
  FlagDesign d;
  switch (team) {
    case 0: d.stripes = {green, white, green}; d.direction = StripeDirection::Vertical;
            d.emblem = FlagEmblem::CrescentAndStar; d.emblemColor = green; d.emblemSecondColor = green; break;
    case 1: d.stripes = {orange, white, green}; d.emblem = FlagEmblem::Circle; d.emblemColor = navy;
            d.emblemSize = 0.26f; break;
    case 2: d.stripes = {red, white, red}; d.stripeWeights = {1, 2, 1}; d.emblem = FlagEmblem::Star;
            d.emblemColor = red; break;
    case 3: d.stripes = {blue, yellow, blue}; d.direction = StripeDirection::Vertical; break;
    case 4: d.stripes = {black, red, yellow}; break;
    case 5: d.stripes = {white}; d.emblem = FlagEmblem::Circle; d.emblemColor = red; d.emblemSize = 0.55f; break;
    case 6: d.stripes = {green}; d.emblem = FlagEmblem::Crescent; d.emblemColor = white; d.emblemCenter = {0.45f, 0.5f}; break;
    case 7: d.stripes = {red}; d.emblem = FlagEmblem::NordicCross; d.emblemColor = white;
            d.emblemCenter = {0.36f, 0.5f}; d.emblemSize = 0.5f; break;
    case 8: d.stripes = {sky, white, sky}; d.emblem = FlagEmblem::Star; d.emblemColor = yellow; d.emblemSize = 0.3f; break;
    case 9: d.stripes = {red, white, black}; d.hoistColor = green; break;
    case 10: d.stripes = {blue}; d.emblem = FlagEmblem::Cross; d.emblemColor = white; d.emblemSize = 0.7f; break;
    case 11: d.stripes = {green, yellow, red}; d.direction = StripeDirection::Vertical; d.emblem = FlagEmblem::Star;
             d.emblemColor = black; d.emblemSize = 0.3f; break;
    case 12: d.stripes = {maroon, white}; d.stripeWeights = {2, 1}; d.emblem = FlagEmblem::Diamond;
             d.emblemColor = yellow; d.emblemCenter = {0.5f, 0.33f}; d.emblemSize = 0.3f; break;
    case 13: d.stripes = {yellow, blue}; d.hoistColor = red; d.hoistDepth = 0.45f; break;
    case 14: d.stripes = {teal, white, teal}; d.direction = StripeDirection::Vertical; d.emblem = FlagEmblem::Diamond;
             d.emblemColor = teal; d.emblemSize = 0.35f; break;
    case 15: d.stripes = {white, red}; d.emblem = FlagEmblem::Star; d.emblemColor = blue; d.emblemCenter = {0.25f, 0.25f};
             d.emblemSize = 0.35f; break;
    case 16: d.stripes = {purple, yellow, purple}; d.stripeWeights = {1, 1, 1}; d.emblem = FlagEmblem::Circle;
             d.emblemColor = white; d.emblemSize = 0.3f; break;
    case 17: d.stripes = {black, white, green}; d.hoistColor = red; d.emblem = FlagEmblem::Star; d.emblemColor = white;
             d.emblemCenter = {0.14f, 0.5f}; d.emblemSize = 0.22f; break;
    case 18: d.stripes = {yellow}; d.emblem = FlagEmblem::NordicCross; d.emblemColor = blue;
             d.emblemCenter = {0.36f, 0.5f}; d.emblemSize = 0.5f; break;
    case 19: d.stripes = {navy, orange, navy}; d.stripeWeights = {1, 1, 1}; d.emblem = FlagEmblem::Cross;
             d.emblemColor = white; d.emblemSize = 0.45f; break;
    default: d.stripes = {red, green}; d.direction = StripeDirection::Vertical; d.emblem = FlagEmblem::CrescentAndStar;
             d.emblemColor = white; d.emblemSecondColor = yellow; d.emblemSize = 0.5f; break;
  }
  return d;
}

std::string teamFlagName(int team) { return "flag/" + std::to_string(team); }

engine::Image paintTeamFlag(int team) { return engine::makeFlag(kFlagWidthPx, kFlagHeightPx, teamFlagDesign(team)); }

engine::Image paintNeutralFlag() {
  FlagDesign d;
  d.stripes = {Color::rgb(150, 150, 156)};
  d.emblem = FlagEmblem::Circle;
  d.emblemColor = Color::rgb(214, 214, 220);
  return engine::makeFlag(kFlagWidthPx, kFlagHeightPx, d);
}


}  // namespace scenes
