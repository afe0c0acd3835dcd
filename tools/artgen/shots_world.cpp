// Screen shots for "Shadow Caster" (a cave seen through the hero's eyes) and
// "Pacific Strike" (a fighter's cockpit over the ocean, and the mission chart).
#include "pictures.h"
#include "shotkit.h"
#include "shots.h"

namespace art {

namespace {
// The gap between the two nearest cell distances shrinks to zero where stones meet, so those seams
// drop to 55% brightness. The low byte of the cell's id then gives each stone its own tone, from
// 0.8 to 1.1.
Col CaveRock(float u, float v, uint32_t seed) {
  Cell w = Worley2(u * 3, v * 4, seed);
  float n = Fbm2(u * 6 + seed, v * 6, 5, seed);
  Col c = Mix(Hex(0x3a3024), Hex(0x7a6a4e), Clamp01(0.5f + n));
  c = c * (0.55f + 0.45f * Smooth(0.0f, 0.2f, w.f2 - w.f1)) * (0.8f + 0.3f * ((w.id & 255) / 255.f));
  return c;
}
}  // namespace

// The wooden frame is painted first and the cave is then cast into its window. Map, surfaces,
// lights and sprites must all be set before RayCast; the panels at the side and bottom are
// independent of it.
Indexed ShotShadowCaster() {
  Canvas c;
  // The frame: dark carved wood.
  c.Shade([](int x, int y) { return Planks(x / 320.f, y / 60.f, 16, Hex(0x3a2414), 12) * 0.8f; });
  // The 2-pixel bevel from 66 to 313 and 6 to 153 leaves exactly the area 68 to 311 and 8 to 151
  // that RayCast fills. Move both together.
  c.Bevel(66, 6, 313, 153, Hex(0x4a3018), Hex(0xa07840), Hex(0x140a04), 2);
  c.Bevel(6, 6, 60, 153, Hex(0x4a3018), Hex(0xa07840), Hex(0x140a04), 2);
  c.Bevel(6, 158, 313, 193, Hex(0x4a3018), Hex(0xa07840), Hex(0x140a04), 2);

  RayWorld w;
  // Rows run along y and characters along x, and the outer ring is solid. Column 5 is open in
  // every row between, which gives a clear line from the viewer at (5.45, 9.7) to the beast at
  // (5.3, 5.0).
  w.map = {
      "##########",
      "###....###",
      "##......##",
      "##......##",
      "###....###",
      "####..####",
      "####...###",
      "#####..###",
      "####..####",
      "####..####",
      "##########",
  };
  w.wall = [](char, float u, float z, int face) {
    // Shifting u by the face number keeps walls that face different ways from showing the same
    // stones.
    Col rock = CaveRock(u + face * 0.37f, z, 5);
    // Green slime running down from the roof.
    float drip = Fbm2(u * 9 + face, 0.3f, 3, 8) + (z - 0.75f) * 2.2f;
    // The noise behind drip varies only along u, so it makes vertical streaks. The height term
    // adds 0.55 at z = 1 and takes away 1.65 at z = 0, which holds the slime near the roof.
    rock = Mix(rock, Hex(0x3a6a1a), Smooth(0.0f, 0.3f, drip) * 0.7f);
    return rock;
  };
  w.floor = [](V2 p) {
    Col r = CaveRock(p.x * 0.7f, p.y * 0.7f, 9) * 0.8f;
    float pud = Fbm2(p.x * 0.9f, p.y * 0.9f, 4, 3);
    // Above 0.15 the rock turns to water, and the blue sheen grows with the excess: a value of
    // 0.35 adds 0.3 of the highlight colour.
    return pud > 0.15f ? Mix(r, Hex(0x1a3040), 0.7f) + Hex(0x406080) * ((pud - 0.15f) * 1.5f) : r;
  };
  w.ceiling = [](V2 p) { return CaveRock(p.x * 0.5f, p.y * 0.5f, 13) * 0.6f; };
  w.lights = {{{3.3f, 2.6f, 0.3f}, Hex(0x50a0ff) * 1.6f, 2.4f},
              {{6.4f, 2.0f, 0.8f}, Hex(0x60ff90) * 0.8f, 1.8f},
              {{5.5f, 6.4f, 0.7f}, Hex(0xffa050) * 0.9f, 1.8f}};
  w.ambient = Hex(0x141a20);
  w.carried = Hex(0xb09070);
  w.carriedRadius = 2.4f;
  w.fog = Hex(0x02040a);
  w.fogDistance = 8;
  // A horned beast in the blue light, and its glowing eyes.
  Sprite beast;
  beast.pos = {5.3f, 5.0f};
  beast.width = 1.1f, beast.z0 = 0, beast.z1 = 0.95f;
  auto shape = [](V2 p) {
    // Here y is 0 at the feet and 1 at the top, and x is centred on 0. Scaling y by 1.3 flattens
    // the body to about 0.215 from centre to top.
    float body = SdCircle({p.x, (p.y - 0.36f) * 1.3f}, {0, 0}, 0.28f);
    float head = SdCircle(p, {0.02f, 0.62f}, 0.14f);
    float hornL = SdSegment(p, {-0.08f, 0.7f}, {-0.22f, 0.9f}) - 0.03f;
    float hornR = SdSegment(p, {0.12f, 0.7f}, {0.26f, 0.9f}) - 0.03f;
    float armL = SdSegment(p, {-0.22f, 0.5f}, {-0.38f, 0.18f}) - 0.06f;
    float armR = SdSegment(p, {0.24f, 0.5f}, {0.4f, 0.2f}) - 0.06f;
    float legs = std::min(SdSegment(p, {-0.12f, 0.15f}, {-0.16f, 0.0f}), SdSegment(p, {0.12f, 0.15f}, {0.16f, 0.0f})) - 0.07f;
    // The smallest distance joins the parts into one silhouette, negative inside.
    return std::min({body, head, hornL, hornR, armL, armR, legs});
  };
  beast.tex = [shape](float u, float v) -> std::pair<Col, float> {
    V2 p{u - 0.5f, v};
    float d = shape(p);
    if (d > 0) return {{}, 0};
    // Dark at the outline, 0.6, rising to 1.4 at a depth of 0.125, which makes the flat sprite
    // look round.
    float shade = 0.6f + 0.8f * Clamp01(-d * 8);
    Col skin = Mix(Hex(0x5a3a5a), Hex(0x9a6a7a), Fbm2(u * 12, v * 12, 3, 4) + 0.5f) * shade;
    // Opacity reaches 1 within 1/300 of the outline, just enough to soften the edge.
    return {skin, Clamp01(-d * 300)};
  };
  // Copied only once the beast is complete: the eyes need its width and height so that their
  // texture coordinates line up with the head.
  Sprite eyes = beast;
  // The viewer stands at larger y, so 0.02 more puts the eyes just in front of the body instead of
  // at the same depth.
  eyes.pos = {5.3f, 5.02f};
  // Unlit, the eyes keep their full colour whatever light reaches the beast.
  eyes.lit = false;
  eyes.tex = [](float u, float v) -> std::pair<Col, float> {
    V2 p{u - 0.5f, v};
    // The eyes lie 0.05 to either side of x = 0.02, the centre of the head in shape.
    float e = std::min((p - V2{-0.03f, 0.64f}).Len(), (p - V2{0.07f, 0.64f}).Len());
    if (e < 0.028f) return {Hex(0xffe040), 1};
    return {{}, 0};
  };
  // With y growing down the map, -kPi / 2 looks towards row 0; the small extra turn aims slightly
  // left.
  RayCast(c, 68, 8, 311, 151, w, {5.45f, 9.7f}, -kPi / 2 - 0.03f, 62, {beast, eyes});
  // The hero's present form, and life and power.
  c.Rect(10, 10, 56, 60, Hex(0x100a06));
  c.PaintSdf([](V2 p) {
    float head = SdCircle(p, {33, 38}, 13);
    float earL = SdPolygon(p, {{22, 30}, {24, 14}, {32, 26}});
    float earR = SdPolygon(p, {{44, 30}, {42, 14}, {34, 26}});
    return std::min({head, earL, earR});
  }, [](int x, int y, float d) {
    Col fur = Mix(Hex(0x6a4a20), Hex(0xd8a050), Clamp01((60 - y) / 40.f)) * (0.7f + 0.3f * Clamp01(-d / 4));
    // Whole pixels closer than 2 make a 3 by 3 square. The eyes at 28 and 38 are even about the
    // head's centre, 33.
    if (std::fabs(x - 28) < 2 && std::fabs(y - 36) < 2) fur = Hex(0x40ff40);
    if (std::fabs(x - 38) < 2 && std::fabs(y - 36) < 2) fur = Hex(0x40ff40);
    return fur;
  });
  c.Small(14, 64, "CAT", Hex(0xf0d090), Hex(0x000000));
  for (int i = 0; i < 2; ++i) {
    V2 orb{22.f + i * 22, 96};
    c.PaintSdf([&](V2 p) { return SdCircle(p, orb, 9); }, [&](int x, int y, float) {
      // t runs from 0 at the orb's top to 1 at its bottom.
      float t = Clamp01((y - (orb.y - 9)) / 18.f);
      Col base = i == 0 ? Hex(0xd02020) : Hex(0x2060e0);
      // This is the empty share, measured from the top, not the level: 0.35 leaves life 65% full
      // and 0.2 leaves mana 80% full.
      float fill = i == 0 ? 0.35f : 0.2f;
      Col col = t > fill ? base * (1.2f - 0.5f * t) : base * 0.15f;
      float g = std::max(0.f, 1 - (V2{x + 0.5f, y + 0.5f} - (orb + V2{-3, -3})).Len() / 4);
      return col + Col{1, 1, 1} * (g * 0.5f);
    });
  }
  c.Small(12, 110, "LIFE", Hex(0xf0a090), Hex(0x000000));
  c.Small(12, 124, "MANA", Hex(0x90b0f0), Hex(0x000000));
  // The space ends the hex escape. Without it the digits 47 would become part of the character
  // code.
  c.Small(12, 138, "\x03 47", Hex(0xf08080), Hex(0x000000));
  // The forms he can take, along the bottom.
  const char* forms[] = {"CAT", "GOLEM", "BAT", "FISH", "WOLF", "DRAKE"};
  for (int i = 0; i < 6; ++i) {
    int x0 = 12 + i * 50;
    c.Bevel(x0, 162, x0 + 44, 188, i == 0 ? Hex(0x7a5a20) : Hex(0x3a2a14), Hex(0xc0a060), Hex(0x100804));
    // Centres the name at 8 pixels a letter: CAT starts 11 pixels in, GOLEM 3. Five letters are
    // the most that fit in the 44-pixel key. The cast to int keeps the subtraction signed, since a
    // longer name would otherwise wrap round.
    c.Small(x0 + (44 - int(std::string_view(forms[i]).size()) * 8) / 2 + 1, 171, forms[i], i == 0 ? Hex(0xffffff) : Hex(0xc8b080), Hex(0x000000));
  }
  QuantOptions q;
  q.fixed = {{0, Hex(0x040204)}};
  q.dither = 0.5f;
  return Quantise(c, q);
}

Indexed ShotPacificCockpit() {
  Canvas c;
  // Used by both the outside view and the artificial horizon, so the two always tilt alike.
  const float bank = -0.12f;  // the horizon tilts: a gentle turn
  const float hz = 84;
  auto rot = [&](int x, int y) {
    float dx = x + 0.5f - 160, dy = y + 0.5f - hz;
    // Gives a pixel's place relative to the tilted horizon, with negative y for sky. At this bank
    // the horizon crosses near row 103 at the left edge and row 65 at the right.
    return V2{dx * std::cos(bank) + dy * std::sin(bank), -dx * std::sin(bank) + dy * std::cos(bank)};
  };
  c.Shade([&](int x, int y) {
    V2 p = rot(x, y);
    if (p.y < 0) {
      float t = Clamp01(-p.y / 120.f);
      // The square root hurries the change near the horizon: a quarter of the way up, the ramp is
      // already at its middle.
      Col sky = Ramp({Hex(0xd8e8f0), Hex(0x88b8e0), Hex(0x3a70b8), Hex(0x1a4a98)}, std::sqrt(t));
      // Towering cumulus: fbm shaped by height, lit from above.
      float cl = Fbm2(p.x * 0.012f, p.y * 0.03f, 6, 71) + 0.35f - t * 0.9f;
      // The same cloud density, sampled 3 pixels higher. If it is thinner up there, this point is
      // near a cloud's top and brightens; if thicker, it falls into shade. Keep both formulas
      // alike or the lighting shifts.
      float top = Fbm2(p.x * 0.012f, (p.y - 3) * 0.03f, 6, 71) + 0.35f - Clamp01((-p.y + 3) / 120.f) * 0.9f;
      if (cl > 0.05f) {
        float lit = Clamp01(0.6f + (cl - top) * 8);
        Col cloud = Mix(Hex(0x8a98a8), Hex(0xffffff), lit);
        sky = Mix(sky, cloud, Smooth(0.05f, 0.15f, cl));
      }
      return sky;
    }
    // The sea: perspective swell, brighter and hazier towards the horizon.
    float z = 900.f / std::max(p.y, 0.5f);
    // Depth z is 900 / p.y, so swell shrinks towards the horizon. The floor of 0.5 on p.y caps z
    // at 1800 and prevents a division by zero.
    float gx = p.x * z / 300.f;
    float wave = Fbm2(gx * 0.25f, z * 0.12f, 4, 72);
    Col sea = Mix(Hex(0x0a3a6a), Hex(0x2a6a9a), Clamp01(0.5f + wave));
    float haze = std::exp(-p.y / 14.f);
    sea = Mix(sea, Hex(0xb8d0e0), haze * 0.8f);
    // Whitecaps.
    if (wave > 0.32f && p.y > 20) sea = Mix(sea, Hex(0xe0f0ff), 0.5f);
    return sea;
  });
  // Islands near the horizon, jungle green over a sand rim.
  struct Isle {
    float x, w, h;
  };
  for (Isle is : std::vector<Isle>{{70, 46, 9}, {210, 30, 6}, {262, 14, 3}}) {
    c.Shade(0, 40, 319, 130, [&](int x, int y, Col o) {
      V2 p = rot(x, y);
      // Rotated coordinates have their origin at the screen's centre, hence the 160. dx runs from
      // -1 to 1 across the island.
      float dx = (p.x - (is.x - 160)) / is.w;
      if (std::fabs(dx) > 1 || p.y > 0.8f) return o;
      // A parabola, full height in the middle and zero at both ends. The noise depends on x alone,
      // so it roughens the skyline without making holes.
      float hill = is.h * (1 - dx * dx) * (0.8f + 0.4f * Fbm2(p.x * 0.2f, 0, 3, 73));
      if (-p.y > hill) return o;
      if (p.y > -0.8f) return Hex(0xe0d0a0);
      // Brightness climbs from left to right, from 0.6 at dx = -0.3 to 1 at dx = 0.7.
      float shade = 0.6f + 0.4f * Clamp01((p.x - (is.x - 160)) / is.w + 0.3f);
      return Mix(Hex(0x1a4a1a), Hex(0x3a7a2a), Hash01(x, y, 74)) * shade;
    });
  }
  // An enemy fighter crossing ahead, seen from behind and above.
  V2 e{196, 60};
  // All the fighter's parts are offsets from e, so moving that one point moves the whole aircraft.
  c.Poly({e + V2{-26, 2}, e + V2{26, -3}, e + V2{26, 0}, e + V2{-26, 5}}, Hex(0x4a5a3a));
  c.Poly({e + V2{-3, -3}, e + V2{3, -3}, e + V2{4, 6}, e + V2{-4, 6}}, Hex(0x3a4a2a));
  c.Poly({e + V2{-9, -7}, e + V2{9, -8}, e + V2{9, -6}, e + V2{-9, -5}}, Hex(0x4a5a3a));
  c.Poly({e + V2{-1, -14}, e + V2{1, -14}, e + V2{1.5f, -5}, e + V2{-1.5f, -5}}, Hex(0x2a3a1a));
  c.Disc(e + V2{-16, 2.5f}, 2.6f, Hex(0xc02020));
  c.Disc(e + V2{16, -1}, 2.6f, Hex(0xc02020));
  // Tracer from our guns.
  for (int i = 0; i < 6; ++i) {
    // Each dash steps 7 right and 9 up. A seventh would start at (192, 64), right beside the enemy
    // at (196, 60).
    V2 a{150.f + i * 7, 118.f - i * 9}, b = a + V2{3, -4};
    c.Line(a, b, 1.6f, Hex(0xffe080));
  }
  // The canopy frame and the reflector sight.
  c.Poly({{0, 0}, {30, 0}, {96, 118}, {60, 130}, {0, 130}}, Hex(0x3a4030));
  c.Poly({{320, 0}, {290, 0}, {224, 118}, {260, 130}, {320, 130}}, Hex(0x3a4030));
  c.Rect(0, 0, 319, 5, Hex(0x2a3020));
  c.Rect(156, 0, 163, 5, Hex(0x1a2014));
  c.Ring({160, 88}, 15, 1, Hex(0xffa040), 0.8f);
  c.Line({144, 88}, {152, 88}, 1, Hex(0xffa040), 0.8f);
  c.Line({168, 88}, {176, 88}, 1, Hex(0xffa040), 0.8f);
  c.Disc({160, 88}, 1, Hex(0xffa040));
  // The instrument panel.
  std::vector<V2> panel = {{0, 130}, {60, 118}, {120, 112}, {200, 112}, {260, 118}, {320, 130}, {320, 200}, {0, 200}};
  c.PaintSdf([&](V2 p) { return SdPolygon(p, panel); }, [&](int x, int y, float d) {
    Col m = Metal(x, y, Hex(0x2a2e26), 5);
    // Inside distances are negative, so this lights the outermost 2 pixels of the panel.
    return d > -2 ? m * 1.8f : m;
  });
  c.Rect(130, 112, 190, 124, Hex(0x1a1c16));
  c.Rect(144, 100, 176, 112, Hex(0x2a2e26));  // sight mount
  c.Rect(150, 102, 170, 104, Hex(0x8a8060));
  Gauge(c, {40, 160}, 17, 0.62f, Hex(0x181a18), Hex(0xe8e8d8), "KNOTS");
  Gauge(c, {92, 150}, 15, 0.35f, Hex(0x181a18), Hex(0xe8e8d8), "ALT");
  // Artificial horizon.
  c.Disc({160, 150}, 19, Hex(0x2a2a2a));
  c.PaintSdf([](V2 p) { return SdCircle(p, {160, 150}, 16); }, [&](int x, int y, float) {
    // The y part of the rotation in rot, taken about the dial's own centre, so the dial's horizon
    // matches the one outside.
    float dy = (y + 0.5f - 150) * std::cos(bank) - (x + 0.5f - 160) * std::sin(bank);
    return dy < 0 ? Hex(0x3a7ac0) : Hex(0x6a4a2a);
  });
  // This bar stays level while the ball behind it tilts, as the aircraft symbol does on a real
  // instrument.
  c.Line({148, 150}, {172, 150}, 1.4f, Hex(0xffc040));
  Gauge(c, {228, 150}, 15, 0.7f, Hex(0x181a18), Hex(0xe8e8d8), "RPM");
  Gauge(c, {280, 160}, 17, 0.48f, Hex(0x181a18), Hex(0xe8e8d8), "FUEL");
  Gauge(c, {124, 182}, 10, 0.5f, Hex(0x181a18), Hex(0xe8e8d8), nullptr);
  Gauge(c, {196, 182}, 10, 0.3f, Hex(0x181a18), Hex(0xe8e8d8), nullptr);
  c.Rect(150, 174, 170, 192, Hex(0x141410));
  c.Plain(152, 180, "SW", Hex(0xe8e8d8));
  QuantOptions q;
  q.fixed = {{0, Col{0, 0, 0}}};
  q.dither = 0.5f;
  return Quantise(c, q);
}

Indexed ShotPacificMap() {
  Canvas c;
  // A naval chart: deep water darker, shallows pale, islands in buff.
  auto land = [](float x, float y) {
    float n = Fbm2(x * 0.018f, y * 0.018f, 6, 81);
    // Taking off a much broader noise raises and lowers the ground over large areas, so islands
    // gather in some parts of the chart and thin out in others.
    return n - 0.04f - 0.1f * Fbm2(x * 0.004f, y * 0.004f, 2, 82);
  };
  c.Shade([&](int x, int y) {
    float h = land(x, y);
    // 0.22 is the shoreline. The coast inking below tests the same value and the sea's colour ramp
    // ends there, so change them all together.
    if (h > 0.22f) {
      Col l = Mix(Hex(0xd8c89a), Hex(0xa89a6a), Clamp01((h - 0.22f) * 5));
      if (h > 0.34f) l = Mix(l, Hex(0x8a7a50), 0.6f);  // high ground
      return l;
    }
    Col sea = Mix(Hex(0x1a4a7a), Hex(0x6aa0c8), Smooth(-0.1f, 0.22f, h));
    if (h > 0.17f) sea = Mix(sea, Hex(0xb8d8e8), 0.7f);  // reef and shallows
    // Depth contour lines.
    float k = std::fabs(Fract(h * 12) - 0.5f);
    // Lines fall where h * 12 is halfway between whole numbers, for example h = 0.125. They stop
    // at 0.15, before the pale shallows begin at 0.17.
    if (h < 0.15f && k < 0.06f) sea = sea * 1.12f;
    return sea;
  });
  // Coastlines inked.
  for (int y = 1; y < 199; ++y)
    for (int x = 1; x < 319; ++x) {
      bool in = land(x, y) > 0.22f;
      // A land pixel is inked if one of its four neighbours is sea, so the line lies on the land
      // side and never widens into the water.
      if (in && (land(x + 1, y) <= 0.22f || land(x - 1, y) <= 0.22f || land(x, y + 1) <= 0.22f || land(x, y - 1) <= 0.22f))
        c.At(x, y) = Hex(0x4a3a20);
    }
  // Grid of latitude and longitude.
  for (int x = 20; x < 320; x += 50) c.Rect(x, 0, x, 199, Hex(0x0a2a4a), 0.5f);
  for (int y = 16; y < 200; y += 42) c.Rect(0, y, 319, y, Hex(0x0a2a4a), 0.5f);
  // Labels sit just right of the lines at x = 20, 120 and 220. Lines are 50 pixels apart, so each
  // stands for one degree and every second one is named.
  c.Small(22, 18, "160E", Hex(0xe0f0ff), Hex(0x000000));
  c.Small(122, 18, "162E", Hex(0xe0f0ff), Hex(0x000000));
  c.Small(222, 18, "164E", Hex(0xe0f0ff), Hex(0x000000));
  // The strike's route: carrier to target and back, waypoints numbered.
  std::vector<V2> route = {{58, 152}, {118, 104}, {212, 70}, {266, 118}, {176, 160}, {58, 152}};
  for (size_t i = 0; i + 1 < route.size(); ++i) {
    V2 a = route[i], b = route[i + 1];
    float len = (b - a).Len();
    // Dashes of 3.5 pixels every 6, with min keeping the last from running past the waypoint. A
    // leg of zero length skips the loop, so t / len never divides by zero.
    for (float t = 0; t < len; t += 6) c.Line(a + (b - a) * (t / len), a + (b - a) * (std::min(len, t + 3.5f) / len), 1.6f, Hex(0xd02010));
  }
  // Both ends are the carrier and get no number, which leaves waypoints 1 to 4.
  for (size_t i = 1; i + 1 < route.size(); ++i) {
    c.Disc(route[i], 6.5f, Hex(0xfff0d0));
    c.Ring(route[i], 6.5f, 1.2f, Hex(0xd02010));
    // One digit only: this works for waypoint numbers up to 9.
    char n[2] = {char('0' + i), 0};
    c.Text(int(route[i].x) - 4, int(route[i].y) - 4, n, Hex(0x801008), 1, 1, &Font::Small());
  }
  // Our carrier group and the enemy's.
  auto ship = [&](V2 p, Col col) {
    c.Poly({p + V2{-9, 0}, p + V2{-6, -3}, p + V2{9, -3}, p + V2{11, 0}, p + V2{9, 3}, p + V2{-6, 3}}, col);
    c.Rect(int(p.x) + 2, int(p.y) - 5, int(p.x) + 4, int(p.y) - 3, col);
  };
  ship({58, 152}, Hex(0x1a2a6a));
  ship({44, 166}, Hex(0x1a2a6a));
  ship({224, 84}, Hex(0x8a1010));
  ship({238, 96}, Hex(0x8a1010));
  // Legend box.
  c.Rect(8, 176, 194, 195, Hex(0xf0e8d0));
  c.Rect(8, 176, 194, 176, Hex(0x3a2a10));
  c.Rect(8, 195, 194, 195, Hex(0x3a2a10));
  c.Rect(8, 176, 8, 195, Hex(0x3a2a10));
  c.Rect(194, 176, 194, 195, Hex(0x3a2a10));
  c.Plain(12, 178, "MISSION 4: KALEA ATOLL", Hex(0x3a1a08));
  // The space after \xFA matters: with the 8 directly behind it, the digit would be read as part
  // of the escape.
  c.Plain(12, 187, "STRIKE  \xFA  8 TBF  6 F4F", Hex(0x3a1a08));
  c.Plain(228, 186, "MORU REEF", Hex(0x2a1a08));
  c.Plain(200, 50, "KALEA", Hex(0x2a1a08));
  QuantOptions q;
  // Entry 0 is the deep-water blue, the dark end of the sea's ramp, instead of black.
  q.fixed = {{0, Hex(0x1a4a7a)}};
  q.dither = 0.45f;
  return Quantise(c, q);
}

}  // namespace art
