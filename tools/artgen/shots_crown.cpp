// Screen shots for the review of "Crown of Ash": the burned village, the
// Sunken Treasury, making a hero, and the great map of the Cinder Marches.
#include "pictures.h"
#include "shotkit.h"
#include "shots.h"

namespace art {

namespace {
// Used for the party's names, and given palette entry 1 by the village and treasury pictures.
const Col kInk = Hex(0xf0d8a8);

// The game's screen furniture: a charred-iron frame, the party along the
// bottom, a compass rose at the right.
void CrownFrame(Canvas& c) {
  c.Shade([](int x, int y) {
    float n = Fbm2(x * 0.08f, y * 0.08f, 4, 3);
    return Hex(0x2a2220) * (0.8f + 0.4f * n) + Hex(0x401008) * (0.3f * Smooth(0.2f, 0.5f, n));
  });
  // With an edge of 3 pixels this leaves 8 to 311 by 8 to 139, the bounds that both first-person
  // pictures give to RayCast.
  c.Bevel(5, 5, 314, 142, Hex(0x3a2a22), Hex(0xb08060), Hex(0x100806), 3);
}

// life must point to four values from 0 to 1; the language does not enforce the array size in the
// parameter. A value above 1 would run the bar out of its trough.
void Party(Canvas& c, const float life[4]) {
  const char* names[] = {"BRANN", "ISOLDE", "TAM", "ORREN"};
  Col skin[] = {Hex(0xc89070), Hex(0xf0d0b0), Hex(0xa07050), Hex(0xe0b090)};
  Col hair[] = {Hex(0x8a3a10), Hex(0xf0e0a0), Hex(0x202020), Hex(0xa0a0a0)};
  for (int i = 0; i < 4; ++i) {
    int x0 = 8 + i * 62, y0 = 148;
    c.Bevel(x0, y0, x0 + 58, y0 + 46, Hex(0x3a2a22), Hex(0xb08060), Hex(0x100806), 1);
    c.Rect(x0 + 3, y0 + 3, x0 + 26, y0 + 30, Hex(0x120a08));
    V2 f{x0 + 14.5f, y0 + 18.f};
    c.Disc(f + V2{0, 8}, 9, Hex(0x4a3a5a));  // shoulders
    c.Disc(f, 7, skin[i]);
    // Drawn after the face so that the cap covers its top: the larger distance keeps the circle
    // only where it lies above f.y - 2.
    c.FillSdf([&](V2 p) { return std::max(SdCircle(p, f - V2{0, 1}, 7.8f), p.y - (f.y - 2)); }, hair[i]);
    if (i == 0) c.FillSdf([&](V2 p) { return std::max(SdCircle(p, f + V2{0, 2}, 7.5f), -(p.y - (f.y + 2))); }, hair[i]);  // beard
    c.Rect(int(f.x) - 3, int(f.y), int(f.x) - 2, int(f.y) + 1, Hex(0x201010));
    c.Rect(int(f.x) + 2, int(f.y), int(f.x) + 3, int(f.y) + 1, Hex(0x201010));
    c.Small(x0 + 4, y0 + 34, names[i], kInk, Hex(0x000000));
    c.Rect(x0 + 30, y0 + 6, x0 + 54, y0 + 9, Hex(0x200404));
    c.Rect(x0 + 30, y0 + 6, x0 + 30 + int(24 * life[i]), y0 + 9, Hex(0xd02818));
    c.Rect(x0 + 30, y0 + 13, x0 + 54, y0 + 16, Hex(0x040418));
    // The blue bar has no value of its own. It shortens as life grows: life 0.8 gives 0.6, which
    // is 14 of 24 pixels.
    c.Rect(x0 + 30, y0 + 13, x0 + 30 + int(24 * (1 - life[i] * 0.5f)), y0 + 16, Hex(0x3050d0));
    // Two hands.
    c.Bevel(x0 + 30, y0 + 20, x0 + 41, y0 + 31, Hex(0x2a201a), Hex(0x806048), Hex(0x100806));
    c.Bevel(x0 + 43, y0 + 20, x0 + 54, y0 + 31, Hex(0x2a201a), Hex(0x806048), Hex(0x100806));
    c.Line({x0 + 32.f, y0 + 29.f}, {x0 + 39.f, y0 + 22.f}, 1.2f, Hex(0xc0c8d0));
    c.Disc({x0 + 48.5f, y0 + 25.5f}, 3, i % 2 ? Hex(0x8a5a20) : Hex(0xc04020));
  }
  // Compass rose.
  V2 r{286, 171};
  c.Disc(r, 22, Hex(0x1a1210));
  c.Ring(r, 22, 1.5f, Hex(0xb08060));
  c.Poly({r + V2{0, -19}, r + V2{5, 0}, r + V2{0, -3}, r + V2{-5, 0}}, Hex(0xd03018));
  c.Poly({r + V2{0, 19}, r + V2{5, 0}, r + V2{0, 3}, r + V2{-5, 0}}, Hex(0xc0b8a0));
  c.Poly({r + V2{-19, 0}, r + V2{0, 4}, r + V2{-3, 0}, r + V2{0, -4}}, Hex(0x807868));
  c.Poly({r + V2{19, 0}, r + V2{0, 4}, r + V2{3, 0}, r + V2{0, -4}}, Hex(0x807868));
}

Col Charred(float u, float z, uint32_t seed) {
  Col wood = Planks(u, z, 4, Hex(0x7a5a40), seed);
  // Half-timbered: a dark frame of beams around plaster panels.
  bool beam = std::fabs(z - 0.5f) < 0.04f || u < 0.06f || u > 0.94f || std::fabs(u - z) < 0.04f;
  if (!beam && z > 0.1f) wood = Mix(Hex(0x9a8a74), Hex(0x6a5a4a), Fbm2(u * 8, z * 8, 3, seed) + 0.5f);
  else if (beam) wood = Hex(0x3a2418);
  // The height term adds 0.3 at the floor and takes 0.3 away at the top, so walls char from below.
  // ShotCrownVillage repeats this noise for its embers.
  float burn = Fbm2(u * 5 + seed, z * 5, 4, seed) + (0.5f - z) * 0.6f;
  return Mix(wood, Hex(0x120c0a), Smooth(0.0f, 0.4f, burn) * 0.85f);
}
}  // namespace

// The frame comes first, then the view, then the party, and the colours are reduced last. A house
// cell goes through Charred for its surface and through w.glow for its embers.
Indexed ShotCrownVillage() {
  Canvas c;
  CrownFrame(c);
  RayWorld w;
  w.map = {
      "###########",
      "#.........#",
      "#.HH...H..#",
      "#.H....HH.#",
      "#...H.....#",
      "#HH.H..H.H#",
      "#.....HH..#",
      "#.H.......#",
      "#.H.H..HH.#",
      "#.........#",
      "###########",
  };
  w.wall = [](char cell, float u, float z, int face) {
    // The border cells are nearly black and give no glow, so the edge of the map reads as darkness
    // behind the houses.
    if (cell == '#') return Hex(0x0a0808);
    return Charred(u, z, 3 + face);
  };
  w.glow = [](char cell, float u, float z, int face) -> Col {
    if (cell == '#') return {};
    // The same coordinates and seed as the noise in Charred, which gets 3 + face too, so the
    // embers follow the charred patches. Changing one without the other would pull them apart.
    float burn = Fbm2(u * 5 + 3 + face, z * 5, 4, 3 + face) + (0.6f - z) * 0.8f;
    // A narrow peak at burn = 0.05: 0.03 to either side only 37% is left. This draws glowing
    // outlines rather than filled areas, and they fade out towards z = 0.7.
    float edge = std::exp(-std::pow((burn - 0.05f) / 0.03f, 2.f)) * Smooth(0.7f, 0.2f, z);
    float flick = Fbm2(u * 20, z * 20, 2, 9) * 0.5f + 0.5f;
    return Hex(0xff5010) * (edge * 0.6f * flick) + Hex(0xffc040) * (edge * edge * 0.3f * flick);
  };
  w.floor = [](V2 p) {
    float n = Fbm2(p.x * 2, p.y * 2, 4, 5);
    Col ash = Mix(Hex(0x3a3430), Hex(0x6a625a), Clamp01(n + 0.5f));
    // The cobbled road through the village.
    if (std::fabs(p.x - 5.5f) < 0.7f) {
      Cell k = Worley2(p.x * 4, p.y * 4, 6);
      ash = Hex(0x5a544c) * (0.4f + 0.6f * Smooth(0, 0.1f, k.f2 - k.f1));
    }
    return ash;
  };
  // a is the absolute view angle and e the rise over distance, so the sky stays put when the
  // camera turns.
  w.sky = [](float a, float e) {
    Col s = Ramp({Hex(0x4a1a0a), Hex(0x2a0c10), Hex(0x0c0610)}, Clamp01(e * 2.2f));
    float smoke = Fbm2(a * 3, e * 6, 5, 4);
    s = Mix(s, Hex(0x3a2a24), Smooth(0.0f, 0.5f, smoke) * 0.7f);
    // The comet's trail, still bright in the sky.
    float along = Smooth(-2.2f, -1.3f, a) * Smooth(-0.8f, -1.3f, a);
    // The trail is a straight line in a and e whose spread grows from 0.004 at its left end to
    // 0.0135 by the head. along fades both ends.
    float t = std::exp(-std::pow((e - 0.28f - (a + 1.4f) * 0.35f) / (0.004f + 0.01f * (a + 2.2f)), 2.f)) * along;
    // Brightness falls to 37% at 0.02 from the centre. The head sits at a = -1.25, about 0.24
    // right of the view's middle, where the trail passes e = 0.3325.
    float head = std::exp(-(std::pow(a + 1.25f, 2.f) + std::pow(e - 0.33f, 2.f)) / 0.0004f);
    return s + Hex(0xffe0b0) * (t * 0.8f + head * 1.5f);
  };
  w.lights = {{{4.5f, 3.5f, 0.2f}, Hex(0xff6020) * 1.2f, 2.5f}, {{7.5f, 5.5f, 0.2f}, Hex(0xff6020) * 1.0f, 2.0f}};
  w.ambient = Hex(0x2a1a1c);
  w.carried = Hex(0x8a7258);
  w.carriedRadius = 3;
  w.fog = Hex(0x1a0c0a);
  w.fogDistance = 9;
  // Burned trees along the road.
  auto tree = [](float u, float v) -> std::pair<Col, float> {
    V2 p{u - 0.5f, v};
    float trunk = SdSegment(p, {0, 0}, {0.02f, 0.7f}) - 0.04f * (1.2f - v);
    float b1 = SdSegment(p, {0.01f, 0.45f}, {-0.25f, 0.8f}) - 0.015f;
    float b2 = SdSegment(p, {0.02f, 0.55f}, {0.22f, 0.9f}) - 0.013f;
    float b3 = SdSegment(p, {0.02f, 0.7f}, {0.08f, 0.98f}) - 0.01f;
    float d = std::min({trunk, b1, b2, b3});
    if (d > 0) return {{}, 0};
    return {Hex(0x1a1210), 1};
  };
  std::vector<Sprite> sprites;
  // A height of 1.5 is more than a wall's 1, so the branches can stand out against the sky above
  // the houses.
  for (V2 p : std::vector<V2>{{4.7f, 7.2f}, {6.4f, 4.4f}, {4.6f, 2.2f}, {6.3f, 1.6f}})
    sprites.push_back({p, 1.2f, 0, 1.5f, tree, true});
  // The eye stands on the road in the bottom open row and looks up the map, turned 0.08 radians to
  // the right.
  RayCast(c, 8, 8, 311, 139, w, {5.5f, 9.3f}, -kPi / 2 + 0.08f, 66, sprites);
  const float life[4] = {0.8f, 0.6f, 0.95f, 0.4f};
  Party(c, life);
  QuantOptions q;
  q.fixed = {{0, Col{0, 0, 0}}, {1, kInk}};
  q.dither = 0.5f;
  return Quantise(c, q);
}

// Follows the same order of steps as the village. w.sky stays empty, so RayCast closes the room
// with the ceiling callback, and w.glow stays empty, so the walls show only the light they
// receive.
Indexed ShotCrownTreasury() {
  Canvas c;
  CrownFrame(c);
  RayWorld w;
  w.map = {
      "#########",
      "###...###",
      "##.....##",
      "##.....##",
      "###L.L###",
      "####.####",
      "####.####",
      "#########",
  };
  w.wall = [](char cell, float u, float z, int) {
    Col s = StoneBlocks(u, z, 2, 4, Hex(0x6a7a7a), Hex(0x1a2424), 17);
    // A waterline of green slime.
    if (z < 0.2f) s = Mix(s, Hex(0x1a3a2a), 0.6f);
    if (cell == 'L') {
      if (std::fabs(u - 0.5f) < 0.08f && std::fabs(z - 0.5f) < 0.08f) return Hex(0x4a4040);
      // Distance to a line from the middle of the plate to the knob. The plate is tested before it
      // and so hides the foot of the lever.
      float lever = SdSegment({u, z}, {0.5f, 0.5f}, {0.62f, 0.72f});
      if (lever < 0.02f) return Hex(0x8a7a50);
      if ((V2{u, z} - V2{0.62f, 0.72f}).Len() < 0.035f) return Hex(0xc0a040);
    }
    return s;
  };
  w.floor = [](V2 p) {
    float rip = Perlin2(p.x * 6, p.y * 6, 4) * 0.5f + Perlin2(p.x * 13, p.y * 11, 5) * 0.3f;
    return Mix(Hex(0x0a2a30), Hex(0x3a8090), Clamp01(0.4f + rip));
  };
  w.ceiling = [](V2 p) { return StoneBlocks(p.x, p.y, 2, 2, Hex(0x4a5454), Hex(0x101414), 3); };
  w.lights = {{{4.5f, 2.0f, 0.8f}, Hex(0x70c0ff) * 1.0f, 2.2f}, {{3.5f, 4.5f, 0.6f}, Hex(0xffb060) * 0.7f, 1.5f}};
  w.ambient = Hex(0x0a1418);
  w.carried = Hex(0x7a6a50);
  w.carriedRadius = 2.2f;
  w.fog = Hex(0x020608);
  w.fogDistance = 8;
  // Heaps of gold, and the ash wraith rising over them.
  auto gold = [](float u, float v) -> std::pair<Col, float> {
    // The heap's outline is a parabola: 0.7 high in the middle, 0.525 at u = 0.25 and 0 at the
    // sides.
    float h = 0.7f * (1 - std::pow((u - 0.5f) * 2, 2.f));
    if (v > h) return {{}, 0};
    float glint = Hash01(int(u * 40), int(v * 40), 3) > 0.85f ? 1.5f : 1.0f;
    return {Mix(Hex(0x8a6a10), Hex(0xffd050), v / 0.7f) * glint, 1};
  };
  auto wraith = [](float u, float v) -> std::pair<Col, float> {
    V2 p{u - 0.5f, v};
    // Scaling x by 1.3 at the top and 2.3 at the bottom narrows the shape towards the floor.
    float body = SdCircle({p.x * (1.3f + (1 - v)), p.y - 0.55f}, {0, 0}, 0.32f);
    float smoke = Fbm2(u * 6, v * 5, 4, 12);
    // Smoke is added to the distance before clamping, so it frays the edge, and the lowest 40%
    // fades out towards the floor.
    float a = Clamp01(-body * 6 + smoke * 0.8f) * Smooth(0.0f, 0.4f, v);
    if (a <= 0) return {{}, 0};
    Col col = Mix(Hex(0x3a3438), Hex(0xa09890), Clamp01(smoke + 0.5f));
    // Eyes and teeth.
    if ((p - V2{-0.07f, 0.72f}).Len() < 0.03f || (p - V2{0.07f, 0.72f}).Len() < 0.03f) return {Hex(0xff3010), 1};
    if (std::fabs(p.y - 0.6f) < 0.03f && std::fabs(p.x) < 0.09f && Fract(p.x * 40) < 0.5f) return {Hex(0xf0e8d0), 1};
    return {col, a * 0.85f};
  };
  // The order does not matter, since RayCast sorts by distance. The wraith is unlit, so lamps do
  // not tint it, though fog still does.
  std::vector<Sprite> sprites = {
      {{3.4f, 2.4f}, 0.9f, 0, 0.3f, gold, true},
      {{5.6f, 2.2f}, 0.8f, 0, 0.25f, gold, true},
      {{4.5f, 2.6f}, 1.0f, 0.05f, 1.0f, wraith, false},
  };
  RayCast(c, 8, 8, 311, 139, w, {4.5f, 5.8f}, -kPi / 2, 72, sprites);
  const float life[4] = {0.5f, 0.3f, 0.7f, 0.2f};
  Party(c, life);
  QuantOptions q;
  q.fixed = {{0, Col{0, 0, 0}}, {1, kInk}};
  q.dither = 0.5f;
  return Quantise(c, q);
}

Indexed ShotCrownCreate() {
  Canvas c;
  // Vellum on a dark table.
  c.Shade([](int x, int y) {
    float n = Fbm2(x * 0.04f, y * 0.04f, 5, 8);
    return Mix(Hex(0x1a1008), Hex(0x3a2414), Clamp01(n + 0.5f));
  });
  c.Shade(10, 8, 309, 191, [](int x, int y, Col) {
    float n = Fbm2(x * 0.05f, y * 0.05f, 5, 9);
    float edge = Clamp01(std::min(std::min(x - 10, 309 - x), std::min(y - 8, 191 - y)) / 10.f);
    return Mix(Hex(0xa88050), Hex(0xe8d0a0), Clamp01(n + 0.6f)) * (0.6f + 0.4f * edge);
  });
  Col ink = Hex(0x3a1a08), red = Hex(0x9a1808);
  c.Text(96, 14, "CREATE A HERO", red, 1, 1);
  c.Line({30, 32}, {290, 32}, 1, ink);
  // Portrait of a dwarf.
  c.Bevel(20, 40, 92, 120, Hex(0x3a2a1a), Hex(0x8a6a40), Hex(0x100804), 2);
  c.Rect(23, 43, 89, 117, Hex(0x2a2a3a));
  // Shaded within the portrait frame only.
  auto round = [&](V2 ctr, float r, Col base, float sx = 1, float sy = 1) {
    // sx and sy stretch distances before the circle test, so a value above 1 makes the shape
    // narrower: 1.08 turns a radius of 19 into a half width of 17.6. The fixed bounds clip it to
    // the portrait.
    c.PaintSdf([&](V2 p) { return SdCircle({ctr.x + (p.x - ctr.x) * sx, ctr.y + (p.y - ctr.y) * sy}, ctr, r); },
               [&](int x, int y, float d) {
                 V2 q = V2{x + 0.5f, y + 0.5f} - ctr;
                 float lit = Clamp01(0.75f - (q.x + q.y) / (2.5f * r)) + 0.25f * Clamp01(-d / 4);
                 return base * (0.5f + 0.7f * lit);
               },
               23, 43, 89, 117);
  };
  // The circle is centred below the frame, so only its top shows. Later shapes cover earlier ones,
  // from the cloak to the face, beard, helm and eyes.
  round({56, 136}, 36, Hex(0x6a4a32));                  // shoulders and cloak
  c.FillSdf([](V2 p) { return SdBox(p, {56, 104}, {30, 3}); }, Hex(0x8a7040), 1, 23, 43, 89, 117);
  round({56, 76}, 19, Hex(0xd89a74), 1.08f, 1);       // face
  c.PaintSdf([](V2 p) { return std::max(SdCircle(p, {56, 84}, 21), -(p.y - 79)); },
             [](int x, int y, float) {
               float s = Fbm2(x * 0.5f, y * 0.2f, 3, 7);
               return Mix(Hex(0x7a2a0a), Hex(0xd0601a), Clamp01(0.5f + s)) * (1.1f - (y - 79) / 40.f);
             },
             23, 43, 89, 117);                        // beard
  c.PaintSdf([](V2 p) { return std::max(SdCircle(p, {56, 70}, 21), p.y - 62); },
             [](int x, int y, float) { return Hex(0x8a8a94) * (1.25f - 0.5f * ((x - 35) / 42.f) - 0.2f * ((y - 49) / 13.f)); },
             23, 43, 89, 117);                        // helm
  c.Rect(34, 60, 78, 63, Hex(0xb0b0b8));
  c.Rect(34, 63, 78, 63, Hex(0x4a4a52));
  c.Rect(44, 67, 52, 68, Hex(0x7a3a12));              // brows
  c.Rect(60, 67, 68, 68, Hex(0x7a3a12));
  c.Rect(47, 70, 50, 72, Hex(0xf0f0f0));
  c.Rect(62, 70, 65, 72, Hex(0xf0f0f0));
  c.Rect(48, 71, 49, 72, Hex(0x203040));
  c.Rect(63, 71, 64, 72, Hex(0x203040));
  round({56, 78}, 3.2f, Hex(0xc07858));               // nose
  c.Plain(40, 124, "BRANN", ink);
  const char* races[] = {"Human", "Dwarf", "Elf", "Halfling", "Ashborn", "Gnome"};
  const char* callings[] = {"Knight", "Ashwarden", "Cantor", "Ranger", "Thief", "Priest", "Mage", "Alchemist"};
  c.Plain(108, 40, "RACE", red);
  // Row 1 is the chosen one; its bar goes down before the text.
  for (int i = 0; i < 6; ++i) {
    if (i == 1) c.Rect(106, 50 + i * 10, 180, 58 + i * 10, Hex(0x6a3a18));
    c.Plain(110, 51 + i * 10, races[i], i == 1 ? Hex(0xf0e0c0) : ink);
  }
  c.Plain(198, 40, "CALLING", red);
  for (int i = 0; i < 8; ++i) {
    if (i == 1) c.Rect(196, 50 + i * 10, 290, 58 + i * 10, Hex(0x6a3a18));
    c.Plain(200, 51 + i * 10, callings[i], i == 1 ? Hex(0xf0e0c0) : ink);
  }
  const char* stats[] = {"MIGHT", "GRACE", "WITS", "WILL", "VIGOUR"};
  int vals[] = {17, 9, 11, 15, 18};
  for (int i = 0; i < 5; ++i) {
    int y = 138 + i * 9;
    c.Plain(24, y, stats[i], ink);
    // Each point is 6 pixels and the track ends at 20 points, so 17 fills 102 pixels and the pale
    // bar takes the rest.
    c.Rect(80, y + 1, 80 + vals[i] * 6, y + 5, red);
    c.Rect(80 + vals[i] * 6 + 1, y + 1, 80 + 20 * 6, y + 5, Hex(0xb89868));
    char num[4];
    std::snprintf(num, sizeof num, "%d", vals[i]);
    c.Plain(206, y, num, ink);
  }
  c.Plain(236, 140, "Walks the", ink);
  c.Plain(236, 149, "burning", ink);
  c.Plain(236, 158, "fields", ink);
  c.Plain(236, 167, "unharmed.", ink);
  Button(c, 236, 178, 300, 188, "ACCEPT", Hex(0x6a3a18), Hex(0xf0e0c0));
  QuantOptions q;
  q.fixed = {{0, Hex(0x1a1008)}, {1, ink}, {2, red}};
  q.dither = 0.45f;
  return Quantise(c, q);
}

Indexed ShotCrownMap() {
  Canvas c;
  // The great map: vellum, hills, forests, the river and the burned lands.
  auto height = [](float x, float y) { return Fbm2(x * 0.012f, y * 0.012f, 5, 31); };
  // Above 0 means burned. The last term takes away up to 0.7 with distance from (200, 90), counted
  // along both axes, so the burned land gathers around that point.
  auto ash = [](float x, float y) { return Fbm2(x * 0.01f + 4, y * 0.01f, 4, 32) + 0.25f - 0.7f * Smooth(40, 220, std::fabs(x - 200) + std::fabs(y - 90)); };
  c.Shade([&](int x, int y) {
    float n = Fbm2(x * 0.05f, y * 0.05f, 4, 33);
    Col v = Mix(Hex(0xb89868), Hex(0xecd8a8), Clamp01(n + 0.6f));
    float h = height(x, y);
    // Hill shading by slope.
    float hx = height(x + 1, y) - h;
    if (h > 0.2f) v = v * (1 - 0.25f * Smooth(0.2f, 0.45f, h)) * (1 + hx * 30);
    float a = ash(x, y);
    if (a > 0) {
      v = Mix(v, Hex(0x3a3028), Smooth(0.0f, 0.15f, a) * 0.75f);
      // ash crosses 0 at the rim of the burned land, so this thin band becomes a red fire line.
      if (std::fabs(a) < 0.02f) v = Hex(0xc03010);
    }
    float edge = Clamp01(std::min(std::min(x, 319 - x), std::min(y, 199 - y)) / 12.f);
    return v * (0.55f + 0.45f * edge);
  });
  // River.
  std::vector<V2> river;
  // t is summed in steps of 0.02 and may land just over 1; the limit of 1.001 keeps the last
  // point.
  for (float t = 0; t <= 1.001f; t += 0.02f) river.push_back({10 + t * 300, 150 - 60 * t + 14 * std::sin(t * 9)});
  for (size_t i = 0; i + 1 < river.size(); ++i) c.Line(river[i], river[i + 1], 2.2f, Hex(0x3a5a7a));
  // Forests: little trees.
  Rng r(5);
  // 90 tries rather than 90 trees, as unsuitable heights are skipped. The mountains go on with the
  // same r, so changing the number of draws here moves them too.
  for (int i = 0; i < 90; ++i) {
    float x = r.Range(16, 300), y = r.Range(20, 180);
    if (height(x, y) > 0.15f || height(x, y) < -0.15f) continue;
    bool burned = ash(x, y) > 0;
    Col col = burned ? Hex(0x2a2018) : Hex(0x3a5a20);
    c.Poly({{x, y - 5}, {x + 3, y + 1}, {x - 3, y + 1}}, col);
    c.Rect(int(x), int(y) + 1, int(x), int(y) + 2, Hex(0x3a2410));
  }
  // Mountains as ink marks.
  for (int i = 0; i < 40; ++i) {
    float x = r.Range(16, 300), y = r.Range(20, 180);
    if (height(x, y) < 0.3f) continue;
    c.Line({x - 5, y + 3}, {x, y - 4}, 1, Hex(0x4a3018));
    c.Line({x, y - 4}, {x + 5, y + 3}, 1, Hex(0x4a3018));
  }
  // Towns and their names.
  struct Town {
    V2 p;
    const char* name;
  };
  Town towns[] = {{{40, 40}, "EMBERWICK"}, {{120, 112}, "COLVERTON"}, {{212, 46}, "GREY ABBEY"},
                  {{200, 92}, "MOLTEN HALL"}, {{262, 150}, "SUNKEN TREASURY"}};
  for (auto& t : towns) {
    c.Disc(t.p, 3.2f, Hex(0x8a1808));
    c.Disc(t.p, 1.4f, Hex(0xf0d8a0));
    int w = int(std::string_view(t.name).size()) * 8;
    // Keeps names off the edges. SUNKEN TREASURY is 120 pixels wide and would start at 202, so it
    // is moved left to 186.
    int x = std::clamp(int(t.p.x) - w / 2, 14, 306 - w);
    c.Small(x, int(t.p.y) + 5, t.name, Hex(0x2a1408), Hex(0xe8d4a0));
  }
  // Title cartouche.
  c.Bevel(86, 172, 234, 190, Hex(0xd8c090), Hex(0xf8ecc8), Hex(0x6a4a20), 1);
  c.Text(98, 173, "CINDER MARCHES", Hex(0x6a1408));
  QuantOptions q;
  q.fixed = {{0, Col{0, 0, 0}}};
  q.dither = 0.45f;
  return Quantise(c, q);
}

}  // namespace art
