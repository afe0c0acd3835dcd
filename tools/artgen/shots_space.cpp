// Screen shots for "Privateer" and "Wing Commander Academy": cockpit views
// in space, a trading terminal and a simulator's mission builder.
#include "pictures.h"
#include "shotkit.h"
#include "shots.h"

namespace art {

namespace {
// Works on a point n of the globe: the sine of n.y makes bands of latitude, and adding h * 5 bends
// them so they don't run as straight stripes. Crests below 0.4 leave the sand colour alone; the
// strongest darken it by at most 40%.
Col DesertWorld(V3 n) {
  float h = Fbm3(n.x * 4, n.y * 4, n.z * 4, 6, 91);
  float bands = std::sin(n.y * 14 + h * 5);
  Col c = Mix(Hex(0x8a4a20), Hex(0xe0a060), Clamp01(h + 0.5f));
  c = Mix(c, Hex(0x6a3018), Smooth(0.4f, 0.9f, bands) * 0.4f);
  return c;
}

// The narrow step from -0.1 to 0.3 turns smooth noise into fairly sharp shores between blue and
// near white. A wider step would blur them into haze.
Col IceWorld(V3 n) {
  float h = Fbm3(n.x * 3 + 4, n.y * 3, n.z * 3, 6, 92);
  Col c = Mix(Hex(0x2a5a8a), Hex(0xd8ecff), Smooth(-0.1f, 0.3f, h));
  return c;
}

// Green vector ink on a cockpit display.
const Col kVdu = Hex(0x40ff70);
const Col kVduDim = Hex(0x188838);

// Blip positions are fractions of the radius with y pointing down, so {0.3, -0.45} at r = 22 lands
// 6.6 pixels right of the centre and 9.9 above it. Nothing clips them: keep their length below 1
// or they leave the dial.
void Radar(Canvas& c, V2 ctr, float r, const std::vector<std::pair<V2, Col>>& blips) {
  c.Disc(ctr, r + 3, Hex(0x101010));
  c.Disc(ctr, r, Hex(0x041008));
  c.Ring(ctr, r, 1, kVduDim);
  c.Ring(ctr, r * 0.5f, 1, kVduDim * 0.7f);
  c.Line(ctr - V2{r, 0}, ctr + V2{r, 0}, 0.8f, kVduDim * 0.7f);
  c.Line(ctr - V2{0, r}, ctr + V2{0, r}, 0.8f, kVduDim * 0.7f);
  for (auto& [p, col] : blips) c.Disc(ctr + p * r, 1.4f, col);
}

// The HUD's gun sight and a target's brackets.
void Sight(Canvas& c, V2 p, Col col) {
  // The four arms stop 4 pixels short of the centre, which leaves the target visible around the
  // dot.
  c.Line(p + V2{-10, 0}, p + V2{-4, 0}, 1, col);
  c.Line(p + V2{4, 0}, p + V2{10, 0}, 1, col);
  c.Line(p + V2{0, -10}, p + V2{0, -4}, 1, col);
  c.Line(p + V2{0, 4}, p + V2{0, 10}, 1, col);
  c.Disc(p, 0.9f, col);
}

// s is half the box's side. Each corner's arms run back 40% of s towards the middle: with s = 22
// they are 8.8 pixels long and leave 26.4 open on each side.
void Brackets(Canvas& c, V2 p, float s, Col col) {
  for (int sx : {-1, 1})
    for (int sy : {-1, 1}) {
      V2 k = p + V2{sx * s, sy * s};
      c.Line(k, k - V2{sx * s * 0.4f, 0}, 1, col);
      c.Line(k, k - V2{0, sy * s * 0.4f}, 1, col);
    }
}

void Bolt(Canvas& c, V2 a, V2 b, Col col) {
  // Widest stroke first. In the reverse order the dim halo would cover the coloured body and the
  // white core.
  c.Line(a, b, 3.5f, col * 0.5f, 0.6f);
  c.Line(a, b, 1.5f, col);
  c.Line(a, b, 0.6f, Col{1, 1, 1});
}

// A ship outline with shield arcs, for the left display.
void ShieldDisplay(Canvas& c, V2 ctr, const float shields[4]) {
  std::vector<V2> ship = {{0, -14}, {4, -4}, {12, 6}, {4, 8}, {0, 12}, {-4, 8}, {-12, 6}, {-4, -4}};
  // The modulo joins the last point back to the first, which closes the outline.
  for (size_t i = 0; i < ship.size(); ++i) c.Line(ctr + ship[i], ctr + ship[(i + 1) % ship.size()], 1, kVdu);
  // Angles in radians, clockwise from straight up, because d below is (sin a, -cos a). Each arc
  // spans 1.3, so the entries of shields mean left, front, right and rear, in that order, with the
  // ship's nose pointing up.
  float start[] = {-2.2f, -0.6f, 0.9f, 2.5f};
  for (int q = 0; q < 4; ++q) {
    // Both limits are strict: exactly 0.6 is already yellow and exactly 0.3 is red.
    Col col = shields[q] > 0.6f ? kVdu : shields[q] > 0.3f ? Hex(0xffd040) : Hex(0xff4020);
    // A step of 0.05 at radius 19 moves about 0.95 pixels, less than a dot's width, so the dots
    // merge into a solid arc.
    for (float a = start[q]; a < start[q] + 1.3f; a += 0.05f) {
      V2 d{std::sin(a), -std::cos(a)};
      c.Disc(ctr + d * 19, 0.8f, col);
    }
  }
}

// A cockpit: console polygon painted as metal with a lit top edge.
void Console(Canvas& c, const std::vector<V2>& shape, Col base, uint32_t seed) {
  // The distance d is negative inside the polygon. The outer 2 pixels are brightened and the next
  // 2 darkened, which reads as a raised lip with a groove behind it.
  c.PaintSdf([&](V2 p) { return SdPolygon(p, shape); }, [&](int x, int y, float d) {
    Col m = Metal(x, y, base, seed);
    if (d > -2) m = m * 1.6f;
    else if (d > -4) m = m * 0.6f;
    return m;
  });
}

void Rivets(Canvas& c, const std::vector<V2>& at) {
  for (V2 p : at) {
    c.Disc(p, 1.3f, Hex(0x101010));
    // The highlight sits up and to the left of the dark disc, leaving a shadow on the lower right.
    c.Disc(p - V2{0.4f, 0.4f}, 0.7f, Hex(0xb0b0b0));
  }
}
}  // namespace

// Painted strictly back to front: space, planet, station, fighter and shots, then sight, struts
// and console, and the instruments last. Struts and console hide whatever runs past the glass, so
// anything outside the ship has to be drawn before them.
Indexed ShotPrivateerCockpit() {
  Canvas c;
  SpaceBackdrop(c, 0, 0, 319, 199, 14, Hex(0x6a2a14), Hex(0x243a6a), 0.7f);
  Planet(c, {258, 58}, 44, V3{-0.8f, -0.3f, 0.5f}, DesertWorld, Hex(0xffa060));
  // A far station: a wheel and its hub, lit from the left.
  V2 st{78, 42};
  c.PaintSdf([&](V2 p) {
    V2 q = p - st;
    // Stretching y before measuring squashes the ring to an ellipse, 16 wide by about 6.7 high
    // from its centre, so the wheel looks tilted. Its rim is 5 pixels thick at the sides but only
    // about 2 at top and bottom.
    q.y *= 2.4f;
    return std::fabs(q.Len() - 16) - 2.5f;
  }, [&](int x, int, float) { return Hex(0xa0a4b0) * (1.2f - (x - st.x + 16) / 40.f); });
  c.Rect(int(st.x) - 1, int(st.y) - 7, int(st.x) + 1, int(st.y) + 7, Hex(0x8a8e98));
  c.Disc(st, 3.5f, Hex(0xc0c4cc));
  c.Disc(st + V2{-1, -1}, 1.2f, Hex(0xffffff));
  for (int i = 0; i < 6; ++i) c.Add(int(st.x - 14 + i * 5.6f), int(st.y + 2), Hex(0xffe080));
  // An enemy fighter, banking across the sight, and its shots.
  V3 light{0.7f, 0.5f, 0.4f};
  DrawMesh(c, FighterMesh(Hex(0x9a9080), Hex(0x8a2020), 1.0f, 1.2f), {{7, -3.5f, 44}, -1.2f, 0.4f, 0.3f, 1}, {160, 84}, 300, light);
  // The mesh position above, projected by hand with the same centre and scale: 7 / 44 * 300 gives
  // x = 207.7, and y comes to 60.1. Glow, bolts, brackets and lead marker all hang on this point,
  // so change it together with the mesh's position.
  V2 enemy{160 + 7.f / 44 * 300, 84 - 3.5f / 44 * 300};
  c.Glow(enemy + V2{14, -6}, 7, Hex(0x60a0ff) * 0.8f, 2);
  Bolt(c, enemy + V2{-14, 4}, {112, 118}, Hex(0xff3020));
  Bolt(c, enemy + V2{-6, 12}, {146, 124}, Hex(0xff3020));
  Brackets(c, enemy, 22, Hex(0xff4040));
  c.Ring(enemy + V2{-24, 8}, 3, 1, Hex(0xffd040));  // lead marker
  Sight(c, {160, 84}, kVdu);

  // Canopy struts and the console.
  c.Poly({{0, 0}, {34, 0}, {78, 128}, {0, 150}}, Hex(0x2a2018));
  // The left strut mirrored about x = 160. The inner feet at (78, 128) and (242, 128) are also
  // corners of the console polygon, so the shapes meet without a gap.
  c.Poly({{320, 0}, {286, 0}, {242, 128}, {320, 150}}, Hex(0x2a2018));
  c.Poly({{0, 0}, {320, 0}, {320, 8}, {0, 8}}, Hex(0x1a140e));
  c.Shade(0, 0, 319, 150, [&](int x, int y, Col o) {
    // A lit edge along the struts.
    float d1 = std::fabs((x - 34) * 128.f - (y - 0) * 44.f) / 135.f;
    // Distance from a strut's inner edge: the cross product with the edge's direction (44, 128),
    // divided by its length of about 135. The second line mirrors the first.
    float d2 = std::fabs((x - 286) * 128.f + (y - 0) * 44.f) / 135.f;
    // The limits on y keep the highlight off the top bar and end it at the struts' feet.
    if (y > 8 && y < 128 && ((d1 < 1.2f && x > 33) || (d2 < 1.2f && x < 287))) return Hex(0x8a7a60);
    return o;
  });
  std::vector<V2> console = {{0, 150}, {78, 128}, {120, 122}, {200, 122}, {242, 128}, {320, 150}, {320, 200}, {0, 200}};
  Console(c, console, Hex(0x5a4a36), 7);
  Rivets(c, {{12, 160}, {12, 192}, {308, 160}, {308, 192}, {100, 131}, {220, 131}});
  // Displays: shields on the left, the target on the right, radar between.
  Screen(c, 22, 146, 96, 192, Hex(0x020a04), Hex(0x3a3a3a));
  // In the order of ShieldDisplay's arcs: left, front, right, rear. Only the right one, at 0.35,
  // falls in the yellow range.
  const float shields[4] = {0.9f, 0.7f, 0.35f, 0.8f};
  ShieldDisplay(c, {59, 166}, shields);
  c.Plain(26, 183, "ARMOR 84", kVdu);
  Screen(c, 224, 146, 298, 192, Hex(0x020a04), Hex(0x3a3a3a));
  c.Plain(228, 149, "TARGET", kVdu);
  // The fighter's shape again in display greens, at distance 12 with scale 60, so about 5 pixels
  // per unit.
  DrawMesh(c, FighterMesh(kVduDim, kVdu * 0.6f, 1.0f, 1.2f), {{0, 0, 12}, 0.8f, -0.5f, 0, 1}, {261, 168}, 60, light, {0.6f, 0.6f, 0.6f});
  c.Plain(228, 183, "1420 M", kVdu);
  Radar(c, {160, 163}, 22, {{{0.3f, -0.45f}, Hex(0xff4040)}, {{-0.6f, 0.2f}, Hex(0xff4040)}, {{0.1f, 0.7f}, kVdu}, {{-0.2f, -0.3f}, Hex(0xffffff)}});
  c.Plain(108, 150, "SET", Hex(0xffb040));
  c.Plain(108, 160, "300", Hex(0xffb040));
  c.Plain(192, 150, "KPS", Hex(0xffb040));
  c.Plain(192, 160, "285", Hex(0xffb040));
  for (int i = 0; i < 8; ++i) c.Rect(106, 178 - i * 0 + 0, 106 + i * 3, 180, Hex(0x20c040) * (i < 6 ? 1.f : 0.3f));
  // Both ends of a Rect are painted, so each tick is 2 pixels wide with a gap of 1. Seven of ten
  // are lit.
  for (int i = 0; i < 10; ++i) c.Rect(190 + i * 3, 176, 191 + i * 3, 184, i < 7 ? Hex(0xd0a030) : Hex(0x3a2a10));
  QuantOptions q;
  // Entry 0 of the palette is pinned to black; the other entries are left to the quantiser.
  q.fixed = {{0, Col{0, 0, 0}}};
  q.dither = 0.5f;
  return Quantise(c, q);
}

Indexed ShotPrivateerTrade() {
  Canvas c;
  // The base's concourse, dim and warm, behind the exchange terminal.
  c.Shade([&](int x, int y) {
    float t = y / 199.f;
    Col wall = Ramp({Hex(0x2a1a12), Hex(0x4a3020), Hex(0x1a100a)}, t);
    // The test passes only within 0.8 pixels of a panel's middle, which makes a seam one pixel
    // wide at x = 20, 60, 100 and so on.
    float panel = std::fabs(Fract(x / 40.f) - 0.5f) < 0.02f ? 0.5f : 1.f;
    return Metal(x, y, wall * panel, 22);
  });
  // Lamps stand at x = 32, 96, 160, 224 and 288. The bezel comes later and covers the part of
  // their glow that falls inside it.
  for (int i = 0; i < 5; ++i) c.Glow({32.f + i * 64, 14}, 30, Hex(0xffb060) * 0.35f, 2);
  // The terminal's bezel.
  c.Bevel(12, 12, 307, 190, Hex(0x5a564e), Hex(0xa8a298), Hex(0x1a1814), 3);
  c.Rect(20, 20, 299, 176, Hex(0x101010));
  Screen(c, 24, 24, 295, 172, Hex(0x081410), Hex(0x282828));
  Col ink = Hex(0x60ffa0), dim = Hex(0x2a8a50), hi = Hex(0xffd060);
  c.Text(88, 28, "COMMODITY EXCHANGE", hi);
  c.Plain(82, 46, "HALCYON MINING BASE", ink);
  c.Line({30, 57}, {289, 57}, 1, dim);
  c.Plain(32, 62, "ITEM", hi);
  c.Plain(168, 62, "COST", hi);
  c.Plain(224, 62, "QTY", hi);
  struct Row {
    const char* item;
    const char* cost;
    const char* qty;
  };
  // Prices and quantities are plain text; nothing is computed from them. The loop below has a
  // fixed count of 8, so it must change along with this table.
  Row rows[] = {{"Grain", "19", "240"},        {"Iron ore", "42", "1100"},     {"Tungsten", "218", "85"},
                {"Plastics", "96", "310"},     {"Medical kits", "322", "40"}, {"Luxury foods", "410", "12"},
                {"Mining gear", "180", "66"},  {"Books", "55", "150"}};
  for (int i = 0; i < 8; ++i) {
    int y = 74 + i * 10;
    // The bar goes down before its text. It covers y - 1 to y + 8, exactly the 10-pixel row pitch:
    // row 2 has y = 94 and fills 93 to 102.
    if (i == 2) c.Rect(28, y - 1, 291, y + 8, Hex(0x1a5a30));
    c.Plain(32, y, rows[i].item, i == 2 ? Hex(0xffffff) : ink);
    c.Plain(168, y, rows[i].cost, i == 2 ? Hex(0xffffff) : ink);
    c.Plain(224, y, rows[i].qty, i == 2 ? Hex(0xffffff) : ink);
  }
  c.Line({30, 156}, {289, 156}, 1, dim);
  c.Plain(32, 160, "CREDITS 18,420", hi);
  c.Plain(184, 160, "CARGO 40/120", ink);
  // Keys under the screen.
  const char* keys[] = {"BUY", "SELL", "INFO", "EXIT"};
  for (int i = 0; i < 4; ++i) Button(c, 34 + i * 66, 178, 90 + i * 66, 187, keys[i], Hex(0x3a3630), Hex(0xf0d8a0));
  QuantOptions q;
  // The two text colours get palette entries of their own, so the lettering's exact shades are
  // available after the reduction.
  q.fixed = {{0, Col{0, 0, 0}}, {1, ink}, {2, hi}};
  q.dither = 0.45f;
  return Quantise(c, q);
}

Indexed ShotAcademyCockpit() {
  Canvas c;
  SpaceBackdrop(c, 0, 0, 319, 199, 19, Hex(0x103a5a), Hex(0x3a1a6a), 0.8f);
  // The centre lies low enough for the console to cover the planet's lower part.
  Planet(c, {54, 150}, 70, V3{0.6f, -0.6f, 0.4f}, IceWorld, Hex(0x80c0ff));
  // A capital ship far off: a long hull of shaded boxes.
  DrawMesh(c,
           {{{-6, 0, -1}, {6, 0, -1}, {6, -1, 0}, Hex(0x8890a0)}, {{-6, 0, -1}, {6, -1, 0}, {-6, -1, 0}, Hex(0x8890a0)},
            {{-6, -1, 0}, {6, -1, 0}, {6, 0, 1}, Hex(0x70788a)}, {{-6, -1, 0}, {6, 0, 1}, {-6, 0, 1}, Hex(0x70788a)},
            {{-2, -1, 0}, {1, -1, 0}, {0, -2.2f, 0}, Hex(0xa0a8b8)}, {{6, 0, -1}, {8, 0, 0}, {6, -1, 0}, Hex(0x9098a8)}},
           {{-30, -22, 160}, 0.3f, 0.2f, 0.05f, 1}, {160, 90}, 300, {0.6f, 0.5f, 0.5f});
  V3 light{-0.5f, 0.6f, 0.5f};
  // The far fighter, at depth 100, is drawn before the near one at depth 36. Separate calls paint
  // in this order, so keep the nearer ship last.
  DrawMesh(c, FighterMesh(Hex(0x8a7a60), Hex(0xb09020), 1.3f, 0.6f), {{14, 3, 100}, -2.2f, 0.4f, -0.3f, 1}, {160, 90}, 300, light);
  DrawMesh(c, FighterMesh(Hex(0x8a7a60), Hex(0xb09020), 1.3f, 0.6f), {{-5, -3, 36}, -0.6f, 0.4f, 0.5f, 1}, {160, 90}, 300, light);
  // The near fighter's position projected by hand, about (118.3, 65). It must follow any change to
  // that mesh's position, centre or scale.
  V2 e1{160 - 5.f / 36 * 300, 90 - 3.f / 36 * 300};
  // Both bolts start at y = 150, below the console's top edge, so the console painted later hides
  // where they begin.
  Bolt(c, {40, 150}, e1 + V2{3, 3}, Hex(0x40c0ff));
  Bolt(c, {280, 150}, e1 + V2{6, 2}, Hex(0x40c0ff));
  c.Glow(e1 + V2{4, 2}, 10, Hex(0xffe0a0), 2);
  Brackets(c, e1, 18, Hex(0xffd040));
  Sight(c, {160, 90}, Hex(0x60e0ff));
  // An enclosed cockpit: top arch, side pillars, a deep console.
  c.Shade(0, 0, 319, 199, [&](int x, int y, Col o) {
    // Squared distance from an ellipse centred on (160, 112) with half axes 178 and 118. Beyond 1
    // is frame: the corner (0, 0) gives about 1.71, while the top centre gives 0.90 and stays
    // glass.
    float ex = (x - 160) / 178.f, ey = (y - 112) / 118.f;
    float r = ex * ex + ey * ey;
    if (r > 1) return Metal(x, y, Hex(0x343c48) * (0.8f + 0.2f * (1 - y / 200.f)), 31);
    // Since r is squared, 0.96 means 98% of the way out, a rim about 3.6 pixels wide along the
    // horizontal axis.
    if (r > 0.96f) return Hex(0x8a96a8);
    return o;
  });
  std::vector<V2> console = {{0, 146}, {60, 136}, {110, 142}, {210, 142}, {260, 136}, {320, 146}, {320, 200}, {0, 200}};
  Console(c, console, Hex(0x3a4250), 9);
  Rivets(c, {{20, 10}, {300, 10}, {8, 120}, {312, 120}});
  Screen(c, 14, 152, 84, 194, Hex(0x02060e), Hex(0x404a58));
  Screen(c, 236, 152, 306, 194, Hex(0x02060e), Hex(0x404a58));
  Col ink = Hex(0x70d0ff);
  c.Plain(18, 155, "SHIELD", ink);
  c.Rect(18, 166, 18 + 58, 170, Hex(0x0a2030));
  // Drawn over the dark trough: 44 of 58 pixels, about three quarters full. The armour bar below
  // works the same way with 51.
  c.Rect(18, 166, 18 + 44, 170, ink);
  c.Plain(18, 173, "ARMOR", ink);
  c.Rect(18, 184, 18 + 58, 188, Hex(0x0a2030));
  c.Rect(18, 184, 18 + 51, 188, Hex(0x60ff90));
  c.Plain(240, 155, "GUNS", ink);
  for (int i = 0; i < 12; ++i) c.Rect(240 + i * 5, 167, 243 + i * 5, 177, i < 9 ? Hex(0xff6040) : Hex(0x301010));
  c.Plain(240, 182, "MISSILE 4", ink);
  Radar(c, {160, 170}, 22, {{{0.2f, -0.3f}, Hex(0xff4040)}, {{0.5f, -0.1f}, Hex(0xff4040)}, {{-0.4f, -0.6f}, Hex(0x40a0ff)}});
  c.Plain(102, 150, "SET 400", Hex(0xffd070));
  c.Plain(186, 150, "KPS 380", Hex(0xffd070));
  c.Plain(110, 190, "SIMULATION", Hex(0xff5040));
  QuantOptions q;
  q.fixed = {{0, Col{0, 0, 0}}};
  q.dither = 0.5f;
  return Quantise(c, q);
}

Indexed ShotAcademyBuilder() {
  Canvas c(320, 200, Hex(0x000000));
  SpaceBackdrop(c, 0, 0, 319, 199, 20, Hex(0x0a1a3a), Hex(0x1a0a2a), 0.6f);
  Col ink = Hex(0x70d8ff), hi = Hex(0xffe070), dim = Hex(0x20506a);
  c.Bevel(6, 4, 313, 25, Hex(0x1a2a44), Hex(0x5a7aa8), Hex(0x060a14), 2);
  // A hex escape swallows every hex digit that follows it, so the space after \xC4 is needed to
  // end it.
  c.TextShadow(28, 7, "SIMULATOR  \xC4  MISSION BUILDER", hi, Hex(0x000000));
  // Four waves of enemies, one panel each, with their ship drawn in wireframe.
  const char* waves[] = {"WAVE 1", "WAVE 2", "WAVE 3", "WAVE 4"};
  const char* kinds[] = {"Light fighter x3", "Heavy fighter x2", "Corvette x1", "Ace squadron"};
  for (int i = 0; i < 4; ++i) {
    // Column from i % 2, row from i / 2: i = 3 gives (162, 98). Panels are 150 by 61 pixels, so
    // the pitch leaves gaps of 4 and 5.
    int x0 = 8 + (i % 2) * 154, y0 = 32 + (i / 2) * 66;
    c.Rect(x0, y0, x0 + 149, y0 + 60, Hex(0x06101e));
    c.Bevel(x0, y0, x0 + 149, y0 + 60, Hex(0x0a1a30), Hex(0x3a6a9a), Hex(0x02060c), 1);
    c.Plain(x0 + 6, y0 + 5, waves[i], hi);
    c.Plain(x0 + 6, y0 + 16, kinds[i], ink);
    c.Plain(x0 + 6, y0 + 46, i == 3 ? "SKILL: ACE" : "SKILL: 2", dim * 2.5f);
    // Wireframe ship.
    auto mesh = FighterMesh(Col{}, Col{}, i == 1 ? 1.5f : 1.0f, i == 2 ? 0.3f : 1.0f);
    float yaw = 0.6f + i * 0.8f;
    V2 ctr{x0 + 118.f, y0 + 40.f};
    for (auto& t : mesh) {
      auto pr = [&](V3 v) {
        float cy = std::cos(yaw), sy = std::sin(yaw);
        // Turn about the vertical axis by yaw, which differs for each panel.
        V3 a{v.x * cy + v.z * sy, v.y, -v.x * sy + v.z * cy};
        // Tilt towards the viewer. As 0.8 and 0.6 are the cosine and sine of one angle, about 37
        // degrees, the ship keeps its proportions; change them only as a pair.
        V3 b{a.x, a.y * 0.8f - a.z * 0.6f, a.y * 0.6f + a.z * 0.8f};
        // Depth is dropped, so there is no perspective, just a fixed number of pixels per unit.
        return ctr + V2{b.x, b.y} * (i == 2 ? 7.f : 5.5f);
      };
      // The third corner is called d because c is the canvas.
      V2 a = pr(t.a), b = pr(t.b), d = pr(t.c);
      // No triangle is skipped for facing away, so the far side shows through as in a true
      // wireframe.
      c.Line(a, b, 0.8f, ink, 0.8f), c.Line(b, d, 0.8f, ink, 0.8f), c.Line(d, a, 0.8f, ink, 0.8f);
    }
  }
  // Settings and the keys along the bottom.
  c.Bevel(8, 166, 311, 178, Hex(0x0a1a30), Hex(0x3a6a9a), Hex(0x02060c), 1);
  c.Plain(14, 169, "NAV 1: ASTEROIDS  NAV 2: MINES", ink);
  const char* keys[] = {"FLY", "CLEAR", "LOAD", "SAVE", "EXIT"};
  for (int i = 0; i < 5; ++i) Button(c, 8 + i * 61, 182, 63 + i * 61, 195, keys[i], Hex(0x1a3050), i == 0 ? hi : ink);
  QuantOptions q;
  // Entry 0 is a very dark blue here, not black as in the other three pictures.
  q.fixed = {{0, Hex(0x000818)}, {1, ink}, {2, hi}};
  q.dither = 0.45f;
  return Quantise(c, q);
}

}  // namespace art
