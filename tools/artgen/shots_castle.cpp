// Screen shots for "Forgotten Castle : The Awakening": a torch-lit corridor
// and the automap, both inside the game's carved frame.
#include "pictures.h"
#include "shotkit.h"
#include "shots.h"

namespace art {

namespace {
const Col kBronze = Hex(0x6a4a26);

// The carved frame around the view: bronze with a stone inlay.
void CastleFrame(Canvas& c) {
  // Covers the whole canvas, so the frame has to be drawn before the view and the panels.
  c.Shade([&](int x, int y) {
    Col s = StoneBlocks(x / 64.f, y / 40.f, 4, 5, Hex(0x5a5048), Hex(0x201a16), 4);
    return Metal(x, y, s * 0.8f, 3);
  });
  auto rim = [&](int x0, int y0, int x1, int y1) {
    c.Bevel(x0 - 3, y0 - 3, x1 + 3, y1 + 3, kBronze, Hex(0xd8a860), Hex(0x2a1a0a), 2);
    c.Rect(x0 - 1, y0 - 1, x1 + 1, y1 + 1, Hex(0x100a04));
  };
  // The same three rectangles are written out again where the view, PartyPanel and Messages fill
  // them, so a change here must be made there too.
  rim(8, 8, 231, 139);     // view
  rim(242, 8, 311, 139);   // party
  rim(8, 150, 311, 191);   // messages
}

void PartyPanel(Canvas& c) {
  c.Rect(242, 8, 311, 139, Hex(0x1a120c));
  // Compass rose.
  V2 ctr{276, 28};
  c.Disc(ctr, 16, Hex(0x2a2016));
  c.Ring(ctr, 16, 1.5f, Hex(0xc89850));
  c.Poly({{276, 14}, {280, 28}, {276, 26}, {272, 28}}, Hex(0xe04020));
  c.Poly({{276, 42}, {280, 28}, {276, 30}, {272, 28}}, Hex(0xd8d0c0));
  c.Small(273, 2 + 0, "", Col{}, Col{});
  c.Small(267, 47, "N 14", Hex(0xf0d8a0), Hex(0x000000));
  // Four companions: a face, a life bar and a spell bar each.
  Col skins[] = {Hex(0xd8a078), Hex(0xb07850), Hex(0xe8c0a0), Hex(0x987058)};
  Col hair[] = {Hex(0x4a2a10), Hex(0x101010), Hex(0xc89030), Hex(0x808080)};
  float life[] = {0.9f, 0.55f, 0.75f, 0.3f}, mana[] = {0.2f, 0.8f, 0.5f, 0.95f};
  // Rows are 20 pixels apart from y = 60, so the fourth ends at 137, just inside the panel. A
  // fifth would not fit.
  for (int i = 0; i < 4; ++i) {
    int y = 60 + i * 20;
    c.Bevel(246, y, 263, y + 17, Hex(0x3a2a1a), Hex(0x8a6a40), Hex(0x100804));
    c.Disc({254.5f, y + 10.f}, 5.5f, skins[i]);
    // The larger of two distances keeps only where both shapes overlap: the part of the circle
    // above y + 8.5, which leaves a cap of hair over the face.
    c.FillSdf([&](V2 p) { return std::max(SdCircle(p, {254.5f, y + 9.f}, 6.2f), p.y - (y + 8.5f)); }, hair[i]);
    c.Rect(252, y + 9, 253, y + 10, Hex(0x201008));
    c.Rect(256, y + 9, 257, y + 10, Hex(0x201008));
    c.Rect(267, y + 3, 307, y + 7, Hex(0x200404));
    // A full bar adds 40 pixels, and 0.75 adds 30.
    c.Rect(267, y + 3, 267 + int(40 * life[i]), y + 7, Hex(0xc02020));
    c.Rect(267, y + 10, 307, y + 14, Hex(0x04041c));
    c.Rect(267, y + 10, 267 + int(40 * mana[i]), y + 14, Hex(0x3050d0));
  }
}

// Lines start at 154 and step by 9, so four fit and a fifth, at 190, would run out of the panel.
// Text is not wrapped here.
void Messages(Canvas& c, const std::vector<std::string>& lines) {
  c.Rect(8, 150, 311, 191, Hex(0x120c08));
  int y = 154;
  for (const auto& l : lines) {
    c.Small(14, y, l, Hex(0xe8d0a0), Hex(0x000000));
    y += 9;
  }
}

// Builds the level for the corridor view. Strings are rows of y and characters are x. D and T
// count as walls because RayWorld::Open accepts only a dot or a space, so rays stop there and the
// letter picks the texture. No sky is set, so RayCast uses the ceiling callback.
RayWorld CastleWorld() {
  RayWorld w;
  w.map = {
      "#########",
      "####D####",
      "###T.T###",
      "####.####",
      "##.....##",
      "####.####",
      "###T.T###",
      "####.####",
      "####.####",
      "#########",
  };
  w.wall = [](char cell, float u, float z, int) {
    if (cell == 'D') {
      // An arched oak door in a stone frame.
      float ax = (u - 0.5f) / 0.36f, az = (z - 0.55f) / 0.3f;
      // Straight sides up to z = 0.55, then half an ellipse 0.3 high, so the arch peaks at 0.85.
      bool inDoor = std::fabs(u - 0.5f) < 0.36f && (z < 0.55f || ax * ax + az * az < 1);
      if (!inDoor) return StoneBlocks(u, z, 4, 6, Hex(0x8a7e70), Hex(0x2a241e), 9);
      Col wood = Planks(u, z, 5, Hex(0x7a4a22), 5);
      if (std::fabs(z - 0.2f) < 0.03f || std::fabs(z - 0.62f) < 0.03f) wood = Hex(0x3a3a3e);
      float ring = std::fabs((V2{u, z} - V2{0.68f, 0.42f}).Len() - 0.035f);
      if (ring < 0.01f) wood = Hex(0x9a9aa0);
      return wood;
    }
    Col stone = StoneBlocks(u, z, 3, 6, Hex(0x8a7e70), Hex(0x2a241e), 7);
    // Moss creeping up from the floor.
    float m = Fbm2(u * 6, z * 6, 3, 11) - z * 1.2f + 0.1f;
    // m drops by 1.2 from floor to ceiling, so moss gathers low down; it hides at most 60% of the
    // stone.
    stone = Mix(stone, Hex(0x2e4a1a), Smooth(0.0f, 0.2f, m) * 0.6f);
    if (cell == 'T') {
      // Iron sconce.
      if (std::fabs(u - 0.5f) < 0.035f && z > 0.45f && z < 0.6f) return Hex(0x2a2a2a);
      if (std::fabs(u - 0.5f) < 0.08f && std::fabs(z - 0.6f) < 0.025f) return Hex(0x3a3434);
    }
    return stone;
  };
  w.glow = [](char cell, float u, float z, int) -> Col {
    if (cell != 'T') return {};
    // The flame, and its glow on the stones around.
    float dx = (u - 0.5f) / 0.06f, dz = (z - 0.68f) / 0.09f;
    // The squared height counts double below the centre but only 0.6 above it, so the flame is
    // drawn out upwards: it spans z from about 0.62 to 0.80.
    float flame = std::max(0.f, 1 - (dx * dx + dz * dz * (dz > 0 ? 0.6f : 2.f)));
    float halo = std::exp(-((u - 0.5f) * (u - 0.5f) + (z - 0.66f) * (z - 0.66f)) / 0.02f);
    return Hex(0xffd060) * (flame * 1.4f) + Hex(0xff7020) * (flame * flame * 0.5f) + Hex(0xff8030) * (halo * 0.25f);
  };
  w.floor = [](V2 p) {
    Cell cell = Worley2(p.x * 2.2f, p.y * 2.2f, 21);
    // f2 - f1 falls to 0 where two cells meet, which darkens the joints between the flagstones.
    float crack = Smooth(0.0f, 0.08f, cell.f2 - cell.f1);
    Col s = Hex(0x6a6258) * (0.7f + 0.4f * ((cell.id & 255) / 255.f)) * (0.85f + 0.3f * Fbm2(p.x * 6, p.y * 6, 3, 2));
    return s * (0.3f + 0.7f * crack);
  };
  w.ceiling = [](V2 p) {
    float beam = std::fabs(Fract(p.y * 1.5f) - 0.5f);
    Col s = StoneBlocks(p.x, p.y, 2, 2, Hex(0x4a423a), Hex(0x1a1612), 3);
    return beam < 0.12f ? Planks(p.x, p.y, 1, Hex(0x3a2412), 3) : s;
  };
  // Each lamp hangs just off a wall marked T in rows 2 and 6, close to the height of the painted
  // flame. Moving a sconce in the map means moving its lamp here.
  for (int row : {2, 6}) {
    w.lights.push_back({{4.14f, row + 0.5f, 0.66f}, Hex(0xffa050) * 1.6f, 1.5f});
    w.lights.push_back({{4.86f, row + 0.5f, 0.66f}, Hex(0xffa050) * 1.6f, 1.5f});
  }
  // Glow from a brazier down the side passage.
  w.lights.push_back({{2.4f, 4.5f, 0.3f}, Hex(0xff6020) * 1.1f, 1.8f});
  w.ambient = Hex(0x08090f);
  w.carried = Hex(0x6a5640);
  w.carriedRadius = 1.4f;
  w.fog = Hex(0x040304);
  w.fogDistance = 10;
  return w;
}
}  // namespace

Indexed ShotCastleCorridor() {
  Canvas c;
  CastleFrame(c);
  RayWorld w = CastleWorld();
  // A skeleton guard waits by the door, a shade in the torch light.
  Sprite guard;
  guard.pos = {4.55f, 4.6f};
  guard.width = 0.9f, guard.z0 = 0, guard.z1 = 0.9f;
  guard.tex = [](float u, float v) -> std::pair<Col, float> {
    V2 p{(u - 0.5f) * 1.0f, v};
    auto bone = Hex(0xe0d8c0);
    // Distances are negative inside a shape, and p is scaled by 10, so the figure is measured on a
    // height of 10 units. The smallest distance joins the parts.
    float skull = SdCircle(p * 10, V2{0, 9.0f}, 0.95f);
    float spine = SdBox(p * 10, {0, 6.3f}, {0.18f, 1.6f});
    float ribs = SdBox(p * 10, {0, 6.6f}, {1.3f, 1.0f}, 0.4f);
    float ribGap = std::fabs(Fract(v * 30) - 0.5f) - 0.22f;
    float pelvis = SdBox(p * 10, {0, 4.6f}, {1.0f, 0.35f}, 0.2f);
    float legs = std::min(SdSegment(p * 10, {-0.6f, 4.4f}, {-0.8f, 0.2f}), SdSegment(p * 10, {0.6f, 4.4f}, {0.8f, 0.2f})) - 0.25f;
    float arms = std::min(SdSegment(p * 10, {-1.4f, 7.4f}, {-2.2f, 4.6f}), SdSegment(p * 10, {1.4f, 7.4f}, {2.4f, 5.0f})) - 0.2f;
    float sword = SdSegment(p * 10, {2.4f, 5.0f}, {4.0f, 8.8f}) - 0.16f;
    // The rib term cuts the chest box into stripes, since ribGap is positive only in part of each
    // thirtieth of the height.
    float d = std::min({skull, spine, std::max(ribs, -ribGap * 3), pelvis, legs, arms});
    // Tested first so that the blade passes in front of the arm.
    if (sword < 0) return {Hex(0xa0a8b8), 1};
    if (d < 0) {
      bool eye = (V2{p.x * 10 - 0.35f, p.y * 10 - 9.1f}.Len() < 0.25f) || (V2{p.x * 10 + 0.35f, p.y * 10 - 9.1f}.Len() < 0.25f);
      return {eye ? Hex(0x100000) : bone * (0.75f + 0.25f * v), 1};
    }
    return {{}, 0};
  };
  // The bounds are those of the view's rim. An angle of -pi / 2 looks towards row 0, up the
  // passage to the door, and puts the guard at depth 3.95, nearer than the door at 6.55.
  RayCast(c, 8, 8, 231, 139, w, {4.5f, 8.55f}, -kPi / 2, 64, {guard});
  PartyPanel(c);
  Messages(c, {"The torches gutter in a cold draught.", "A skeleton bars the way to the door!",
               "Aldric readies his blade.", "\x10 Walk  \x10 Look  \x10 Cast  \x10 Rest"});
  QuantOptions q;
  q.fixed = {{0, Col{0, 0, 0}}};
  q.dither = 0.5f;
  return Quantise(c, q);
}

Indexed ShotCastleMap() {
  Canvas c;
  CastleFrame(c);
  // Parchment with the explored corridors inked on it.
  c.Shade(8, 8, 231, 139, [&](int x, int y, Col) {
    float n = Fbm2(x * 0.05f, y * 0.05f, 5, 41);
    // Distance to the nearest side over 14, so the parchment darkens only in a 14-pixel margin.
    float edge = std::min(std::min(x - 8, 231 - x), std::min(y - 8, 139 - y)) / 14.f;
    Col p = Mix(Hex(0xc8a870), Hex(0xeed8a8), Clamp01(n + 0.6f));
    return p * (0.7f + 0.3f * Clamp01(edge));
  });
  const char* plan[] = {
      "..................................",
      "..####....................#####...",
      "..#..#########.......######...#...",
      "..#..........#.......#........#...",
      "..####.####..#########.####...#...",
      ".....#.#..#..........#.#..#####...",
      ".....#.#..############.#..........",
      ".....#.#...............#..........",
      "..####.#####.#######.###..######..",
      "..#.........D#.....#.#....#....#..",
      "..#.#######..#..X..#.######.##.#..",
      "..#.#.....#..#.....#........#..#..",
      "..#.#.....#..###D###.########..#..",
      "..#.#.....#....#.#...#.........#..",
      "..###.....######.#####.#########..",
      "..................................",
  };
  // 34 by 16 cells of 6 pixels take 204 by 96 from (16, 16), which fits the view. The route below
  // repeats 16, 6 and the half cell 3 as plain numbers, so it must change with these.
  int cell = 6, ox = 16, oy = 16;
  Col ink = Hex(0x3a2410);
  for (int r = 0; r < 16; ++r)
    for (int k = 0; plan[r][k]; ++k) {
      char ch = plan[r][k];
      int x = ox + k * cell, y = oy + r * cell;
      if (ch == '#') {
        // Walls: ink hatching.
        c.Shade(x, y, x + cell - 1, y + cell - 1, [&](int px, int py, Col o) {
          return ((px + py) % 3 == 0) ? Mix(o, ink, 0.8f) : Mix(o, ink, 0.35f);
        });
      }
      if (ch == 'D') c.Rect(x + 1, y + 2, x + cell - 2, y + 3, Hex(0x8a2a10));
      if (ch == 'X') {
        c.Line({x - 1.f, y - 1.f}, {x + cell + 1.f, y + cell + 1.f}, 1.6f, Hex(0xb01808));
        c.Line({x + cell + 1.f, y - 1.f}, {x - 1.f, y + cell + 1.f}, 1.6f, Hex(0xb01808));
      }
    }
  // Where the party stands, and the route walked.
  std::vector<V2> route = {{16 + 6 * 6 + 3, 16 + 13 * 6 + 3}, {16 + 6 * 6 + 3, 16 + 9 * 6 + 3}, {16 + 11 * 6 + 3, 16 + 9 * 6 + 3},
                           {16 + 11 * 6 + 3, 16 + 7 * 6 + 3}, {16 + 22 * 6 + 3, 16 + 7 * 6 + 3}};
  for (size_t i = 0; i + 1 < route.size(); ++i) {
    V2 a = route[i], b = route[i + 1];
    float len = (b - a).Len();
    // Dashes are 2 pixels long and start every 4; the minimum stops the last one at the bend.
    for (float t = 0; t < len; t += 4) c.Line(a + (b - a) * (t / len), a + (b - a) * (std::min(len, t + 2) / len), 1, Hex(0xa02010));
  }
  c.Disc(route.back(), 3, Hex(0xd02818));
  c.Small(16 + 16 * 6 - 4, 16 + 10 * 6 - 1, "", Col{}, Col{});
  // A compass rose in the corner and the level's name.
  V2 rose{206, 34};
  c.Poly({{206, 18}, {210, 34}, {206, 31}, {202, 34}}, ink);
  c.Poly({{206, 50}, {210, 34}, {206, 37}, {202, 34}}, ink * 1.8f);
  c.Poly({{190, 34}, {206, 30}, {203, 34}, {206, 38}}, ink * 1.8f);
  c.Poly({{222, 34}, {206, 30}, {209, 34}, {206, 38}}, ink);
  c.Ring(rose, 9, 1, ink);
  c.Text(46, 118, "The Lower Keep", ink, 1, 1);
  PartyPanel(c);
  Messages(c, {"Map of the Lower Keep, level 2.", "Explored: 61%   Secret doors found: 1",
               "X marks the sealed crypt of Ardun.", "\x10 Close map  \x10 Note  \x10 Zoom"});
  QuantOptions q;
  q.fixed = {{0, Col{0, 0, 0}}};
  q.dither = 0.5f;
  return Quantise(c, q);
}

}  // namespace art
