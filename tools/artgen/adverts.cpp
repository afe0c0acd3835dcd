// The two still adverts: Granite Harbor BBS (a lighthouse on a granite cliff
// at night) and Moss Garden BBS (a raked-gravel garden seen from above).
#include <stdexcept>

#include "pictures.h"

namespace art {

namespace {
Col Granite(float x, float y, uint32_t seed) {
  float n = Fbm2(x * 0.06f, y * 0.06f, 5, seed);
  float grain = Hash01(int(x), int(y), seed + 9);
  Col c = Mix(Hex(0x6a6670), Hex(0x9a949c), Clamp01(n * 1.2f + 0.5f));
  // The higher threshold has to be tested first: a grain of 0.95 also passes 0.88 and would
  // otherwise turn pinkish instead of dark.
  if (grain > 0.93f) c = Hex(0x2a262c);
  else if (grain > 0.88f) c = Hex(0xc8b4b0);
  else if (grain < 0.05f) c = Hex(0xe0dcdc);
  return c;
}

// An info panel's frame, in picture pixels, edges included.
struct Box {
  int x0, y0, x1, y1;
};

// An info panel: darkened, tinted glass with a bevelled edge.
void Panel(Canvas& c, Box b, Col tint, Col light, Col dark) {
  // The old picture stays visible at 28 percent, so a panel must be painted after the scenery it
  // covers and before its text.
  c.Shade(b.x0, b.y0, b.x1, b.y1, [&](int, int, Col o) { return o * 0.28f + tint * 0.55f; });
  for (int x = b.x0; x <= b.x1; ++x) c.At(x, b.y0) = light, c.At(x, b.y1) = dark, c.At(x, b.y0 + 1) = Mix(light, tint, 0.5f);
  // Runs after the rows and takes the shared corners: top right ends dark, bottom left light. The
  // half tones lie inside the top and right edges only, so the frame is two pixels thick there and
  // one pixel elsewhere.
  for (int y = b.y0; y <= b.y1; ++y) c.At(b.x0, y) = light, c.At(b.x1, y) = dark, c.At(b.x1 - 1, y) = Mix(dark, tint, 0.5f);
}

// Small text with its shadow inside a panel, two clear pixels from the frame
// at least; a text that would cross the frame stops the painting.
void PanelText(Canvas& c, Box b, int x, int y, std::string_view s, Col ink, Col shadow) {
  const int right = x + 8 * int(s.size());  // the shadow's last column, a cell past the text
  const int bottom = y + 8;
  // The margins differ because the frame does. Left and bottom have one frame line, so 3 leaves
  // two clear pixels; top and right have two, so 4 does. With a frame ending at x1 = 313 the
  // shadow may reach column 309.
  if (x < b.x0 + 3 || y < b.y0 + 4 || right > b.x1 - 4 || bottom > b.y1 - 3)
    throw std::runtime_error("panel text \"" + std::string(s) + "\" at " + std::to_string(x) + "," + std::to_string(y) +
                             " crosses its frame (" + std::to_string(b.x0) + "," + std::to_string(b.y0) + " to " +
                             std::to_string(b.x1) + "," + std::to_string(b.y1) + ")");
  c.Small(x, y, s, ink, shadow);
}

// Both pointers must be non-null, zero-terminated strings, since they become string views whose
// length is measured for the fit check.
struct InfoLine {
  const char* key;
  const char* value;
};

// Puts row k at y + k * pitch, with values starting keyW pixels right of the keys. keyW must
// exceed 8 times the longest key: SYSOP takes 40 pixels plus a shadow column, so 47 leaves six
// clear. If a text doesn't fit, the exception leaves the earlier rows painted.
void InfoLines(Canvas& c, Box b, int x, int y, int keyW, const std::vector<InfoLine>& lines, Col key, Col val,
               Col shadow, int pitch = 10) {
  for (const auto& l : lines) {
    PanelText(c, b, x, y, l.key, key, shadow);
    PanelText(c, b, x + keyW, y, l.value, val, shadow);
    y += pitch;
  }
}

// The look both logos start from. It is returned by value, so each advert can change its copy
// without affecting the other.
LogoStyle StoneStyle() {
  LogoStyle st;
  st.sky = {Hex(0xe8e4ec), Hex(0xb8b0bc), Hex(0x8a828e)};
  st.ground = {Hex(0x5a5260), Hex(0x8a8090), Hex(0xc0b8c4)};
  st.horizon = 0.55f;
  st.bevel = 4;
  st.outline = 1.8f;
  st.outlineCol = Hex(0x08080c);
  st.shadowDx = 4, st.shadowDy = 4, st.shadowAlpha = 0.6f;
  st.bump = 1.4f;
  st.bumpSeed = 17;
  st.bumpScale = 0.35f;
  return st;
}
}  // namespace

// Paints back to front on one canvas, so the order of the blocks decides what hides what. Noise
// and random seeds are constants. A panel text that doesn't fit escapes as an exception and no
// image is returned.
Indexed Advert2() {
  Canvas c(320, 199);
  // The horizon: row 108 is the last of the sky and the sea starts at row 109.
  const float hz = 108;
  const V2 moon{286, 30};
  // Shared by the beam, its reflection, the glow and the sparkle. The tower and lantern below use
  // plain coordinates, so they have to be moved along with it.
  const V2 lamp{60, 22};
  // Sky.
  c.Shade(0, 0, 319, int(hz), [&](int x, int y, Col) {
    // The exponent holds the dark colours further down the sky: halfway to the horizon the ramp is
    // only at about 0.41.
    float t = y / hz;
    Col s = Ramp({Hex(0x02040e), Hex(0x081634), Hex(0x1a3a5a), Hex(0x3a6478)}, std::pow(t, 1.3f));
    float d = (V2{x + 0.5f, y + 0.5f} - moon).Len();
    s = s + Hex(0x5a7898) * (0.35f * std::exp(-d / 45.f));
    // Noise runs about four times slower across than down, which draws the clouds out into flat
    // banks. The factor t in the blend thins them to nothing at the top.
    float cl = Fbm2(x * 0.012f, y * 0.05f, 5, 3);
    s = Mix(s, Hex(0x2a3e58) + Hex(0x6080a0) * (0.5f * std::exp(-d / 90.f)), Smooth(0.05f, 0.45f, cl) * 0.5f * t);
    return s;
  });
  // Needs the finished sky, whose shader ignores the old colour and would wipe out stars painted
  // earlier; the moon then covers those behind it.
  Stars(c, 160, 21, 0, int(hz) - 30, 0.8f);
  // The moon with soft maria.
  c.PaintSdf([&](V2 p) { return SdCircle(p, moon, 12); }, [&](int x, int y, float) {
    float m = Fbm2(x * 0.25f, y * 0.25f, 3, 8);
    // 0 at the moon's centre and 1 at its edge, where the brightness drops to 75 percent.
    float limb = (V2{x + 0.5f, y + 0.5f} - moon).Len() / 12.f;
    return Mix(Hex(0xfff8e8), Hex(0xb8b4a8), Smooth(0.0f, 0.4f, m)) * (1 - 0.25f * limb * limb);
  });
  // Far shore with the lights of the harbour town.
  c.Shade(0, int(hz) - 12, 319, int(hz), [&](int x, int y, Col o) {
    float top = hz - 3 - 5 * Smooth(120, 200, float(x)) - 3 * Fbm2(x * 0.05f, 0, 3, 4) * Smooth(100, 160, float(x));
    if (y + 0.5f < top || x < 100) return o;
    Col s = Hex(0x0a1420);
    // The second hash gives the light its colour. Reusing the first would only yield values above
    // 0.93, making nearly all lights white.
    if (Hash01(x, y, 5) > 0.93f && y > top + 1) s = Mix(Hex(0xffd080), Hex(0xffffff), Hash01(x, y, 6));
    return s;
  });
  // Lighthouse beam, a soft wedge sweeping right over the sky.
  c.Shade(0, 0, 319, int(hz), [&](int x, int y, Col o) {
    V2 d = V2{x + 0.5f, y + 0.5f} - lamp;
    // y grows downwards, so the beam's 0.12 radians tilt it slightly down: 200 pixels out, its
    // axis is about 24 rows below the lamp. The jump in atan2 lies to the left, well away from the
    // beam.
    float a = std::atan2(d.y, d.x);
    float dist = d.Len();
    float w = std::exp(-std::pow((a - 0.12f) / 0.07f, 2.f));
    float core = std::exp(-std::pow((a - 0.12f) / 0.025f, 2.f));
    // Added to the sky so that stars and clouds show through. The last factor fades the beam in
    // between 6 and 30 pixels, keeping the lamp itself from being swamped.
    return o + Hex(0xfff0b0) * ((0.5f * w + 0.35f * core) * std::exp(-dist / 300.f) * Smooth(6, 30, dist));
  });
  // Sea: sky colours broken by ripples, the moon's and the lamp's paths.
  c.Shade(0, int(hz) + 1, 319, 198, [&](int x, int y, Col) {
    // At least 1.5, because the sea starts one row below the horizon; the division that follows
    // relies on this.
    float dy = y + 0.5f - hz;
    // Perspective depth, from about 267 at the horizon to 4.4 at the bottom row. It changes
    // fastest near the horizon, so the ripples crowd together there.
    float z = 400.f / dy;
    float rip = Perlin2(x * 0.05f * (1 + dy * 0.02f), z * 1.8f, 9);
    Col base = Ramp({Hex(0x24485e), Hex(0x0c1c30), Hex(0x040a16)}, Clamp01(dy / 90.f));
    // The moon's path widens towards the viewer, from a half-width of about 6.5 pixels to nearly
    // 38, and glints only on ripple crests.
    float mpath = std::exp(-std::pow((x - moon.x) / (6 + dy * 0.35f), 2.f));
    float glint = Smooth(0.15f, 0.5f, rip) * mpath;
    float lpath = std::exp(-std::pow((x - lamp.x - 4) / (3 + dy * 0.15f), 2.f)) * Smooth(0.2f, 0.55f, rip);
    return base * (0.85f + 0.3f * rip) + Hex(0xe8f0ff) * (0.8f * glint) + Hex(0xffd070) * (0.5f * lpath);
  });
  // The granite cliff and its rocks at the water's edge.
  std::vector<V2> cliff = {{-2, 30}, {22, 36}, {40, 44}, {82, 46}, {96, 58}, {108, 74}, {122, 88}, {134, 100},
                           {148, 108}, {162, 116}, {150, 120}, {-2, 124}};
  // Points up and to the right, towards the moon, and partly out of the picture.
  V3 moonDir = V3{0.8f, -0.45f, 0.4f}.Norm();
  // Blocks of granite: cellular facets, each tilted its own way, with dark
  // joints between them; stretched upright like a sea cliff's.
  c.PaintSdf([&](V2 p) { return SdPolygon(p, cliff) + 2.5f * Fbm2(p.x * 0.1f, p.y * 0.1f, 3, 12); },
             [&](int x, int y, float d) {
               V2 p{x + 0.5f, y + 0.5f};
               Cell w = Worley2(p.x / 20.f + 0.3f * Fbm2(p.x * 0.04f, p.y * 0.04f, 2, 5), p.y / 32.f, 15);
               // One byte of the cell's id gives the whole facet a single tilt, from -0.275 to
               // 0.825; the next byte does the same for y, from -0.54 to 0.36. Both ranges lean
               // towards the moon, so more facets catch its light.
               float tx = ((w.id & 255) / 255.f - 0.25f) * 1.1f;
               float ty = (((w.id >> 8) & 255) / 255.f - 0.6f) * 0.9f;
               float bx = Fbm2(p.x * 0.3f, p.y * 0.3f, 3, 16);
               V3 n = V3{tx + bx * 0.5f, ty - bx * 0.3f, 1}.Norm();
               float lit = std::max(0.f, n.Dot(moonDir));
               // The two nearest cell distances are equal on a border between facets, so this
               // falls to 0 there and darkens the joint to 45 percent.
               float joint = Smooth(0.0f, 0.12f, w.f2 - w.f1);
               // d is negative inside the cliff, so the brightening covers just the outer four
               // pixels.
               float rim = Smooth(-4, 0, d);
               Col g = Granite(p.x, p.y, 14) * (0.12f + 0.75f * lit * lit + 0.3f * rim);
               g = g * (0.45f + 0.55f * joint);
               // Wet and dark near the water.
               g = g * (1 - 0.5f * Smooth(95, 122, p.y));
               return g * Col{0.78f, 0.85f, 1.0f};
             },
             0, 28, 170, 130);
  // Foam along the foot of the cliff.
  Rng r(33);
  for (int i = 0; i < 70; ++i) {
    // Right of column 140 the foam climbs a quarter pixel per column, following the rising foot of
    // the cliff: at x = 160 it sits 5 pixels higher.
    float x = r.Range(0, 166), y = 118 + r.Range(-3, 6) + (x > 140 ? (x - 140) * -0.25f : 0);
    c.Line({x, y}, {x + r.Range(2, 7), y}, 1, Hex(0xc8d8f0), 0.5f + 0.4f * r.F());
  }
  // The lighthouse: banded tower, gallery, glowing lantern, red cap.
  c.Shade(50, 24, 70, 48, [&](int x, int y, Col o) {
    float t = (y - 24) / 24.f;
    // The tower widens downwards, from a half-width of 4.5 pixels at row 24 to 7 at row 48.
    float half = 4.5f + 2.5f * t;
    float u = (x + 0.5f - 60) / half;
    if (std::fabs(u) > 1) return o;
    // Shades the tower as a cylinder lit from the moon's side, brightest at u = 0.45. On the far
    // left the root's argument would be negative, so it is held at 0 and the shade bottoms out at
    // 0.35.
    float shade = 0.35f + 0.65f * std::sqrt(std::max(0.f, 1 - (u - 0.45f) * (u - 0.45f)));
    // Bands of six rows: 24 to 29 pale, 30 to 35 red, and so on.
    bool red = int((y - 24) / 6) % 2 == 1;
    Col base = red ? Hex(0xb82a2a) : Hex(0xe8e8f0);
    return base * shade * 0.8f;
  });
  c.Rect(52, 22, 68, 23, Hex(0x101014));        // gallery
  c.Rect(54, 14, 66, 21, Hex(0x181818));        // lantern frame
  // Inset by one pixel, so the rectangle painted before it remains as the frame.
  c.Rect(55, 15, 65, 20, Hex(0xffe890));        // lantern glass
  c.Rect(60, 15, 60, 20, Hex(0x403010));
  c.Poly({{53, 14}, {67, 14}, {60, 8}}, Hex(0x8a1818));
  c.Glow(lamp, 28, Hex(0xffe8a0) * 0.7f, 2.2f);
  Sparkle(c, lamp, 12, Hex(0xfff0c0) * 0.9f);
  c.Rect(57, 48, 63, 48, Hex(0x1a1a22));
  c.Rect(58, 42, 61, 46, Hex(0xffd070));  // a lit window low down

  // The board's name in granite letters, over the sky.
  LogoStyle st = StoneStyle();
  st.glow = Hex(0x406080) * 0.35f, st.glowRadius = 10;
  Sdf l1 = Canvas::TextField(108, -4, "GRANITE", 2.45f, 2.6f, 2);
  Sdf l2 = Canvas::TextField(126, 33, "HARBOR", 2.45f, 2.6f, 2);
  // The minimum of two distances joins the words into one shape, so outline, glow and shadow treat
  // them together. It captures l1 and l2 by reference and must not outlive them.
  Sdf both = [&](V2 p) { return std::min(l1(p), l2(p)); };
  PaintLogo(c, both, 108, 2, 316, 70, st);
  c.TextShadow(244, 84, "BBS", Hex(0xffe4a0), Hex(0x000000), 2, 1);
  // Role tag badge.
  c.Bevel(170, 84, 236, 99, Hex(0x30465e), Hex(0x90b0d0), Hex(0x0c1624));
  c.TextShadow(174, 84, "ZYN CHQ", Hex(0xffffff), Hex(0x000000));

  const Box info{6, 128, 313, 193};
  Panel(c, info, Hex(0x14202c), Hex(0x8aa4bc), Hex(0x020406));
  // Keep a space after each \xFA: a hex escape swallows any hex digits that follow it. Values
  // start at column 58, which leaves room for 31 characters, and the ALSO line uses them all.
  std::vector<InfoLine> lines = {
      {"SYSOP", "Quarryman  \xFA  co: Tidewater"},
      {"NODES", "3 lines, open around the clock"},
      {"SPEED", "16.8k HST DS  \xFA  14.4k v.32bis"},
      {"DIAL", "+1 (207) 555-0148"},
      {"FILES", "2.1 gigs online, new each day"},
      {"ALSO", "Demos \xFA MODs \xFA Echomail \xFA Doors"},
  };
  // Six rows fill the panel exactly: the last starts at 182 and its shadow ends at 190, the lowest
  // row allowed. A seventh would throw.
  InfoLines(c, info, 11, 132, 47, lines, Hex(0xffc860), Hex(0xe8f0ff), Hex(0x000000));

  QuantOptions q;
  // Slots 2 to 4 repeat the inks of the values, the keys and BBS; change them together with the
  // text colours.
  q.fixed = {{0, Col{0, 0, 0}}, {1, Hex(0xffffff)}, {2, Hex(0xe8f0ff)}, {3, Hex(0xffc860)}, {4, Hex(0xffe4a0)}};
  q.dither = 0.55f;
  return Quantise(c, q);
}

Indexed Advert4() {
  Canvas c(320, 199);
  // Stones of the garden, seen from above: centre, radius, moss cover.
  struct Stone {
    V2 p;
    float r;
    float moss;
    // Varies both the outline and the rock and moss texture from stone to stone.
    uint32_t seed;
  };
  std::vector<Stone> stones = {{{78, 118}, 30, 0.7f, 1}, {{112, 136}, 13, 0.4f, 2},
                               {{250, 96}, 22, 0.8f, 3},  {{214, 160}, 10, 0.3f, 4},
                               {{284, 150}, 14, 0.6f, 5}};
  auto stoneSdf = [&](const Stone& s, V2 p) {
    V2 q = p - s.p;
    float a = std::atan2(q.y, q.x);
    // Whole multiples of the angle, and noise sampled around a circle, make the outline close
    // without a step where atan2 wraps. The wobble is about 15 percent at most, within the 1.3
    // radii allowed when the stones are painted.
    float wob = 1 + 0.07f * std::sin(a * 2 + s.seed) + 0.05f * std::sin(a * 3 + s.seed * 2.f) +
                0.03f * Perlin2(std::cos(a) * 2 + s.seed * 5.f, std::sin(a) * 2, 3);
    return q.Len() - s.r * wob;
  };
  // Raked gravel: ripples around each stone, straight rakes elsewhere.
  c.Shade([&](int x, int y) {
    V2 p{x + 0.5f, y + 0.5f};
    float nearest = 1e9f;
    for (auto& s : stones) nearest = std::min(nearest, stoneSdf(s, p));
    float rake;
    // Full rings up to 22 pixels from a stone, straight rakes beyond 34, and a blend between. Both
    // waves use 1.05 radians per pixel, so ridges are about 6 pixels apart in either pattern.
    float ringZone = Smooth(34, 22, nearest);
    float straight = std::sin(p.y * 1.05f + 0.8f * std::sin(p.x * 0.02f));
    float ring = std::sin(nearest * 1.05f);
    rake = Lerp(straight, ring, ringZone);
    float ridge = 0.5f + 0.5f * rake;
    // Light from the top left picks out the ridges.
    Col g = Mix(Hex(0x8a8478), Hex(0xdcd6c8), ridge);
    float grain = Hash01(x, y, 51);
    g = g * (0.96f + 0.08f * grain);
    // Soft shadow of the stones, cast to the lower right.
    float sh = 1e9f;
    // Looking up the stones at a point 6 left and 7 up moves their shapes right and down by that
    // much, away from the sun used further on.
    for (auto& s : stones) sh = std::min(sh, stoneSdf(s, p - V2{6, 7}));
    g = g * (1 - 0.45f * Smooth(6, -4, sh));
    return g;
  });
  // Moss beds at the edges of the gravel.
  auto mossBed = [&](V2 p) {
    float m = Fbm2(p.x * 0.02f, p.y * 0.02f, 5, 61);
    float edge = std::min(p.x - 10, 0.f) * 0.02f;
    return m + edge;
  };
  c.Shade([&](int x, int y) {
    Col o = c.At(x, y);
    V2 p{x + 0.5f, y + 0.5f};
    // The moss threshold climbs from 0.22 to 0.47 towards the upper right, so the beds thin out
    // there.
    float m = mossBed(p) - 0.22f - 0.25f * Smooth(30, 150, p.x) * Smooth(180, 40, p.y);
    if (m < -0.02f) {
      return o;
    }
    float tuft = Fbm2(p.x * 0.3f, p.y * 0.3f, 3, 62);
    Col moss = Mix(Hex(0x1e3a10), Hex(0x7aa032), Clamp01(0.5f + tuft * 1.4f));
    if (Hash01(x, y, 63) > 0.96f) moss = Hex(0xa8c850);
    // Where the moss only just begins, the blend is still near 0 and the gravel shows at 60
    // percent, which draws a dark rim round each bed.
    return Mix(o * 0.6f, moss, Smooth(-0.02f, 0.03f, m));
  });
  // The stones, shaded as domes, with moss on their tops.
  V3 sun = V3{-0.6f, -0.7f, 0.9f}.Norm();
  for (auto& s : stones) {
    c.PaintSdf([&](V2 p) { return stoneSdf(s, p); },
               [&](int x, int y, float d) {
                 V2 p{x + 0.5f, y + 0.5f};
                 float depth = Clamp01(-d / s.r);
                 V2 g = SdfGrad([&](V2 q) { return stoneSdf(s, q); }, p);
                 // 1 at the rim and 0 at the deepest point, so the normal turns from sideways to
                 // facing the viewer. At depth 0.75 it is 0.5.
                 float slope = std::sqrt(1 - depth);
                 V3 n = V3{g.x * slope, g.y * slope, std::sqrt(std::max(0.f, 1 - slope * slope)) + 0.25f}.Norm();
                 float bx = Fbm2(p.x * 0.2f, p.y * 0.2f, 4, s.seed + 70);
                 n = (n + V3{bx * 0.3f, -bx * 0.2f, 0}).Norm();
                 float lit = std::max(0.f, n.Dot(sun));
                 // A highlight where the normal lies midway between the sun and the viewer, who
                 // looks straight down.
                 lit = lit + 0.35f * std::pow(std::max(0.f, n.Dot((sun + V3{0, 0, 1}).Norm())), 12.f);
                 Col rock = Granite(p.x * 1.3f, p.y * 1.3f, s.seed) * Col{0.85f, 0.88f, 0.8f};
                 // Moss gathers towards the middle of a stone, and low cover holds it back: a
                 // cover of 0.8 subtracts 0.1, one of 0.3 subtracts 0.35.
                 float mz = Fbm2(p.x * 0.08f, p.y * 0.08f, 4, s.seed + 80) + depth * 0.6f - (1 - s.moss) * 0.5f;
                 Col moss = Mix(Hex(0x20401a), Hex(0x8ab83a), Clamp01(Fbm2(p.x * 0.4f, p.y * 0.4f, 2, 9) + 0.5f));
                 Col col = Mix(rock, moss, Smooth(0.1f, 0.2f, mz));
                 return col * (0.25f + 0.9f * lit);
               },
               int(s.p.x - s.r * 1.3f), int(s.p.y - s.r * 1.3f), int(s.p.x + s.r * 1.3f), int(s.p.y + s.r * 1.3f));
  }
  // A maple branch reaching in from the top right, and fallen leaves.
  auto leaf = [&](V2 p, float size, float rot, Col col) {
    std::vector<V2> pts;
    for (int i = 0; i < 10; ++i) {
      float a = rot + i * kPi / 5;
      // Ten points 36 degrees apart, alternating long and short, make a five-pointed star.
      float rr = (i % 2 == 0) ? size : size * 0.45f;
      pts.push_back(p + V2{std::cos(a) * rr, std::sin(a) * rr});
    }
    c.Poly(pts, col);
    // The stem runs opposite the first tip, through a notch at 0.45 of the size, so its outer half
    // shows beyond the leaf.
    c.Line(p, p + V2{std::cos(rot + kPi) * size * 0.9f, std::sin(rot + kPi) * size * 0.9f}, 0.8f, col * 0.6f);
  };
  // Starts beyond the right edge so that the branch enters the picture without a visible end.
  c.Line({330, 4}, {282, 30}, 3.2f, Hex(0x2a1a12));
  c.Line({300, 20}, {262, 34}, 1.8f, Hex(0x2a1a12));
  c.Line({292, 26}, {300, 48}, 1.4f, Hex(0x2a1a12));
  Rng r(7);
  V2 tips[] = {{282, 30}, {262, 34}, {300, 48}, {270, 20}, {310, 36}, {296, 12}, {252, 40}, {284, 44}};
  for (V2 t : tips)
    for (int k = 0; k < 3; ++k) {
      V2 q = t + V2{r.Range(-7, 7), r.Range(-6, 6)};
      Col col = Mix(Hex(0xb01a10), Hex(0xf06a20), r.F());
      // Must precede its own leaf, or it would darken it; the offset follows the stones' shadows.
      c.Disc(q + V2{3, 4}, 5, Col{}, 0.25f);  // shadow on the gravel
      leaf(q, r.Range(5, 7.5f), r.Range(0, 2 * kPi), col);
    }
  // Lying leaves are smaller and duller and get no shadow. Those that land where the panel goes
  // are later dimmed by it.
  for (int i = 0; i < 9; ++i) {
    V2 q{r.Range(150, 310), r.Range(60, 190)};
    leaf(q, r.Range(3.5f, 5), r.Range(0, 2 * kPi), Mix(Hex(0xa01808), Hex(0xe07020), r.F()) * 0.9f);
  }

  // The board's name in moss-grown stone.
  LogoStyle st = StoneStyle();
  st.sky = {Hex(0xe8f0c8), Hex(0xa8c070), Hex(0x5a8030)};
  st.ground = {Hex(0x203a10), Hex(0x4a7028), Hex(0x9ac060)};
  // StoneStyle sets no glow, so it is switched off here whatever LogoStyle starts with.
  st.glow = Hex(0x000000);
  st.glowRadius = 0;
  st.shadowAlpha = 0.55f;
  st.bumpSeed = 29;
  Sdf l1 = Canvas::TextField(8, -3, "MOSS", 3.2f, 2.7f, 3);
  Sdf l2 = Canvas::TextField(8, 35, "GARDEN", 3.2f, 2.7f, 3);
  Sdf both = [&](V2 p) { return std::min(l1(p), l2(p)); };
  PaintLogo(c, both, 8, 3, 178, 79, st);
  c.TextShadow(126, 9, "BBS", Hex(0xfff0c0), Hex(0x101808), 2, 2);
  c.Bevel(190, 64, 264, 79, Hex(0x2a4a20), Hex(0x9ac070), Hex(0x0a1808));
  c.TextShadow(195, 64, "ZYN SITE", Hex(0xffffff), Hex(0x000000));

  const Box info{110, 114, 313, 193};
  Panel(c, info, Hex(0x142210), Hex(0xa0c080), Hex(0x040802));
  std::vector<InfoLine> lines = {
      {"SYSOP", "Juniper"},
      {"CO", "Lichen \xFA Wren"},
      {"NODES", "2 lines, 24 hours"},
      {"SPEED", "14.4k v.32bis"},
      {"DIAL", "+1 (503) 555-0131"},
      {"FILES", "1.2 gigs online"},
  };
  InfoLines(c, info, 118, 119, 48, lines, Hex(0xb8e070), Hex(0xf0f0e0), Hex(0x000000));
  // Sits 3 pixels below the six rows, at 182, so its shadow ends on row 190, the last one the
  // panel allows.
  PanelText(c, info, 118, 119 + 6 * 10 + 3, "Art \xFA MODs \xFA Quiet chat", Hex(0xffd090), Hex(0x000000));

  QuantOptions q;
  q.fixed = {{0, Col{0, 0, 0}}, {1, Hex(0xffffff)}, {2, Hex(0xf0f0e0)}, {3, Hex(0xb8e070)}, {4, Hex(0xffd090)}, {5, Hex(0xfff0c0)}};
  q.dither = 0.55f;
  return Quantise(c, q);
}

}  // namespace art
