// The two interface backgrounds. Both are painted as brightness levels and
// then written as entries of the interface palette's ramps, so they follow
// the reader's colour theme (menu) and the page-background switch (page).
#include "pictures.h"

namespace art {

namespace {
// A level image: brightness 0..1 per pixel.
struct Levels {
  std::vector<float> v = std::vector<float>(64000, 0);
  float& At(int x, int y) { return v[size_t(y) * 320 + x]; }
  float At(int x, int y) const { return v[size_t(y) * 320 + x]; }
};

// Theme ramp: entries 132..255 rise in pairs over 62 levels (0..61).
void ThemePalette(Palette& p) {
  p.Set6(0, 0, 0, 0);
  for (int e = 130; e < 256; ++e) p.Set6(e, (e / 2 - 2) % 64, 0, 0);
}

float Horizon() { return 126; }

// The menu background: a dusk landscape, a great banded sun over a mirror
// plain with a perspective grid, mountains on the horizon.
Levels MenuLevels() {
  Levels L;
  const float hz = Horizon();
  const V2 sun{160, hz - 6};
  const float sunR = 74;
  Rng rng(9);
  // Mountain ridge heights per column (two layers).
  std::vector<float> far(320), near(320);
  for (int x = 0; x < 320; ++x) {
    float f = Fbm2(x * 0.018f, 0.5f, 5, 41);
    float n = Fbm2(x * 0.03f + 9, 1.5f, 5, 42);
    // A valley in the middle lets the sun's banded foot show.
    float edge = std::pow(std::fabs(x - 160) / 160.f, 1.2f);
    far[x] = hz - (3 + 34 * edge + 18 * (f + 0.3f) * edge);
    near[x] = hz - (1 + 20 * edge * edge + 12 * (n + 0.3f) * edge);
  }
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      float fx = x + 0.5f, fy = y + 0.5f;
      float v;
      if (fy < hz) {
        // Sky: dark at the top, warming towards the horizon.
        float t = fy / hz;
        v = 0.02f + 0.32f * std::pow(t, 2.2f);
        float d = (V2{fx, fy} - sun).Len();
        v += 0.26f * std::exp(-std::max(0.f, d - sunR) / 34.f) + 0.08f * std::exp(-std::max(0.f, d - sunR) / 120.f);
        // The sun: a disc, brighter at the top, cut by widening bands low down.
        if (d < sunR + 0.5f) {
          float s = 0.98f - 0.28f * Clamp01((fy - (sun.y - sunR)) / sunR);
          float top = sun.y - sunR * 0.45f;
          float band = (fy - top) / (sun.y - top);
          bool cut = false;
          if (band > 0) {
            // Bands widen downwards, counted from the top of the banded part.
            float k = std::sqrt(band) * 7.f;
            float ph = Fract(k);
            cut = ph < 0.15f + 0.45f * band;
          }
          float cov = Clamp01(sunR + 0.5f - d);
          if (!cut) v = Lerp(v, s, cov);
        }
        // Stars high up.
        if (t < 0.55f && Hash01(x, y, 3) > 0.992f) v += 0.25f + 0.5f * Hash01(x, y, 4) * (1 - t);
        // Far ridge, dim with a lit top edge; near ridge darker.
        if (fy > far[x]) {
          float depth = fy - far[x];
          v = 0.10f + 0.16f * std::exp(-depth / 2.5f) + 0.04f * Fbm2(fx * 0.1f, fy * 0.1f, 3, 5);
        }
        if (fy > near[x]) {
          float depth = fy - near[x];
          v = 0.05f + 0.12f * std::exp(-depth / 1.8f);
        }
      } else {
        // The plain: a perspective grid over a dark mirror reflecting the sun.
        float dy = fy - hz;
        float z = 900.f / dy;                 // distance
        float gx = (fx - 160) * z / 160.f;    // ground coordinates
        float gz = z;
        const float cell = 2.2f;
        // A grid line filtered to the pixel: sharp near, an even glow far off.
        auto aa = [&](float coord, float pxw) {
          float d = std::fabs(Fract(coord / cell + 0.5f) - 0.5f) * cell;
          float w = pxw * 0.6f;
          float sharp = Clamp01(1 - d / w);
          float avg = std::min(0.3f, 2 * w / cell);
          return Lerp(sharp, avg, Smooth(0.1f, 0.35f, w / cell));
        };
        float la = aa(gx, z / 160.f), lb = aa(gz, 900.f / (dy * dy));
        float line = 1 - (1 - la) * (1 - lb);
        float bright = 0.5f + 0.35f * Clamp01(dy / 60.f);
        float haze = 0.34f * std::exp(-dy / 7.f) + 0.10f * std::exp(-dy / 30.f);
        float ax = std::fabs(fx - 160) / (sunR * (0.85f - 0.25f * Clamp01(dy / 70.f)));
        float ripple = std::sin(gz * 2.6f + std::sin(gx * 1.3f) * 0.9f);
        float refl = std::exp(-std::pow(ax, 4.f)) * std::exp(-dy / 45.f) * Smooth(-0.2f, 0.5f, ripple);
        float base = 0.03f + haze + 0.5f * refl;
        v = std::max(base, line * bright + base * 0.5f);
      }
      L.At(x, y) = v;
    }
  // A thin glowing horizon.
  for (int x = 0; x < 320; ++x) {
    float glow = 0.3f + 0.35f * std::exp(-std::pow((x - 160) / 110.f, 2.f));
    int y = int(hz);
    L.At(x, y) = std::max(L.At(x, y), glow + 0.15f);
    L.At(x, y - 1) = std::max(L.At(x, y - 1), glow * 0.7f);
  }
  (void)rng;
  return L;
}

// The page background: a quiet dark-blue surface, a faint woven texture, a
// darker field in the text area and a lighter frame.
Levels PageLevels() {
  Levels L;
  // The magazine's name pressed faintly into the surface.
  Sdf mark = PolygonsSdf(ZynLetters(58, 48, 204, 86, 0.22f));
  V2 light = V2{-0.7f, -0.7f};
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      float fx = x + 0.5f, fy = y + 0.5f;
      float v = 0.20f - 0.07f * (fx / 320.f) - 0.08f * (fy / 200.f);  // lighter to the top left
      float d = mark({fx, fy});
      if (d < 1.5f) {
        if (d < -3) v += 0.035f;
        else {
          // The pressed edge: lit on one side, shaded on the other.
          V2 g = SdfGrad(mark, {fx, fy});
          float side = -(g.x * light.x + g.y * light.y);
          v += 0.035f * Clamp01(-d / 3) + 0.05f * side * Clamp01(1 - std::fabs(d + 1) / 2.5f);
        }
      }
      float weave = Fbm2(fx * 0.05f, fy * 0.3f, 4, 61) * 0.03f + Fbm2(fx * 0.25f, fy * 0.02f, 3, 62) * 0.02f;
      v += weave;
      // Vignette: the corners fall off a little.
      float ex = (fx - 160) / 160.f, ey = (fy - 100) / 100.f;
      v -= 0.04f * (ex * ex + ey * ey);
      // The frame: a bevel two pixels from the edge.
      int ed = std::min(std::min(x, 319 - x), std::min(y, 199 - y));
      if (ed == 2) v = (x < 160 && y < 100) || (x < 319 - 2 && y < 3) || (x < 3) ? 0.46f : 0.24f;
      if (ed == 3) v = 0.30f;
      if (ed < 2) v = 0.08f;
      // The button strip at the bottom, its rule just above the buttons: a
      // review's rating rows reach down to row 186, the buttons start at 189.
      if (y >= 189 && y <= 196 && ed > 3) v = 0.05f + 0.02f * Fbm2(fx * 0.2f, fy * 0.5f, 2, 63);
      if (y == 188 && ed > 3) v = 0.32f;
      L.At(x, y) = v;
    }
  return L;
}
}  // namespace

Indexed MenuBackground() {
  Indexed img;
  ThemePalette(img.pal);
  Levels L = MenuLevels();
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      float v = Clamp01(L.At(x, y)) * 61;
      int lv = std::clamp(int(v + Bayer8(x, y) - 0.5f + 0.5f), 0, 61);
      img.At(x, y) = lv == 0 ? 0 : uint8_t(132 + 2 * lv);
    }
  return img;
}

Indexed PageBackground() {
  Indexed img;
  // Its own palette shows the interface's blue ramp; entries 50..100 only.
  for (int e = 50; e <= 100; ++e) img.pal.Set6(e, 0, 0, e - 40);
  Levels L = PageLevels();
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      float v = Clamp01(L.At(x, y)) * 50;
      int lv = std::clamp(int(v + Bayer8(x, y)), 0, 50);
      img.At(x, y) = uint8_t(50 + lv);
    }
  return img;
}

}  // namespace art
