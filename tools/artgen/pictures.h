#pragma once
// The pictures, each painted by one function.
#include <string>
#include <vector>

#include "art.h"

namespace art {

// Shaded-logo painter shared by the pictures: bevelled, environment-mapped
// letters with an outline, a drop shadow and an outer glow.
struct LogoStyle {
  std::vector<Col> sky;     // face gradient above the horizon, top to horizon
  std::vector<Col> ground;  // below the horizon, horizon to bottom
  float horizon = 0.52f;    // where the face gradient breaks, 0..1 of the box
  float bevel = 5;          // bevel width in pixels
  float outline = 2;        // dark outline width
  Col outlineCol{0, 0, 0};
  Col rim{1, 1, 1};         // light edge on the top-left bevels
  float shadowDx = 4, shadowDy = 4, shadowAlpha = 0.6f;
  Col glow{0, 0, 0};
  float glowRadius = 0;
  float bump = 0;           // surface texture strength (stone, moss)
  uint32_t bumpSeed = 1;
  float bumpScale = 0.15f;
};
void PaintLogo(Canvas& c, const Sdf& shape, int x0, int y0, int x1, int y1, const LogoStyle& s);

// Letter outlines for the magazine's name, in a box (x, y, w, h), slanted.
std::vector<std::vector<V2>> ZynLetters(float x, float y, float w, float h, float slant);
Sdf PolygonsSdf(const std::vector<std::vector<V2>>& polys);

// A 4-point glint.
void Sparkle(Canvas& c, V2 p, float size, Col col);
// Stars on a canvas region, deterministic.
void Stars(Canvas& c, int count, uint32_t seed, int y0 = 0, int y1 = 199, float bright = 1);

Indexed Title();
Indexed Advert2();
Indexed Advert4();
Indexed Scroller();
Indexed MenuBackground();
Indexed PageBackground();

struct ShotDef {
  int number;
  std::string name;  // file name after "NN-"
  Indexed (*make)();
};
const std::vector<ShotDef>& Shots();

}  // namespace art
