/*
 * Paints the menu pictures in code and hands out their texture ids. The first call of menuArt runs
 * paintAll, which lists one job per picture, each with a library name, a painter function and the
 * field that receives the id, and passes the list on for painting on demand. The small paint
 * functions build an image layer by layer, later shapes covering earlier ones, so the order of
 * their calls matters.
 */
#include "scenes/menu_art.h"

#include <functional>
#include <string>
#include <vector>

#include "engine/render/painter.h"
#include "scenes/team_flags.h"

namespace scenes {

namespace {

using engine::Color;
using engine::Image;
using engine::TextureId;
using engine::Vec2;

// The rings start at radius 40 and grow by 46 up to 730, past the picture's sides, so the outer
// ones show only as arcs. Rings and stars have a very low alpha and stay faint behind the menu's
// text.
Image paintBackdrop() {
  const int w = 640, h = 360;
  Image img = engine::makeGradient(w, h, Color::rgb(70, 30, 18), Color::rgb(18, 8, 6), engine::GradientAxis::TopToBottom);
  // Rings from the lower middle, as a carrom board's centre circles seen from far away.
  for (float r = 40; r < 760; r += 46)
    engine::strokeRing(img, {w * 0.5f, h * 0.62f}, r, 10, Color::rgb(255, 190, 110, 18));
  // The steps 131 and 71, wrapped at the width and height, scatter the stars without a random
  // source, so the picture is the same on every run. Star 5 lands at x 655 - 640 = 15, y 355.
  for (int k = 0; k < 18; ++k)
    engine::fillStar(img, {static_cast<float>((k * 131) % w), static_cast<float>((k * 71) % h)}, 5, 0.45f, 8, 0,
                     Color::rgb(255, 220, 150, 30));
  return img;
}

Image paintButton(Color top, Color bottom, Color border) {
  return engine::makeRoundedPanel(256, 96, 40, top, bottom, border, 5);
}

Image paintArrow(bool right) {
  Image img = engine::makeDisc(96, Color::rgb(250, 200, 70), Color::rgb(150, 80, 10), 0.6f, 0);
  const float s = right ? 1.0f : -1.0f;
  // Mirrored about the disc's centre at x 48: the right arrow has its tip at 70 and its base at
  // 34, the left one its tip at 26 and its base at 62.
  const Vec2 tri[] = {{48 + s * 22, 48}, {48 - s * 14, 24}, {48 - s * 14, 72}};
  engine::fillPolygon(img, tri, Color::rgb(90, 40, 8));
  return img;
}

Image paintLogo() {
  const int size = 256;
  Image img = engine::makeBlankImage(size, size);
  engine::fillRoundedRect(img, {8, 8, 240, 240}, 26, Color::rgb(100, 48, 24));
  engine::fillRoundedRect(img, {30, 30, 196, 196}, 6, Color::rgb(240, 214, 166));
  for (float x : {44.0f, 212.0f})
    for (float y : {44.0f, 212.0f}) engine::fillCircle(img, {x, y}, 11, Color::rgb(20, 14, 12));
  engine::strokeRing(img, {128, 128}, 46, 3, Color::rgb(40, 24, 14));
  engine::fillStar(img, {128, 128}, 40, 0.42f, 8, 0, Color::rgb(178, 28, 32, 200));
  // A few men round the queen and the striker below.
  const Vec2 men[] = {{128, 100}, {152, 114}, {152, 142}, {128, 156}, {104, 142}, {104, 114}};
  // Even places are light and odd ones dark, so the colours alternate round the queen. The men
  // stand about 28 pixels from the centre and from each other, which leaves a gap between discs of
  // radius 11.
  for (int k = 0; k < 6; ++k)
    engine::fillCircle(img, men[k], 11, k % 2 == 0 ? Color::rgb(250, 240, 215) : Color::rgb(50, 38, 34));
  engine::fillCircle(img, {128, 128}, 11, Color::rgb(214, 30, 52));
  engine::fillCircle(img, {128, 200}, 14, Color::rgb(230, 228, 215));
  engine::strokeRing(img, {128, 200}, 14, 3, Color::rgb(30, 60, 140));
  return img;
}

Image paintCoin() {
  Image img = engine::makeDisc(64, Color::rgb(255, 210, 70), Color::rgb(180, 120, 20), 0.8f, 1);
  engine::fillStar(img, {32, 32}, 12, 0.45f, 5, 0, Color::rgb(200, 130, 20));
  return img;
}

Image paintTrophy() {
  Image img = engine::makeBlankImage(64, 64);
  const Color gold = Color::rgb(255, 210, 80);
  engine::fillRoundedRect(img, {16, 6, 32, 28}, 12, gold);
  // The handles are rings centred just outside the cup's sides at x 16 and 48; their inner halves
  // run into the cup in the same gold.
  engine::strokeRing(img, {15, 18}, 9, 4, gold);
  engine::strokeRing(img, {49, 18}, 9, 4, gold);
  engine::fillRoundedRect(img, {28, 32, 8, 14}, 2, engine::shadeColor(gold, 0.8f));
  engine::fillRoundedRect(img, {18, 46, 28, 10}, 3, engine::shadeColor(gold, 0.7f));
  return img;
}

// A five-pointed star with a darker rim, point up.
Image paintStar(Color fill, Color rim) {
  Image img = engine::makeBlankImage(128, 128);
  // The rim is the larger star painted first; the fill, 10 smaller in radius, leaves it showing
  // round the edge. The centre lies 4 below the middle because the upper point reaches 62 up, to y
  // 6, but the lower points only about 50 down, to y 118.
  engine::fillStar(img, {64, 68}, 62, 0.45f, 5, 0, rim);
  engine::fillStar(img, {64, 68}, 52, 0.45f, 5, 0, fill);
  return img;
}

MenuArt paintAll() {
  MenuArt a;
  std::vector<engine::PaintJob> jobs;
  // Each job keeps the address of a field of the local `a`, so the ids have to be written before
  // paintAll returns. Only the painting itself may wait.
  auto job = [&jobs](std::string name, std::function<Image()> make, TextureId* id) {
    jobs.push_back({std::move(name), std::move(make), id});
  };
  job("menu/backdrop", paintBackdrop, &a.backdrop);
  job("menu/panel", [] {
    return engine::makeRoundedPanel(512, 384, 36, Color::rgb(70, 40, 24, 240), Color::rgb(36, 20, 12, 240),
                                    Color::rgb(214, 170, 90), 6);
  }, &a.panel);
  job("menu/popup-panel", [] {
    return engine::makeRoundedPanel(512, 384, 36, Color::rgb(74, 42, 25), Color::rgb(38, 21, 12),
                                    Color::rgb(214, 170, 90), 6);
  }, &a.popupPanel);
  job("menu/button-gold", [] {
    return paintButton(Color::rgb(250, 200, 70), Color::rgb(200, 120, 20), Color::rgb(120, 60, 10));
  }, &a.buttonGold);
  job("menu/button-green", [] {
    return paintButton(Color::rgb(110, 220, 110), Color::rgb(30, 140, 50), Color::rgb(10, 70, 20));
  }, &a.buttonGreen);
  job("menu/button-blue", [] {
    return paintButton(Color::rgb(110, 170, 250), Color::rgb(30, 80, 180), Color::rgb(10, 30, 90));
  }, &a.buttonBlue);
  job("menu/button-red", [] {
    return paintButton(Color::rgb(250, 120, 100), Color::rgb(180, 40, 30), Color::rgb(90, 10, 10));
  }, &a.buttonRed);
  job("menu/button-grey", [] {
    return paintButton(Color::rgb(170, 165, 160), Color::rgb(100, 96, 92), Color::rgb(60, 56, 52));
  }, &a.buttonGrey);
  job("menu/badge", [] {
    return engine::makeRoundedPanel(128, 48, 20, Color::rgb(230, 60, 50), Color::rgb(160, 20, 20),
                                    Color::rgb(255, 230, 200), 3);
  }, &a.badge);
  job("menu/arrow-left", [] { return paintArrow(false); }, &a.arrowLeft);
  job("menu/arrow-right", [] { return paintArrow(true); }, &a.arrowRight);
  job("menu/logo", paintLogo, &a.logo);
  job("menu/coin", paintCoin, &a.coin);
  job("menu/trophy", paintTrophy, &a.trophy);
  job("menu/bar-track", [] {
    return engine::makeRoundedPanel(256, 32, 14, Color::rgb(30, 20, 14), Color::rgb(50, 36, 26), Color::rgb(120, 90, 50), 3);
  }, &a.barTrack);
  // The two fills have the track's size and corner radius but no border, so they can lie over it
  // in the same shape.
  job("menu/bar-power", [] {
    return engine::makeRoundedPanel(256, 32, 14, Color::rgb(120, 230, 120), Color::rgb(30, 150, 50), Color{0, 0, 0, 0}, 0);
  }, &a.barPower);
  job("menu/bar-time", [] {
    return engine::makeRoundedPanel(256, 32, 14, Color::rgb(255, 170, 90), Color::rgb(210, 80, 30), Color{0, 0, 0, 0}, 0);
  }, &a.barTime);
  job("menu/piece", [] { return engine::makeDisc(48, Color::rgb(255, 255, 255), Color::rgb(150, 140, 130), 0.35f, 1); },
      &a.piece);
  job("menu/ring", [] { return engine::makeRing(128, 12, Color::rgb(255, 230, 120, 220)); }, &a.ring);
  job("menu/star-dim", [] { return paintStar(Color::rgb(120, 104, 84), Color::rgb(70, 56, 40)); }, &a.starDim);
  job("menu/star-lit", [] { return paintStar(Color::rgb(255, 205, 40), Color::rgb(190, 120, 10)); }, &a.starLit);
  // The index is captured by value because the painter may run long after the loop has ended. The
  // count must match the size of the flags array.
  for (int i = 0; i < 21; ++i) job(teamFlagName(i), [i] { return paintTeamFlag(i); }, &a.flags[i]);
  job(kNeutralFlagName, [] { return paintNeutralFlag(); }, &a.neutralFlag);
  // Painted when first drawn (or read from the asset cache): a screen paints only what it shows.
  engine::paintWhenNeeded(jobs);
  return a;
}

}  // namespace


// The static local is initialised once, on the first call, and the reference stays valid until the
// program ends.
const MenuArt& menuArt() {
  static const MenuArt art = paintAll();
  return art;
}

}  // namespace scenes
