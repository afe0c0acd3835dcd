// Screen shots for the reviews of Captain Sprocket, Asphalt Fever, Zeppelin
// Affair, Frontline '44 and Night Harrier.
#include "pictures.h"
#include "shotkit.h"
#include "shots.h"

namespace art {

// --- Captain Sprocket: a platform game in the factory zone ---
Indexed ShotSprocket() {
  Canvas c;
  // Far wall: dusky blue with giant gears and lit windows.
  c.Shade([](int x, int y) {
    Col wall = Ramp({Hex(0x1a2a4a), Hex(0x2a3a6a), Hex(0x3a3a5a)}, y / 199.f);
    // Fract(x / 48) repeats the windows every 48 pixels and lights columns 8 to 26 of each span,
    // on rows 31 to 69. Elsewhere the wall colour stands.
    if (y > 30 && y < 70 && Fract(x / 48.f) > 0.15f && Fract(x / 48.f) < 0.55f) wall = Mix(Hex(0xf0a040), Hex(0xffe080), (y - 30) / 40.f) * 0.8f;
    return wall;
  });
  // The teeth count must be whole: the angle jumps by a full turn on the left side of the gear,
  // and a whole number of teeth makes the pattern meet there without a broken tooth.
  auto gear = [&](V2 ctr, float r, int teeth, Col col) {
    c.FillSdf([&](V2 p) {
      V2 q = p - ctr;
      float a = std::atan2(q.y, q.x);
      // The angle is cut into one sector per tooth, and the middle half of a sector is raised by
      // 14 percent of the radius. For r = 46 that is about 6.4 pixels.
      float tooth = std::fabs(Fract(a / (2 * kPi) * teeth) - 0.5f) < 0.25f ? r * 0.14f : 0;
      // Taking the larger of the outer distance and the negated hub distance cuts a hole of 0.3 r
      // out of the wheel. For r = 46 the hole has a radius of 13.8.
      return std::max(q.Len() - (r + tooth), -(q.Len() - r * 0.3f));
    }, col);
  };
  gear({60, 120}, 46, 12, Hex(0x24304e));
  gear({250, 90}, 60, 14, Hex(0x222c48));
  gear({160, 160}, 30, 10, Hex(0x2a3656));
  // Tiles: riveted steel platforms with hazard edges.
  auto tile = [&](int x0, int y0, int w, int h) {
    // The far corner is inclusive, hence the minus one. Coordinates are taken relative to x0 and
    // y0, so the plate pattern starts whole at the platform's own corner.
    c.Shade(x0, y0, x0 + w - 1, y0 + h - 1, [&](int x, int y, Col) {
      int tx = (x - x0) % 16, ty = (y - y0) % 16;
      Col m = Hex(0x8a96a8);
      // The tests run from weakest to strongest and later ones overwrite earlier ones: highlight,
      // shadow, rivets, then the hazard stripe, which covers the top four rows whatever was chosen
      // before.
      if (tx == 0 || ty == 0) m = Hex(0xd0d8e8);
      if (tx == 15 || ty == 15) m = Hex(0x4a5468);
      if ((tx == 3 || tx == 12) && (ty == 3 || ty == 12)) m = Hex(0x3a4252);
      // Adding the row to x slants the stripes by one pixel a row. On the top row x = 20 gives 5,
      // odd, so yellow; three rows down x = 21 gives 24 / 4 = 6, even, so black.
      if (y - y0 < 4) m = ((x + (y - y0)) / 4) % 2 ? Hex(0xffd020) : Hex(0x202020);
      return m;
    });
  };
  tile(0, 168, 320, 32);
  tile(20, 112, 96, 16);
  tile(204, 84, 96, 16);
  // A conveyor belt with rollers.
  c.Rect(120, 140, 200, 151, Hex(0x2a2a2a));
  for (int x = 122; x < 200; x += 8) c.Disc({x + 3.f, 146}, 3.5f, Hex(0x9a9a9a)), c.Disc({x + 3.f, 146}, 1.2f, Hex(0x3a3a3a));
  for (int x = 120; x < 200; x += 6) c.Rect(x, 139, x + 2, 140, Hex(0x5a5a5a));
  // A crusher coming down from above.
  c.Rect(236, 0, 244, 40, Hex(0x6a6a7a));
  c.Bevel(222, 40, 258, 58, Hex(0xa02020), Hex(0xff6050), Hex(0x400808), 2);
  for (int x = 224; x < 256; x += 8) c.Poly({{x + 0.f, 58}, {x + 8.f, 58}, {x + 4.f, 66}}, Hex(0xb0b0c0));
  // Oil cans to collect.
  for (V2 p : std::vector<V2>{{44, 96}, {68, 96}, {232, 68}, {256, 68}}) {
    c.Bevel(int(p.x), int(p.y), int(p.x) + 10, int(p.y) + 14, Hex(0x2a60c0), Hex(0x80b0ff), Hex(0x102040));
    c.Rect(int(p.x) + 3, int(p.y) - 2, int(p.x) + 7, int(p.y), Hex(0x606060));
    c.Disc(p + V2{5, 8}, 2.2f, Hex(0xffe040));
  }
  // A goon robot on the belt.
  c.Bevel(160, 114, 182, 138, Hex(0xc03020), Hex(0xff7050), Hex(0x501008), 2);
  c.Rect(164, 120, 178, 125, Hex(0x101010));
  c.Rect(166, 121, 169, 124, Hex(0xffe020));
  c.Rect(173, 121, 176, 124, Hex(0xffe020));
  c.Rect(168, 130, 174, 132, Hex(0x501008));
  // Captain Sprocket himself, mid-bounce.
  V2 s{104, 70};
  for (int i = 0; i < 6; ++i) {
    // Six coils, 3 pixels apart, run from row 84 to about 100 and stop just short of the foot
    // plate at row 102. Their slight slant makes them read as a spring.
    float y = s.y + 14 + i * 3.f;
    c.Line({s.x - 5, y}, {s.x + 5, y + 1.5f}, 1.6f, Hex(0xc0c8d0));
  }
  c.Rect(int(s.x) - 7, int(s.y) + 32, int(s.x) + 7, int(s.y) + 34, Hex(0x404858));
  c.PaintSdf([&](V2 p) { return SdCircle(p, s, 13); }, [&](int x, int y, float) {
    V2 q = V2{x + 0.5f, y + 0.5f} - s;
    // Brightness falls towards the lower right: the centre gets 0.8, an offset of (9, 9) gets
    // about 0.11, and (-9, -9) would exceed 1 and is clamped.
    float lit = Clamp01(0.8f - (q.x + q.y) / 26.f);
    return Mix(Hex(0x2050a0), Hex(0x9ad0ff), lit);
  });
  c.Disc(s + V2{-5, -2}, 4.5f, Hex(0xffffff));
  c.Disc(s + V2{5, -2}, 4.5f, Hex(0xffffff));
  c.Disc(s + V2{-4, -2}, 2, Hex(0x101020));
  c.Disc(s + V2{6, -2}, 2, Hex(0x101020));
  c.Line(s + V2{-4, 6}, s + V2{4, 6}, 1.4f, Hex(0x101020));
  c.Line(s + V2{0, -13}, s + V2{3, -21}, 1.2f, Hex(0xa0a0a0));
  c.Disc(s + V2{3, -22}, 2.2f, Hex(0xff4020));
  c.Line(s + V2{-12, 2}, s + V2{-19, -6}, 2, Hex(0x9ad0ff));
  c.Line(s + V2{12, 2}, s + V2{19, 8}, 2, Hex(0x9ad0ff));
  // Speed lines under him.
  for (int i = 0; i < 3; ++i) c.Line({s.x - 8.f + i * 8, s.y + 40}, {s.x - 8.f + i * 8, s.y + 50}, 1, Hex(0xffffff), 0.6f);
  // The status bar.
  c.Rect(0, 0, 319, 13, Hex(0x101020));
  c.Text(6, -1, "SCORE 012450", Hex(0xffe040), 1, 1, &Font::Vga());
  c.TextShadow(128, 3, "FACTORY 1-2", Hex(0xffffff), Hex(0x000000), 1, 1, &Font::Small());
  for (int i = 0; i < 3; ++i) c.Disc({238.f + i * 12, 7}, 4, Hex(0x4a90e0)), c.Disc({236.f + i * 12, 6}, 1.3f, Hex(0xffffff));
  c.Rect(278, 3, 314, 10, Hex(0x303040));
  c.Rect(279, 4, 305, 9, Hex(0x40c040));
  QuantOptions q;
  // Index 0 is pinned to the same colour as the status bar, so the two values should be changed
  // together.
  q.fixed = {{0, Hex(0x101020)}};
  q.dither = 0.35f;
  return Quantise(c, q);
}

// --- Asphalt Fever: a pseudo-3D circuit ---
namespace {
struct RoadView {
  // Row where the sky ends. With a whole number here, the first road row's centre lies half a row
  // below it, so Road's division by the distance stays finite.
  float horizon = 78;
  float curve = 0.8f;     // bend of the road ahead
  float camX = 0;         // camera offset from the centre line
  // Road multiplies this by 1.25 for the half width gained per row: 1.6 gives 2 pixels, so a row
  // 18.5 below the horizon has a half width of 37.
  float width = 1.6f;
  bool wet = false;
};

// Paint sky, hills, grass and road; returns per-row centre and half width.
void Road(Canvas& c, const RoadView& v, std::vector<float>& centre, std::vector<float>& half) {
  // Rows above the horizon are not written below, so they keep these defaults: the middle of the
  // screen and no width.
  centre.assign(200, 160);
  half.assign(200, 0);
  c.Shade([&](int x, int y) -> Col {
    float fy = y + 0.5f;
    if (fy < v.horizon) {
      float t = fy / v.horizon;
      Col sky = v.wet ? Ramp({Hex(0x5a6068), Hex(0x8a9098), Hex(0xa8aeb4)}, t) : Ramp({Hex(0x2a5ac0), Hex(0x6aa0e0), Hex(0xc0dcf0)}, t);
      float cl = Fbm2(x * 0.01f, fy * 0.04f, 5, 5);
      sky = Mix(sky, v.wet ? Hex(0x70767e) : Hex(0xffffff), Smooth(0.1f, 0.45f, cl) * (v.wet ? 0.7f : 0.6f));
      // Distant hills.
      float hill = v.horizon - 8 - 10 * (Fbm2(x * 0.012f, 0, 4, 6) + 0.5f);
      // The hill height depends on x alone, which makes it a skyline: everything from there down
      // to the horizon is filled, growing lighter with height in dry weather.
      if (fy > hill) sky = v.wet ? Hex(0x4a5a50) : Mix(Hex(0x4a7a50), Hex(0x6a9a6a), (v.horizon - fy) / 18.f);
      return sky;
    }
    float dy = fy - v.horizon;
    // Depth is inversely proportional to the distance below the horizon. With the horizon at 78,
    // the bottom row comes out near 1 and the first road row at 240.
    float z = 120.f / dy;
    // With z put in, the bend shifts the centre by curve * 1620 / dy, strongest far away, while
    // the camera offset grows with dy. For curve 0.7 and camX 1.5, row 96 has dy = 18.5: 160 +
    // 61.3 - 3.5 is about 217.8.
    float cx = 160 + (v.curve * z * z * 0.9f - v.camX) * dy / 8;
    float hw = v.width * dy * 1.25f;
    // Both values depend on the row alone, so every pixel of a row stores the same numbers.
    centre[y] = cx, half[y] = hw;
    // Bands are equal in depth, not in rows. Depth 2 to 3 is a light band covering dy 40 to 60,
    // while the next band, 3 to 4, gets just the ten rows from 30 to 40.
    float stripe = Fract(z * 0.5f) < 0.5f ? 1.f : 0.f;
    float dx = std::fabs(x + 0.5f - cx);
    Col grass = stripe ? Hex(0x3a8a30) : Hex(0x4a9a3a);
    Col road = stripe ? Hex(0x6a6a70) : Hex(0x727278);
    if (v.wet) {
      grass = grass * 0.7f;
      // The sheen is a bell curve across the road, scaled to its half width so that it narrows
      // with distance, and it fades to nothing 60 rows below the horizon.
      road = Hex(0x3a3c42) + Hex(0x8a90a0) * (0.25f * std::exp(-std::pow((x - cx) / (hw * 0.4f), 2.f)) * Clamp01(1 - dy / 60));
    }
    if (dx < hw) {
      if (dx > hw * 0.9f) return stripe ? Hex(0xd02020) : Hex(0xf0f0f0);  // kerbs
      // The centre line is painted in every other depth band, which turns it into dashes that
      // shorten with distance. Kerbs are tested first and take the outer tenth of the half width.
      if (dx < hw * 0.02f && stripe) return Hex(0xe0e0e0);
      return road;
    }
    return grass;
  });
}

// A formula car seen from behind, `s` pixels wide.
void CarRear(Canvas& c, V2 p, float s, Col body, bool spray) {
  float u = s / 40;
  // Spray goes down before the car so that the body stays crisp in front of it. Dividing the noise
  // coordinates by the unit scales the puffs with the car.
  if (spray) c.Shade(int(p.x - 30 * u), int(p.y - 24 * u), int(p.x + 30 * u), int(p.y + 2 * u), [&](int x, int y, Col o) {
    float n = Fbm2(x * 0.15f / u, y * 0.15f / u, 3, 9);
    float dx = (x - p.x) / (26 * u), dy = (p.y - y) / (22 * u);
    // The cloud is a parabola, widest at the road and gone 22 units up. The painted box reaches
    // past its top and sides, so no hard edge shows there, and the factor 0.7 lets the road show
    // through.
    float a = Clamp01(1 - dx * dx - dy) * Smooth(-0.2f, 0.4f, n) * 0.7f;
    return Mix(o, Hex(0xc0c8d0), a);
  });
  c.Rect(int(p.x - 20 * u), int(p.y - 10 * u), int(p.x - 12 * u), int(p.y), Hex(0x101010));  // tyres
  c.Rect(int(p.x + 12 * u), int(p.y - 10 * u), int(p.x + 20 * u), int(p.y), Hex(0x101010));
  c.Poly({p + V2{-11, -2} * u, p + V2{11, -2} * u, p + V2{7, -13} * u, p + V2{-7, -13} * u}, body);
  c.Rect(int(p.x - 16 * u), int(p.y - 19 * u), int(p.x + 16 * u), int(p.y - 15 * u), body * 0.8f);  // rear wing
  c.Rect(int(p.x - 2 * u), int(p.y - 15 * u), int(p.x + 2 * u), int(p.y - 11 * u), Hex(0x303030));
  c.Disc(p + V2{0, -5} * u, 1.5f * u, Hex(0xff3020));
}
}  // namespace

Indexed ShotAsphaltCockpit() {
  Canvas c;
  RoadView v;
  v.curve = 0.7f, v.camX = 1.5f;
  std::vector<float> cx, hw;
  Road(c, v, cx, hw);
  // A grandstand and flat trees beside the track.
  auto sprite = [&](int row, float side, float size, bool stand) {
    // Sideways distance is measured in half widths from the centre of that row, so 1.6 stands
    // clear of the kerb at 1 and follows the bend. Size grows with the rows below the horizon: 2
    // at row 104 gives 5.2.
    float x = cx[row] + side * hw[row] * 1.6f, s = size * (row - v.horizon) / 10;
    if (stand) {
      c.Rect(int(x - s * 3), int(row - s * 2), int(x + s * 3), row, Hex(0x8a8a90));
      for (int k = 0; k < 5; ++k) c.Rect(int(x - s * 3), int(row - s * 2 + k * s * 0.4f), int(x + s * 3), int(row - s * 2 + k * s * 0.4f + s * 0.25f),
                                         Hash01(k, row, 3) > 0.5f ? Hex(0xc03030) : Hex(0x3050c0));
      c.Rect(int(x - s * 3.2f), int(row - s * 2.4f), int(x + s * 3.2f), int(row - s * 2), Hex(0xd0d0d8));
    } else {
      c.Rect(int(x - s * 0.12f), int(row - s * 0.9f), int(x + s * 0.12f), row, Hex(0x5a3a20));
      c.Disc({x, row - s * 1.3f}, s * 0.6f, Hex(0x2a6a2a));
    }
  };
  {
    // The main grandstand, off to the left beyond the run-off.
    int x0 = 30, x1 = 96, y0 = 66, y1 = 82;
    c.Rect(x0, y1 - 2, x1, y1, Hex(0x5a5a60));
    for (int k = 0; k < 5; ++k)
      c.Shade(x0 + 2, y0 + 3 + k * 3, x1 - 2, y0 + 4 + k * 3, [&](int x, int, Col) {
        // Halving x gives neighbouring pairs of columns the same colour, so a spectator is two
        // pixels wide. The second draw matters just where the first did not choose red.
        return Hash01(x / 2, k, 3) > 0.5f ? Hex(0xc03030) : Hash01(x / 2, k, 4) > 0.5f ? Hex(0x3050c0) : Hex(0xe0d0b0);
      });
    c.Rect(x0 - 2, y0, x1 + 2, y0 + 2, Hex(0xd8d8e0));
    c.Rect(x0, y0 + 2, x0 + 1, y1, Hex(0x8a8a90));
    c.Rect(x1 - 1, y0 + 2, x1, y1, Hex(0x8a8a90));
  }
  // The two trees on the right are drawn from the far row to the near one, so the nearer tree
  // would cover the farther where they meet.
  sprite(92, 1, 2, false);
  sprite(104, 1, 2, false);
  sprite(120, -1, 2, false);
  // The row used for cx and hw is also the car's y, which keeps it in its lane on the bend: 217.8
  // minus 0.3 of 37 puts it at about 206.7.
  CarRear(c, {cx[96] - hw[96] * 0.3f, 96}, 26, Hex(0x2050d0), false);
  CarRear(c, {cx[88] + hw[88] * 0.4f, 88}, 16, Hex(0xd0b020), false);
  // The cockpit: mirrors, the nose, the wheel and its display.
  c.Poly({{0, 200}, {0, 150}, {90, 134}, {120, 200}}, Hex(0xc01818));
  c.Poly({{320, 200}, {320, 150}, {230, 134}, {200, 200}}, Hex(0xc01818));
  c.Poly({{120, 200}, {140, 150}, {180, 150}, {200, 200}}, Hex(0xa01010));
  c.Poly({{0, 150}, {90, 134}, {92, 138}, {0, 156}}, Hex(0xff5050));
  c.Poly({{320, 150}, {230, 134}, {228, 138}, {320, 156}}, Hex(0xff5050));
  for (int side : {-1, 1}) {
    // 252 mirrors the left one: 320 minus its right edge, 12 + 56.
    int x0 = side < 0 ? 12 : 252;
    c.Bevel(x0, 8, x0 + 56, 26, Hex(0x1a1a1a), Hex(0x5a5a5a), Hex(0x000000), 2);
    c.Shade(x0 + 3, 11, x0 + 53, 23, [&](int, int y, Col) { return Mix(Hex(0x7aa0d0), Hex(0x5a5a60), (y - 11) / 12.f); });
    if (side < 0) CarRear(c, {x0 + 30.f, 22}, 10, Hex(0x20a040), false);
  }
  // A racing wheel: a flat-topped rim with grips at the sides.
  c.PaintSdf([](V2 p) { return std::fabs(SdBox(p, {160, 194}, {62, 26}, 16)) - 5; },
             [](int x, int y, float) { return Hex(0x2a2a2a) * (1.3f - (y - 168) / 60.f) * (1.1f - std::fabs(x - 160) / 200.f); });
  for (float gx : {100.f, 220.f}) c.Line({gx, 178}, {gx, 199}, 9, Hex(0x3a3430));
  c.Line({106, 188}, {128, 184}, 5, Hex(0x222222));
  c.Line({214, 188}, {192, 184}, 5, Hex(0x222222));
  c.Disc({116, 176}, 2.5f, Hex(0xe03020));
  c.Disc({204, 176}, 2.5f, Hex(0x20a0e0));
  c.Rect(126, 172, 194, 199, Hex(0x181818));
  c.Rect(132, 176, 188, 190, Hex(0x102010));
  c.Plain(136, 179, "287", Hex(0x60ff60));
  c.Plain(164, 179, "P7", Hex(0xffd040));
  c.TextShadow(6, 180, "LAP 3/12", Hex(0xffffff), Hex(0x000000), 1, 1, &Font::Small());
  c.TextShadow(250, 180, "1:24.61", Hex(0xffffff), Hex(0x000000), 1, 1, &Font::Small());
  QuantOptions q;
  q.fixed = {{0, Col{0, 0, 0}}};
  q.dither = 0.45f;
  return Quantise(c, q);
}

Indexed ShotAsphaltRain() {
  Canvas c;
  RoadView v;
  // Negative values bend the road to the left. At row 84, 14.5 below this horizon, the bend takes
  // off about 55.9 pixels and the camera gives back 0.9, so the centre lies near 105.
  v.curve = -0.5f, v.camX = -0.5f, v.wet = true, v.horizon = 70;
  std::vector<float> cx, hw;
  Road(c, v, cx, hw);
  // Cars are drawn from far to near, so the spray and body of a nearer car cover the ones ahead.
  // Keep this order when adding one.
  CarRear(c, {cx[84] + hw[84] * 0.3f, 84}, 14, Hex(0xd0d0d0), true);
  CarRear(c, {cx[100] - hw[100] * 0.35f, 100}, 24, Hex(0x20a040), true);
  CarRear(c, {cx[122] + hw[122] * 0.25f, 122}, 40, Hex(0xd0b020), true);
  // Our car, close behind.
  CarRear(c, {162, 192}, 110, Hex(0xc01818), true);
  // Rain streaks.
  Rng r(4);
  for (int i = 0; i < 260; ++i) {
    // The generator has a fixed seed and is drawn in the order x, y, length. Adding or swapping a
    // draw changes every streak that follows.
    float x = r.Range(0, 320), y = r.Range(0, 200), l = r.Range(4, 10);
    // A streak drifts left by a quarter of its length: 8 pixels down is 2 pixels across.
    c.Line({x, y}, {x - l * 0.25f, y + l}, 0.7f, Hex(0xd0d8e0), 0.35f);
  }
  // The panels come after the rain so that no streak crosses their text.
  c.Bevel(4, 4, 92, 32, Hex(0x101820), Hex(0x506070), Hex(0x000000), 1);
  c.Plain(10, 9, "POS  4/20", Hex(0xffd040));
  c.Plain(10, 20, "LAP  9/16", Hex(0xffffff));
  c.Bevel(236, 4, 315, 32, Hex(0x101820), Hex(0x506070), Hex(0x000000), 1);
  c.Plain(242, 9, "WET", Hex(0x60c0ff));
  c.Plain(242, 20, "TYRES 62%", Hex(0xffffff));
  QuantOptions q;
  q.fixed = {{0, Col{0, 0, 0}}};
  q.dither = 0.45f;
  return Quantise(c, q);
}

// --- Zeppelin Affair: the grand saloon and the catwalk in the gas cells ---
namespace {
// This covers rows 150 to 199 completely, so scenes keep to the rows above and call it after their
// figures and rails, which may reach into the bar.
void VerbBar(Canvas& c, const char* message) {
  c.Rect(0, 150, 319, 199, Hex(0x1a100a));
  c.Rect(0, 150, 319, 151, Hex(0xb08a40));
  c.TextShadow(8, 154, message, Hex(0xf0e0b0), Hex(0x000000), 1, 1, &Font::Small());
  const char* verbs[] = {"LOOK", "TALK", "TAKE", "USE", "WALK", "NOTES"};
  for (int i = 0; i < 6; ++i) {
    // Buttons fill two rows of three. Number 4 is in column 1 of the second row, so its corner is
    // at 58, 182.
    int x0 = 6 + (i % 3) * 52, y0 = 166 + (i / 3) * 16;
    Button(c, x0, y0, x0 + 48, y0 + 13, verbs[i], Hex(0x4a2a14), i == 1 ? Hex(0xffe080) : Hex(0xe0c890));
  }
  for (int i = 0; i < 4; ++i) {
    // Slots start at 168, 205, 242 and 279. The four items below are placed by fixed coordinates
    // inside them, so changing this spacing means moving the items as well.
    int x0 = 168 + i * 37;
    c.Bevel(x0, 166, x0 + 33, 195, Hex(0x2a1a10), Hex(0x8a6030), Hex(0x0a0604), 1);
  }
  // A notebook, a ticket, a key, a pocket watch.
  c.Rect(174, 172, 194, 189, Hex(0x6a2a1a));
  c.Rect(176, 174, 192, 187, Hex(0xe8dcc0));
  c.Rect(212, 175, 232, 186, Hex(0xd8c890));
  c.Plain(213, 177, "No7", Hex(0x6a2a10));
  c.Disc({255, 178}, 4, Hex(0xc0a040));
  c.Line({258, 181}, {266, 189}, 2, Hex(0xc0a040));
  c.Disc({292, 180}, 8, Hex(0xd0b050));
  c.Disc({292, 180}, 6, Hex(0xf0ecd8));
  c.Line({292, 180}, {292, 175}, 1, Hex(0x202020));
  c.Line({292, 180}, {296, 182}, 1, Hex(0x202020));
}

// The point is the ground between the feet and the height is in pixels. The shapes are laid out on
// a figure about 60 units tall, with negative y going up, and scaled by h / 60.
void Figure(Canvas& c, V2 feet, float h, Col coat, Col skin, bool dress) {
  float u = h / 60;
  auto P = [&](float x, float y) { return feet + V2{x, y} * u; };
  // Lit from the windows behind and to the left: a lighter left edge.
  auto body = [&](const std::vector<V2>& pts, Col col) {
    float x0 = 1e9f, x1 = -1e9f;
    // The horizontal extent of the outline is needed first, as the shading runs from 1.25 at its
    // left edge to 0.75 at its right, with a brighter rim about 1.2 pixels wide inside the
    // outline.
    for (V2 p : pts) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    c.PaintSdf([&](V2 p) { return SdPolygon(p, pts); },
               [&](int x, int, float d) { return col * (1.25f - 0.5f * (x - x0) / std::max(1.f, x1 - x0)) * (d > -1.2f ? 1.2f : 1.f); });
  };
  if (dress) body({P(-10, 0), P(10, 0), P(5, -28), P(-5, -28)}, coat);
  else {
    body({P(-5, 0), P(-1, 0), P(-1, -26), P(-5, -26)}, coat * 0.7f);
    body({P(1, 0), P(5, 0), P(5, -26), P(1, -26)}, coat * 0.7f);
    c.Rect(int(P(-6, -1).x), int(P(-6, -1).y), int(P(-1, 0).x), int(P(-1, 0).y), Hex(0x101010));
    c.Rect(int(P(1, -1).x), int(P(1, -1).y), int(P(6, 0).x), int(P(6, 0).y), Hex(0x101010));
  }
  // The torso starts at -24 while the legs or skirt reach at least -26, so painting it afterwards
  // hides the join.
  body({P(-6, -24), P(6, -24), P(8, -44), P(4, -47), P(-4, -47), P(-8, -44)}, coat);
  if (!dress) body({P(-1.5f, -46), P(1.5f, -46), P(0.8f, -36), P(-0.8f, -36)}, Hex(0xf0f0f0));  // shirt front
  c.Line(P(-7.5f, -43), P(-9, -26), 2.6f * u, coat * 1.1f);
  c.Line(P(7.5f, -43), P(9, -26), 2.6f * u, coat * 0.8f);
  c.Disc(P(-9, -25), 1.6f * u, skin);
  c.Disc(P(9, -25), 1.6f * u, skin * 0.8f);
  c.Rect(int(P(-1.5f, -50).x), int(P(-1.5f, -50).y), int(P(1.5f, -47).x), int(P(1.5f, -47).y), skin * 0.8f);
  c.PaintSdf([&](V2 p) { return SdCircle(p, P(0, -53), 5 * u); },
             [&](int x, int, float) { return skin * (1.15f - 0.4f * (x - P(-5, 0).x) / (10 * u)); });
  Col hair = dress ? Hex(0x6a3a18) : Hex(0x2a1a10);
  // The hair is a slightly larger circle cut off below -55. The head reaches from -58 to -48, so
  // about the top three units are covered and the face stays open.
  c.FillSdf([&](V2 p) { return std::max(SdCircle(p, P(0, -54), 5.6f * u), p.y - P(0, -55).y); }, hair);
  if (dress) c.Disc(P(0, -59), 3 * u, hair);  // a bun
}
}  // namespace

Indexed ShotZeppelinSaloon() {
  Canvas c;
  // Back wall: mahogany panels and a long row of slanted windows.
  c.Shade(0, 0, 319, 149, [](int x, int y, Col) {
    Col wood = Planks(x / 320.f, y / 150.f, 20, Hex(0x6a2a12), 41);
    if (y > 20 && y < 84) {
      // Five windows of 64 pixels span the wall. Glass takes columns 6 to 58 of each, which leaves
      // a bar 11 pixels wide where two neighbours meet.
      float wx = Fract(x / 64.f);
      if (wx > 0.08f && wx < 0.92f) {
        float t = (y - 20) / 64.f;
        Col sky = Ramp({Hex(0x3a4a8a), Hex(0xc07a6a), Hex(0xffc080)}, t);
        float cl = Fbm2(x * 0.02f, y * 0.06f, 5, 7);
        sky = Mix(sky, Hex(0xffe0c0), Smooth(0.1f, 0.4f, cl) * 0.6f);
        // The sea fades in between rows 70 and 84 instead of starting at a line, so the horizon
        // looks hazy.
        if (y > 70) sky = Mix(sky, Hex(0x2a4a6a), Smooth(70, 84, float(y)));  // the Atlantic far below
        return sky;
      }
      // Brightness is 0.8 at the seam between two windows and about 1.06 at the glass, which
      // shades each bar as two strips rising away from its middle.
      return Hex(0xb08a40) * (0.8f + 0.4f * (wx < 0.5f ? wx : 1 - wx) * 8);  // brass mullions
    }
    if (y == 20 || y == 84 || y == 85) return Hex(0xd8b060);
    return wood;
  });
  // Floor: patterned carpet in perspective.
  c.Shade(0, 108, 319, 149, [](int x, int y, Col) {
    // The floor's vanishing line is row 96, above the first carpet row at 108, so dy is at least
    // 12 and the division below has no zero to meet.
    float dy = y - 96.f;
    float z = 80 / dy, gx = (x - 160) * z / 80;
    // Rounding down matters here: left of column 160 gx is negative, and a plain cast would round
    // towards zero and join two squares into one wide one at the centre.
    float pat = (int(std::floor(gx * 2)) + int(std::floor(z * 2))) & 1;
    Col carpet = pat ? Hex(0x7a1a20) : Hex(0x5a1018);
    if (std::fabs(Fract(gx * 2) - 0.5f) < 0.05f) carpet = Hex(0xc09040);
    return carpet * (0.6f + 0.4f * (dy / 54));
  });
  c.Rect(0, 104, 319, 107, Hex(0x3a1a0a));
  // Chandeliers.
  for (float x : {80.f, 240.f}) {
    c.Line({x, 0}, {x, 8}, 1, Hex(0xc0a040));
    c.Poly({{x - 14, 10}, {x + 14, 10}, {x + 6, 16}, {x - 6, 16}}, Hex(0xd8b050));
    for (int k = -2; k <= 2; ++k) c.Glow({x + k * 6, 9}, 6, Hex(0xffe0a0) * 0.8f, 2);
  }
  // Tables with white cloths, and the passengers.
  for (float x : {60.f, 250.f}) {
    c.PaintSdf([&](V2 p) { return SdBox(p, {x, 116}, {24, 4}, 2); }, [](int, int, float) { return Hex(0xf0ece0); });
    c.Rect(int(x) - 20, 120, int(x) + 20, 134, Hex(0xe0dcd0));
    c.Rect(int(x) - 2, 134, int(x) + 2, 142, Hex(0x3a2010));
    c.Disc({x - 8, 111}, 2.5f, Hex(0xe0e8f0));
  }
  // Passengers are drawn in order of their foot row, 132, 134, 140 and 140, so those nearer the
  // viewer overlap the ones behind and the tables.
  Figure(c, {36, 132}, 56, Hex(0x1a1a22), Hex(0xe8c0a0), false);
  Figure(c, {286, 134}, 58, Hex(0x6a2a5a), Hex(0xf0d0b0), true);
  Figure(c, {170, 140}, 64, Hex(0x3a3a4a), Hex(0xe0b890), false);
  Figure(c, {128, 140}, 60, Hex(0x8a6a3a), Hex(0xf0d0b0), true);
  VerbBar(c, "The Grand Saloon. Herr Brandt reads.");
  QuantOptions q;
  // Index 1 is pinned to the colour VerbBar uses for its message, so the text keeps its exact
  // shade.
  q.fixed = {{0, Col{0, 0, 0}}, {1, Hex(0xf0e0b0)}};
  q.dither = 0.45f;
  return Quantise(c, q);
}

Indexed ShotZeppelinCatwalk() {
  Canvas c;
  // The hull rings, plank path, handrails, lamps and far figure are all placed from this point, so
  // moving it shifts the far end of the whole scene.
  const V2 vp{168, 70};  // where the keel walkway vanishes
  c.Shade(0, 0, 319, 149, [&](int x, int y, Col) {
    V2 p{x + 0.5f, y + 0.5f};
    V2 d = p - vp;
    // The hull's section is a twelve-sided ring: distance in that shape.
    float a = std::atan2(d.y, d.x);
    const float sides = 12;
    // This is the angle from the middle of the nearest flat side, within 15 degrees either way.
    float sa = (Fract(a / (2 * kPi) * sides) - 0.5f) * 2 * kPi / sides;
    // The correction makes the value constant along a flat side. A pixel 96.6 from the centre at
    // the middle of a side and one 100 away at a corner both give about 100.
    float r = d.Len() * std::cos(sa) / std::cos(kPi / sides);
    // The floor of 1 keeps the division finite at the vanishing point and caps the depth at 60.
    float z = 60 / std::max(r, 1.f);
    // Gas cells bulge between the ring frames and between the corner girders.
    float across = std::cos(sa * sides / 2);
    float along = 0.5f + 0.5f * std::cos(Fract(z * 1.2f) * 2 * kPi);
    float light = Clamp01(0.25f + 0.9f * std::exp(-r / 80.f)) * (0.75f + 0.25f * std::sin(a + 1.2f));
    Col cloth = Mix(Hex(0x3a3226), Hex(0xd8c8a0), Clamp01(along * across * 0.8f + 0.12f * Fbm2(a * 4, z * 3, 3, 4)));
    Col col = cloth * light;
    Col metal = Hex(0x9a968a) * light;
    // Ring frames: a lattice girder at each step of depth.
    float ring = std::fabs(Fract(z * 1.2f + 0.5f) - 0.5f) / (z * 1.2f) * r;  // in pixels
    // Rings get thicker towards the viewer: 3.6 pixels either way at depth 4, 9.6 at depth 1, and
    // no more than that when closer.
    if (ring < 1.6f + 8 / std::max(z, 1.f)) {
      float lat = std::fabs(Fract(a / (2 * kPi) * 96) - 0.5f);
      col = Mix(metal * 0.6f, metal, lat < 0.2f ? 1.f : 0.4f);
    }
    // Corner girders running the length of the ship.
    if (std::fabs(sa) > kPi / sides - 0.6f / std::max(r, 3.f) - 0.012f) col = metal * 0.8f;
    return col;
  });
  // The keel walkway: a narrow plank path with handrails.
  c.Shade(0, 70, 319, 149, [&](int x, int y, Col o) {
    float dy = y + 0.5f - vp.y;
    if (dy <= 0) return o;
    float half = dy * 0.42f;
    float dx = x + 0.5f - vp.x;
    if (std::fabs(dx) > half) return o;
    // Depth makes the planks shorten towards the vanishing point: one covers dy 40 to 60, the next
    // 30 to 40.
    float z = 40 / dy;
    Col wood = (int(std::floor(z * 3)) & 1) ? Hex(0x6a5030) : Hex(0x5a4428);
    if (std::fabs(dx) > half * 0.9f) wood = Hex(0x2a2a28);
    return wood * Clamp01(0.3f + dy / 80);
  });
  for (int side : {-1, 1}) {
    c.Line(vp + V2{side * 4.f, -4}, {side < 0 ? 10.f : 310.f, 128}, 1.6f, Hex(0x5a5a52));
    c.Line(vp + V2{side * 3.f, 2}, {side < 0 ? 40.f : 280.f, 150}, 1.0f, Hex(0x4a4a44));
  }
  // Lamps along the way, and a figure far ahead in a long coat.
  for (float t : {0.25f, 0.5f, 0.8f}) {
    // The lamps lie on one ray from the vanishing point, and t sets both distance and size. At 0.5
    // the lamp is at 136, 46 with a disc of 2.5 pixels.
    V2 p = vp + V2{-40, -30} * t * 1.6f;
    c.Glow(p, 20 * t + 6, Hex(0xffd080) * 0.7f, 2);
    c.Disc(p, 1.5f + 2 * t, Hex(0xfff0c0));
  }
  Figure(c, vp + V2{2, 12}, 22, Hex(0x101010), Hex(0x6a5040), false);
  VerbBar(c, "Someone is out on the keel walkway...");
  QuantOptions q;
  q.fixed = {{0, Col{0, 0, 0}}, {1, Hex(0xf0e0b0)}};
  q.dither = 0.45f;
  return Quantise(c, q);
}

// --- Frontline '44: the hex map of Normandy ---
Indexed ShotFrontline() {
  Canvas c;
  const float R = 11;  // hex radius
  // The hexes stand on a point: this is their width between flat sides, about 19.05. Rows lie 1.5
  // R = 16.5 apart, with odd rows shifted by half a width.
  const float W = R * std::sqrt(3.f);
  // Negative results are sea, positive ones land, with the value giving the rows south of the
  // shoreline.
  auto coast = [](float x, float y) { return y - (46 + 10 * std::sin(x * 0.03f) + 6 * Fbm2(x * 0.02f, 0, 3, 4)); };
  c.Rect(0, 0, 319, 199, Hex(0x202020));
  c.Shade(0, 0, 231, 199, [&](int x, int y, Col) {
    // Which hex is this pixel in: nearest hex centre on an offset grid.
    float fx = x + 0.5f, fy = y + 0.5f;
    float best = 1e9f;
    V2 centre{};
    int col = 0, row = 0;
    // The nearest centre of such a grid defines the hex. Dividing gives a rough row and column,
    // and trying one step either way makes up for the rounding and the shifted rows.
    for (int j = int(fy / (1.5f * R)) - 1; j <= int(fy / (1.5f * R)) + 1; ++j)
      for (int i = int(fx / W) - 1; i <= int(fx / W) + 1; ++i) {
        // The bit test also holds for row -1, which can come up at the top of the map and must be
        // shifted like any odd row.
        V2 h{i * W + ((j & 1) ? W / 2 : 0), j * 1.5f * R};
        float d = (V2{fx, fy} - h).Len();
        if (d < best) best = d, centre = h, col = i, row = j;
      }
    // Terrain is sampled at the hex centre, not at the pixel, so a hex has one kind of ground
    // throughout and the coast follows the hex borders.
    float terrain = coast(centre.x, centre.y);
    Col base;
    if (terrain < 0) base = Hex(0x3a6a9a);
    else if (terrain < 8) base = Hex(0xd8c890);            // beach
    else {
      float n = Fbm2(centre.x * 0.03f, centre.y * 0.03f, 3, 8);
      base = n > 0.15f ? Hex(0x5a7a3a) : n < -0.2f ? Hex(0xa0a070) : Hex(0x7a9a4a);  // bocage, open, fields
      if (Hash01(col, row, 9) > 0.92f) base = Hex(0x9a8a7a);                          // a town
    }
    // Hex edges: the distance to the hex border.
    V2 q = V2{std::fabs(fx - centre.x), std::fabs(fy - centre.y)};
    // By symmetry one quarter is enough: the larger of the distances towards the upright side and
    // the slanted side reaches W / 2, about 9.5, at the border. The outer 0.6 of each hex is
    // darkened, so neighbours share a line of about 1.2 pixels.
    float edge = std::max(q.x, q.x * 0.5f + q.y * 0.866f);
    if (edge > W / 2 - 0.6f) return base * 0.7f;
    // The hexes to be dotted are recognised by their colour, so changing the greens above can add
    // the dots to other ground or remove them.
    if (terrain >= 8 && base.g > 0.45f && base.r < 0.4f && Hash01(x, y, 3) > 0.8f) return base * 0.7f;  // hedgerow dots
    return base;
  });
  // A river and a road.
  for (float t = 0; t < 1; t += 0.01f) {
    c.Line({60 + t * 40, 60 + t * 140}, {60 + (t + 0.01f) * 40, 60 + (t + 0.01f) * 140}, 2, Hex(0x3a6a9a));
    c.Line({10 + t * 220, 150 - t * 40}, {10 + (t + 0.01f) * 220, 150 - (t + 0.01f) * 40}, 1.2f, Hex(0x8a5a30));
  }
  // Counters: Allied (olive) and German (grey), with unit symbols.
  auto counter = [&](V2 p, bool allied, bool armour, int strength) {
    Col face = allied ? Hex(0xb0a860) : Hex(0x8a9098);
    // The black square lies one pixel right and down of the face, so a thin shadow remains visible
    // along two sides.
    c.Rect(int(p.x) - 7, int(p.y) - 7, int(p.x) + 8, int(p.y) + 8, Hex(0x101010));
    c.Bevel(int(p.x) - 8, int(p.y) - 8, int(p.x) + 7, int(p.y) + 7, face, face * 1.3f, face * 0.5f);
    c.Rect(int(p.x) - 5, int(p.y) - 5, int(p.x) + 4, int(p.y) - 1, Hex(0xf0f0e0));
    c.Rect(int(p.x) - 5, int(p.y) - 5, int(p.x) + 4, int(p.y) - 5, Hex(0x202020));
    c.Rect(int(p.x) - 5, int(p.y) - 1, int(p.x) + 4, int(p.y) - 1, Hex(0x202020));
    if (armour) c.Ring(p + V2{-0.5f, -3}, 1.8f, 0.8f, Hex(0x202020));
    else c.Line(p + V2{-5, -5}, p + V2{4, -1}, 0.8f, Hex(0x202020)), c.Line(p + V2{-5, -1}, p + V2{4, -5}, 0.8f, Hex(0x202020));
    // There is room for two digits and the terminator. A strength of 100 would be cut to 10.
    char s[3];
    std::snprintf(s, sizeof s, "%d", strength);
    // Digits are set one at a time, 8 pixels apart, and a two digit number starts 4 pixels further
    // left to stay centred.
    for (int i = 0; s[i]; ++i) c.Plain(int(p.x) - 3 + i * 8 - (s[1] ? 4 : 0), int(p.y) - 1, std::string(1, s[i]), Hex(0x101010));
  };
  counter({62, 70}, true, false, 8);
  counter({96, 62}, true, true, 6);
  counter({140, 74}, true, false, 7);
  counter({180, 66}, true, false, 5);
  counter({80, 104}, false, false, 4);
  counter({122, 110}, false, true, 9);
  counter({170, 102}, false, false, 3);
  counter({210, 120}, false, true, 7);
  // The ring marks the counter at the same coordinates, whose strength of 6 is repeated in the
  // side panel. Change the three together.
  c.Ring({96, 62}, 12, 1.4f, Hex(0xffff40));
  // The side panel.
  c.Bevel(234, 2, 317, 197, Hex(0x2a2a2a), Hex(0x6a6a6a), Hex(0x0a0a0a), 1);
  Col ink = Hex(0xe0e0d0), hi = Hex(0xffd040);
  c.Plain(238, 8, "6 JUNE 44", hi);
  c.Plain(238, 18, "TURN 1 AM", ink);
  c.Plain(238, 32, "WEATHER", ink);
  c.Disc({254, 50}, 6, Hex(0xffd040));
  c.Disc({266, 52}, 6, Hex(0xc0c0c8));
  c.Disc({274, 50}, 5, Hex(0xc0c0c8));
  c.Line({238, 64}, {312, 64}, 1, Hex(0x6a6a6a));
  c.Plain(238, 70, "3 INF DIV", hi);
  c.Plain(238, 82, "ARMD BDE", ink);
  c.Plain(238, 96, "STR  6", ink);
  c.Plain(238, 106, "SUP  OK", ink);
  c.Plain(238, 116, "MOR  7", ink);
  c.Plain(238, 126, "FAT  2", ink);
  c.Plain(238, 136, "MP   4", ink);
  const char* keys[] = {"MOVE", "FIRE", "INFO", "END"};
  for (int i = 0; i < 4; ++i) Button(c, 239, 148 + i * 12, 312, 158 + i * 12, keys[i], Hex(0x4a4a4a), ink);
  QuantOptions q;
  q.fixed = {{0, Hex(0x202020)}, {1, ink}};
  q.dither = 0.3f;
  return Quantise(c, q);
}

// --- Night Harrier: low over the city at night, and the campaign map ---
Indexed ShotNightCockpit() {
  Canvas c;
  const float hz = 76;
  // The dark ground with the city's lights in perspective.
  c.Shade([&](int, int y) -> Col {
    if (y < hz) return Ramp({Hex(0x000004), Hex(0x040818), Hex(0x0c1428)}, y / hz);
    float dy = y + 0.5f - hz;
    return Hex(0x04060a) + Hex(0x101a20) * (0.5f * std::exp(-dy / 20.f));
  });
  Rng r(11);
  for (int i = 0; i < 5000; ++i) {
    // Lights on streets: points on a ground grid, projected.
    float gx = std::floor(r.Range(-40, 40)) * 0.5f + (r.F() < 0.5f ? r.Range(0, 0.5f) : 0);
    // Multiplying two draws crowds the lights towards the near end of the range from 2.5 to 59.5.
    // The next line snaps part of them to half units, which forms the cross streets.
    float gz = 2.5f + 57 * r.F() * r.F();
    if (r.F() < 0.6f) gz = std::floor(gz * 2) * 0.5f;
    // Thinner in the suburbs, none in the river's bend.
    if (Fbm2(gx * 0.15f, gz * 0.15f, 3, 21) < -0.15f) continue;
    // Both axes divide by depth. A light at gx = 1, gz = 5 lands at 192, 124; at the nearest
    // depth, 2.5, the row is 172.
    float x = 160 + gx * 160 / gz, y = hz + 240 / gz;
    if (x < 0 || x > 319 || y > 199) continue;
    Col col = r.F() < 0.7f ? Hex(0xffc060) : Hex(0xd0e0ff);
    // Lights closer than 12 have full strength. Above 0.8, which means closer than 24, a faint
    // second pixel makes them look wider.
    float b = Clamp01(1.2f - gz / 60);
    c.Add(int(x), int(y), col * (0.5f + 0.6f * b));
    if (b > 0.8f) c.Add(int(x) + 1, int(y), col * 0.3f);
  }
  // Fires on the ground, and tracer climbing towards us.
  c.Glow({70, 112}, 22, Hex(0xff6010) * 0.9f, 2);
  c.Glow({70, 112}, 6, Hex(0xffe080), 1.5f);
  c.Glow({238, 96}, 14, Hex(0xff6010) * 0.7f, 2);
  // A dash runs 2 left and 4 up, the same slope as the step of 6 and 12 between dashes, so they
  // line up as one burst.
  for (int i = 0; i < 7; ++i) c.Line({250.f - i * 6, 120.f - i * 12}, {248.f - i * 6, 116.f - i * 12}, 1.4f, Hex(0xffd060));
  for (int i = 0; i < 5; ++i) c.Line({40.f + i * 8, 140.f - i * 14}, {42.f + i * 8, 136.f - i * 14}, 1.4f, Hex(0xff8040));
  // Head-up display: pitch ladder, heading tape, speed and height.
  Col hud = Hex(0x40ff60);
  for (int k = -2; k <= 2; ++k) {
    // Rungs are 22 rows apart around row 76, the same row as hz above, so the ladder's zero line
    // lies on the ground's horizon. Both numbers must move together.
    float y = 76 + k * 22.f;
    if (k == 0) {
      c.Line({100, y}, {146, y}, 1, hud), c.Line({174, y}, {220, y}, 1, hud);
      continue;
    }
    c.Line({124, y}, {146, y}, 1, hud), c.Line({174, y}, {196, y}, 1, hud);
    // The end ticks point towards the horizon: down on rungs above it and up on rungs below.
    c.Line({124, y}, {124, y + (k < 0 ? 3.f : -3.f)}, 1, hud);
    c.Line({196, y}, {196, y + (k < 0 ? 3.f : -3.f)}, 1, hud);
    char s[4];
    std::snprintf(s, sizeof s, "%d", std::abs(k) * 5);
    c.Plain(k < 0 ? 104 : 104, int(y) - 4, s, hud);
  }
  c.Ring({160, 82}, 4, 1, hud);
  c.Line({152, 82}, {156, 82}, 1, hud), c.Line({164, 82}, {168, 82}, 1, hud), c.Line({160, 78}, {160, 74}, 1, hud);
  // The remainder of a negative odd number is -1, which still counts as true, so odd marks are
  // short and even marks long on both sides of the middle.
  for (int i = -5; i <= 5; ++i) c.Line({160.f + i * 12, 14}, {160.f + i * 12, i % 2 ? 17.f : 20.f}, 1, hud);
  c.Plain(148, 22, "275", hud);
  c.Rect(66, 118, 96, 128, Hex(0x000000), 0.5f);
  c.Plain(68, 119, "480", hud);
  c.Rect(224, 118, 254, 128, Hex(0x000000), 0.5f);
  c.Plain(226, 119, "200", hud);
  c.Plain(226, 130, "TFR", hud);
  c.Line({200, 102}, {214, 102}, 1, hud), c.Line({200, 116}, {214, 116}, 1, hud);
  c.Line({200, 102}, {200, 116}, 1, hud), c.Line({214, 102}, {214, 116}, 1, hud);
  c.Plain(198, 120, "TGT", hud);
  // Canopy arch and the dark cockpit, with the infra-red display.
  c.Poly({{0, 0}, {24, 0}, {60, 140}, {0, 150}}, Hex(0x0a0c10));
  c.Poly({{320, 0}, {296, 0}, {260, 140}, {320, 150}}, Hex(0x0a0c10));
  std::vector<V2> panel = {{0, 150}, {60, 140}, {110, 136}, {210, 136}, {260, 140}, {320, 150}, {320, 200}, {0, 200}};
  c.PaintSdf([&](V2 p) { return SdPolygon(p, panel); }, [](int x, int y, float d) {
    return d > -1.5f ? Hex(0x3a4048) : Metal(x, y, Hex(0x14181e), 4);
  });
  Screen(c, 112, 144, 208, 194, Hex(0x021004), Hex(0x303840));
  // The infra-red picture: buildings and a bridge in shades of green.
  c.Shade(112, 144, 208, 194, [](int x, int y, Col o) {
    float t = (y - 144) / 50.f;
    float ground = 0.25f + 0.2f * Fbm2(x * 0.1f, y * 0.1f, 3, 5);
    // Columns are grouped in blocks of nine. One hash decides whether a block has a building and a
    // second sets its roof, up to 14 rows above row 160.
    float bld = (Hash01(x / 9, 0, 4) > 0.4f && y > 160 - 14 * Hash01(x / 9, 1, 4)) ? 0.55f : 0;
    float road = std::fabs(y - (176 - (x - 112) * 0.2f)) < 2 ? 0.8f : 0;
    // The brightest of ground, building and road wins, so the road stays visible across the
    // buildings.
    float v = std::max(std::max(ground, bld), road) * (0.8f + 0.2f * t);
    // A tenth of what Screen painted is kept, so that call has to come first.
    return Hex(0x60ff80) * v + o * 0.1f;
  });
  c.Plain(116, 146, "FLIR", Hex(0xa0ffb0));
  Screen(c, 20, 156, 96, 194, Hex(0x020602), Hex(0x303840));
  c.Plain(24, 160, "LGB  4", hud);
  c.Plain(24, 170, "RKT 38", hud);
  c.Plain(24, 180, "GUN 300", hud);
  Screen(c, 224, 156, 300, 194, Hex(0x060202), Hex(0x303840));
  c.Plain(228, 160, "THREAT", Hex(0xff6040));
  c.Ring({262, 182}, 9, 1, Hex(0x803020));
  c.Plain(256, 172, "", hud);
  c.Disc({268, 178}, 2, Hex(0xff4020));
  QuantOptions q;
  q.fixed = {{0, Col{0, 0, 0}}, {1, hud}};
  q.dither = 0.45f;
  return Quantise(c, q);
}

Indexed ShotNightMap() {
  Canvas c;
  // Height above the shore: negative is sea. Colouring, hill shading and town placement all call
  // this, so they agree on the same coastline.
  auto land = [](float x, float y) { return (x - 40) * 0.6f + (y - 20) * 0.35f + 40 * Fbm2(x * 0.015f, y * 0.015f, 5, 12) - 40; };
  c.Shade([&](int x, int y) {
    float h = land(x, y);
    // Water is lightest at the shore and reaches the dark colour where the height is -30 or less.
    if (h < 0) return Mix(Hex(0x1a3a6a), Hex(0x3a6a9a), Clamp01(1 + h / 30));
    float n = Fbm2(x * 0.04f, y * 0.04f, 4, 13);
    Col sand = Mix(Hex(0xb89a60), Hex(0xe0c890), Clamp01(n + 0.5f));
    if (h < 3) sand = Hex(0xf0e0b0);
    return sand;
  });
  // Ridges: hill shading from a height field.
  c.Shade(0, 0, 319, 199, [&](int x, int y, Col o) {
    if (land(x, y) < 0) return o;
    // The difference to the neighbour one pixel right and down stands in for the slope. Ground
    // falling that way is brightened: a drop of 0.02 gives 18 percent.
    float h0 = Fbm2(x * 0.015f, y * 0.015f, 3, 14), h1 = Fbm2((x + 1) * 0.015f, (y + 1) * 0.015f, 3, 14);
    return o * (1 + (h0 - h1) * 9) * (h0 > 0.3f ? 0.93f : 1.f);
  });
  // A map grid with its squares lettered.
  for (int x = 40; x < 320; x += 60) c.Rect(x, 0, x, 199, Hex(0x6a5a3a), 0.35f);
  for (int y = 20; y < 200; y += 60) c.Rect(0, y, 319, y, Hex(0x6a5a3a), 0.35f);
  // Towns.
  Rng tr(15);
  for (int i = 0; i < 24; ++i) {
    float x = tr.Range(10, 310), y = tr.Range(10, 190);
    // Both coordinates are drawn before this test, so altering the coast can hide or reveal towns
    // but does not move the others.
    if (land(x, y) < 2) continue;
    c.Rect(int(x), int(y), int(x) + 2, int(y) + 2, Hex(0x4a3a2a));
  }
  c.Plain(66, 120, "SABRAH", Hex(0x3a2a18));
  c.Plain(236, 176, "KHAR", Hex(0x3a2a18));
  // Wadis, roads and the front line.
  for (float t = 0; t < 1; t += 0.005f) {
    // The step is small enough that neighbouring dots are at most about 1.6 pixels apart, less
    // than their width of 1.8, so the wadi looks like a continuous line.
    V2 a{120 + t * 190, 30 + t * 160 + 8 * std::sin(t * 12)};
    c.Disc(a, 0.9f, Hex(0x8a6a3a));
    V2 b{60 + t * 250, 160 - t * 60};
    c.Disc(b, 0.7f, Hex(0x303030));
  }
  // A segment covers half of its step of 0.04, which leaves equal gaps and makes a dashed front.
  for (float t = 0; t < 1; t += 0.04f) c.Line({150 + t * 160, 10 + t * 50}, {150 + (t + 0.02f) * 160, 10 + (t + 0.02f) * 50}, 1.6f, Hex(0xc01010));
  c.Plain(262, 40, "FRONT", Hex(0xa01010));
  // Targets and the route.
  struct Tgt {
    V2 p;
    const char* name;
  };
  Tgt tg[] = {{{196, 92}, "BRIDGE"}, {{244, 132}, "SAM"}, {{150, 150}, "DEPOT"}};
  // The route starts and ends at the base and repeats the target positions by value, so a target
  // that moves must be changed in both lists.
  std::vector<V2> route = {{40, 180}, {110, 120}, {196, 92}, {244, 132}, {150, 150}, {40, 180}};
  // The legs are drawn before the markers, which then cover the line ends.
  for (size_t i = 0; i + 1 < route.size(); ++i) c.Line(route[i], route[i + 1], 1.2f, Hex(0x2040c0));
  for (auto& t : tg) {
    c.Rect(int(t.p.x) - 4, int(t.p.y) - 4, int(t.p.x) + 4, int(t.p.y) + 4, Hex(0xd02020));
    c.Rect(int(t.p.x) - 2, int(t.p.y) - 2, int(t.p.x) + 2, int(t.p.y) + 2, Hex(0xffffff));
    c.Plain(int(t.p.x) + 7, int(t.p.y) - 4, t.name, Hex(0x3a1008));
  }
  c.Poly({{40, 174}, {46, 186}, {34, 186}}, Hex(0x2040c0));
  c.Plain(50, 182, "BASE", Hex(0x101a40));
  // The briefing panel.
  c.Bevel(4, 4, 134, 52, Hex(0x1a2018), Hex(0x6a7a60), Hex(0x050605), 1);
  c.Plain(10, 9, "CAMPAIGN 2", Hex(0xffd040));
  c.Plain(10, 20, "NIGHT 14", Hex(0xe0e8d0));
  c.Plain(10, 31, "DROP THE", Hex(0xe0e8d0));
  c.Plain(10, 41, "WADI BRIDGE", Hex(0xe0e8d0));
  QuantOptions q;
  // Index 0 is pinned to the deep sea colour used in the first pass above.
  q.fixed = {{0, Hex(0x1a3a6a)}};
  q.dither = 0.4f;
  return Quantise(c, q);
}

}  // namespace art
