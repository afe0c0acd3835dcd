// The title picture: the chrome ZYN logo over a planet's night-side horizon
// with the sun rising behind it, the issue and date below.
#include "pictures.h"

namespace art {

namespace {
constexpr const char* kIssue = "ISSUE 5";
constexpr const char* kDate = "JUNE 1993";

void Space(Canvas& c) {
  c.Shade([](int x, int y) {
    float t = y / 199.f;
    Col base = Ramp({Hex(0x02010a), Hex(0x070419), Hex(0x140a30), Hex(0x2a1240)}, t);
    // A faint nebula of two colours.
    float n = Fbm2(x * 0.012f, y * 0.018f, 5, 11);
    float m = Fbm2(x * 0.02f + 40, y * 0.02f, 4, 12);
    float neb = Smooth(0.0f, 0.55f, n + 0.15f) * Smooth(-0.2f, 0.5f, m);
    Col nc = Mix(Hex(0x3a1a6a), Hex(0x8a2a78), Clamp01(m * 1.5f + 0.5f));
    return base + nc * (neb * 0.55f);
  });
  Stars(c, 420, 5, 0, 170, 1);
}

// The planet: a huge sphere whose rim crosses the lower part of the screen,
// lit from behind, so only a thin crescent along the rim catches the sun.
constexpr V2 kPlanet{150, 590};
constexpr float kRadius = 460;

void Planet(Canvas& c, V2 sunPos) {
  V3 sun = V3{0.35f, -0.45f, -0.82f}.Norm();
  c.Shade([&](int x, int y) {
    Col o = c.At(x, y);
    V2 p{x + 0.5f, y + 0.5f};
    float d = (p - kPlanet).Len();
    float toSun = std::exp(-std::fabs(p.x - sunPos.x) / 110.f);
    if (d > kRadius) {
      // Atmosphere halo, brightest where the sun stands behind the rim.
      float a = std::exp(-(d - kRadius) / 4.f) * (0.25f + 1.2f * toSun);
      float wide = std::exp(-(d - kRadius) / 22.f) * (0.08f + 0.5f * toSun);
      return o + Hex(0x58b8ff) * a + Hex(0x7040b0) * wide;
    }
    float nx = (p.x - kPlanet.x) / kRadius, ny = (p.y - kPlanet.y) / kRadius;
    float nz = std::sqrt(std::max(0.f, 1 - nx * nx - ny * ny));
    V3 n{nx, ny, nz};
    // Surface from 3D noise on the sphere.
    float k = 9;
    float land = Fbm3(n.x * k, n.y * k, n.z * k, 6, 31);
    float cloud = Fbm3(n.x * k * 2.2f + 5, n.y * k * 4, n.z * k * 2.2f, 5, 32);
    Col surf = land > 0.05f ? Mix(Hex(0x20301a), Hex(0x5a4a2a), Clamp01(land * 3)) : Hex(0x0c2050);
    surf = Mix(surf, Hex(0xc8d0e8), Smooth(0.0f, 0.4f, cloud) * 0.85f);
    float lit = std::max(0.f, n.Dot(sun) + 0.12f);
    float rim = std::pow(1 - nz, 4.f);
    float depth = Clamp01((kRadius - d) / 60.f);
    Col col = surf * (0.05f + 1.6f * lit) + Hex(0x3a86e8) * (rim * (0.3f + 2.5f * toSun));
    col = col * (1 - 0.35f * depth);
    float night = Clamp01(1 - lit * 5);
    if (land > 0.1f && cloud < 0.1f && Hash01(x, y, 77) > 0.975f)
      col = col + Hex(0xffb050) * (0.45f * night * (0.5f + Hash01(x, y, 78)));
    return Mix(o, col, Clamp01(kRadius - d));
  });
}

void Sun(Canvas& c, V2 p) {
  c.Glow(p, 170, Hex(0x5a3a90) * 0.45f, 2.2f);
  c.Glow(p, 70, Hex(0xffc890) * 0.5f, 2.5f);
  // Horizontal streak along the rim.
  c.Shade(0, int(p.y) - 3, 319, int(p.y) + 3, [&](int x, int y, Col o) {
    float dx = std::fabs(x - p.x) / 240.f, dy = std::fabs(y + 0.5f - p.y);
    return o + Hex(0x9ad0ff) * (std::max(0.f, 1 - dx) * std::max(0.f, 1 - dy / 3.f) * 0.5f);
  });
  // Flare rings along the line through the centre of the screen.
  V2 axis = V2{160, 100} - p;
  float rs[] = {0.55f, 1.05f, 1.45f, 1.8f};
  float sz[] = {9, 4, 14, 6};
  Col cs[] = {Hex(0x40a0ff), Hex(0xff8040), Hex(0x50ff90), Hex(0xa060ff)};
  for (int i = 0; i < 4; ++i) {
    V2 q = p + axis * rs[i];
    c.Shade(int(q.x - sz[i] - 1), int(q.y - sz[i] - 1), int(q.x + sz[i] + 1), int(q.y + sz[i] + 1),
            [&](int x, int y, Col o) {
              float d = (V2{x + 0.5f, y + 0.5f} - q).Len() / sz[i];
              if (d > 1) return o;
              return o + cs[i] * (0.10f + 0.16f * Smooth(0.6f, 1.f, d)) * (1 - Smooth(0.9f, 1.f, d));
            });
  }
}

// Bevelled gold lettering from the VGA font, scaled smoothly.
void GoldText(Canvas& c, float x, float y, const char* s, float sx, float sy) {
  int n = int(std::string_view(s).size());
  Sdf f = Canvas::TextField(x, y, s, sx, sy, sx * 0.75f);
  LogoStyle st;
  st.sky = {Hex(0xfff4c0), Hex(0xffd060), Hex(0xc08020)};
  st.ground = {Hex(0x603010), Hex(0xb07028), Hex(0xffe090)};
  st.horizon = 0.5f;
  st.bevel = 2.2f;
  st.outline = 1.4f;
  st.outlineCol = Hex(0x100608);
  st.shadowDx = 2, st.shadowDy = 2, st.shadowAlpha = 0.7f;
  st.rim = Hex(0xffffff);
  PaintLogo(c, f, int(x), int(y + 2 * sy), int(x + n * (8.75f * sx)), int(y + 14 * sy), st);
}
}  // namespace

Indexed Title() {
  Canvas c;
  Space(c);
  // Where the rim crosses x = 258: the sun just behind it.
  float sx = 258, sy = kPlanet.y - std::sqrt(kRadius * kRadius - (sx - kPlanet.x) * (sx - kPlanet.x));
  V2 sunPos{sx, sy - 1};
  Sun(c, sunPos);
  Planet(c, sunPos);
  c.Glow(sunPos, 30, Hex(0xfff0d0) * 0.8f, 2.2f);
  c.Glow(sunPos, 8, Hex(0xffffff) * 0.8f, 1.2f);
  Sparkle(c, sunPos, 22, Hex(0xffffff) * 0.8f);

  auto letters = ZynLetters(44, 12, 226, 92, 0.22f);
  Sdf logo = PolygonsSdf(letters);
  LogoStyle st;
  st.sky = {Hex(0x0a1660), Hex(0x2a5ac8), Hex(0x8ac4ff), Hex(0xf4fbff)};
  st.ground = {Hex(0x241008), Hex(0x6a3412), Hex(0xd08a40), Hex(0xffe2b0)};
  st.horizon = 0.5f;
  st.bevel = 6;
  st.outline = 2.2f;
  st.outlineCol = Hex(0x06040c);
  st.shadowDx = 6, st.shadowDy = 6, st.shadowAlpha = 0.55f;
  st.glow = Hex(0x7a3ac0) * 0.55f;
  st.glowRadius = 16;
  PaintLogo(c, logo, 44, 12, 290, 104, st);
  Sparkle(c, {80, 16}, 11, Hex(0xffffff));
  Sparkle(c, {262, 100}, 8, Hex(0xe0f0ff));

  // A thin line of small type between the logo and the issue lettering.
  const char* tag = "T H E   P C   G A M E S   D I S K M A G";
  int tw = Canvas::TextWidth(tag);
  c.TextShadow((320 - tw) / 2, 113, tag, Hex(0xb8c8ff), Hex(0x05030c));

  // "ISSUE 5 * JUNE 1993", centred, on the planet's night side.
  float gs = 1.5f, adv = 8 * gs + gs * 0.75f;
  float w1 = 7 * adv, w2 = 9 * adv, gap = 26;
  float x0 = (320 - (w1 + gap + w2)) / 2;
  GoldText(c, x0, 160, kIssue, gs, 2.0f);
  GoldText(c, x0 + w1 + gap, 160, kDate, gs, 2.0f);
  Sparkle(c, {x0 + w1 + gap / 2 - 1, 176}, 6, Hex(0xffe0a0));
  QuantOptions q;
  q.fixed = {{0, Col{0, 0, 0}}};
  q.dither = 0.55f;
  return Quantise(c, q);
}

}  // namespace art
