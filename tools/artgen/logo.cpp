/*
 * Paints lettering and star effects onto a Canvas, working from distance fields that are negative
 * inside a shape and positive outside. ZynLetters builds slanted polygons, PolygonsSdf joins them
 * into one field, and PaintLogo shades such a field in two passes: shadow and glow, then outline
 * and lit face on top. Sparkle and Stars add light to what is already painted, so they belong
 * after the layers they should shine over.
 */
#include "pictures.h"

namespace art {

void PaintLogo(Canvas& c, const Sdf& shape, int x0, int y0, int x1, int y1, const LogoStyle& s) {
  // The margin must hold the glow or the offset shadow, whichever reaches further, or the box
  // would cut it off. The extra 3 covers the shadow's soft edge; the defaults give max(0, 4 + 2) +
  // 3 = 9.
  int m = int(std::max(s.glowRadius, std::max(std::fabs(s.shadowDx), std::fabs(s.shadowDy)) + s.outline)) + 3;
  float fh = float(y1 - y0);
  V3 light = V3{-0.9f, -1.2f, 1.4f}.Norm();
  V3 half = (light + V3{0, 0, 1}).Norm();
  // Shadow and glow first, under everything.
  c.Shade(x0 - m, y0 - m, x1 + m, y1 + m, [&](int x, int y, Col o) {
    V2 p{x + 0.5f, y + 0.5f};
    float d = shape(p);
    if (s.shadowAlpha > 0) {
      float ds = shape({p.x - s.shadowDx, p.y - s.shadowDy}) - s.outline;
      float cov = Clamp01(1.5f - ds * 0.5f);
      o = o * (1 - cov * s.shadowAlpha);
    }
    if (s.glowRadius > 0 && d > 0 && d < s.glowRadius) {
      float g = 1 - d / s.glowRadius;
      o = o + s.glow * (g * g);
    }
    return o;
  });
  c.Shade(x0 - 3, y0 - 3, x1 + 3, y1 + 3, [&](int x, int y, Col o) {
    V2 p{x + 0.5f, y + 0.5f};
    float d = shape(p);
    if (d > s.outline + 1) return o;
    o = Mix(o, s.outlineCol, Clamp01(s.outline + 0.5f - d));
    if (d >= 0.5f) return o;
    float depth = -d;
    V3 n{0, 0, 1};
    if (depth < s.bevel) {
      V2 g = SdfGrad(shape, p);
      float gl = std::max(g.Len(), 1e-4f);
      // Tilt falls from 1.6 at the edge to 0 at full bevel width, so it meets the flat face
      // without a jump: bevel 5 at depth 1.8 gives 1.6 * 0.8 = 1.28.
      float k = 1.6f * std::sqrt(1 - depth / s.bevel);
      n = V3{g.x / gl * k, g.y / gl * k, 1}.Norm();
    }
    if (s.bump > 0) {
      float e = s.bumpScale;
      float h0 = Fbm2(p.x * e, p.y * e, 4, s.bumpSeed);
      float hx = Fbm2((p.x + 1) * e, p.y * e, 4, s.bumpSeed);
      float hy = Fbm2(p.x * e, (p.y + 1) * e, 4, s.bumpSeed);
      n = (n + V3{(h0 - hx) * s.bump, (h0 - hy) * s.bump, 0}).Norm();
    }
    // The normal shifts the lookup, so upper bevels pick up sky and lower ones ground. Keep the
    // horizon strictly between 0 and 1, because both sides divide by their share.
    float t = (p.y - y0) / fh + n.y * 0.45f + n.x * 0.08f;
    Col env = t < s.horizon ? Ramp(s.sky, Clamp01(t / s.horizon))
                            : Ramp(s.ground, Clamp01((t - s.horizon) / (1 - s.horizon)));
    float diff = n.Dot(light);
    float shine = std::pow(std::max(0.f, n.Dot(half)), 24.f);
    Col col = env * (0.55f + 0.55f * diff) + s.rim * (shine * 0.7f);
    return Mix(o, col.Clamped(), Clamp01(0.5f - d));
  });
}

std::vector<std::vector<V2>> ZynLetters(float x, float y, float w, float h, float slant) {
  // Three letters with gaps; stroke thickness from the height.
  float gap = w * 0.045f;
  float lw = (w - 2 * gap) / 3;
  float t = h * 0.24f;
  auto shear = [&](std::vector<V2> v, float ox) {
    // The foot stays put and the top moves right by h * slant, so slanted letters reach past x +
    // w.
    for (V2& p : v) p = {x + ox + p.x + (h - p.y) * slant, y + p.y};
    return v;
  };
  std::vector<std::vector<V2>> out;
  {  // Z
    float W = lw, H = h, a = t * 1.25f;
    out.push_back(shear({{0, 0}, {W, 0}, {W, t}, {a, H - t}, {W, H - t}, {W, H}, {0, H}, {0, H - t}, {W - a, t}, {0, t}}, 0));
  }
  {  // Y
    float W = lw, H = h, a = t * 1.15f, st = t * 1.05f, ym = H * 0.5f;
    float l = (W - st) / 2;
    float slope = ym / l;
    // Using the outer edge's slope keeps both sides of each arm parallel.
    float yv = (W / 2 - a) * slope;
    out.push_back(shear({{0, 0}, {a, 0}, {W / 2, yv}, {W - a, 0}, {W, 0}, {l + st, ym}, {l + st, H}, {l, H}, {l, ym}}, lw + gap));
  }
  {  // N
    float W = lw, H = h, e = t * 0.35f, k = H * 0.42f;
    out.push_back(shear({{0, 0}, {t + e, 0}, {W - t, H - k}, {W - t, 0}, {W, 0}, {W, H}, {W - t - e, H}, {t, k}, {t, H}, {0, H}}, 2 * (lw + gap)));
  }
  return out;
}

Sdf PolygonsSdf(const std::vector<std::vector<V2>>& polys) {
  // The polygons are captured by copy because the returned field outlives the argument. An empty
  // list reads as far outside everywhere.
  return [polys](V2 p) {
    float d = 1e9f;
    for (auto& v : polys) d = std::min(d, SdPolygon(p, v));
    return d;
  };
}

void Sparkle(Canvas& c, V2 p, float size, Col col) {
  int r = int(size) + 1;
  c.Shade(int(p.x) - r, int(p.y) - r, int(p.x) + r, int(p.y) + r, [&](int x, int y, Col o) {
    float dx = std::fabs(x + 0.5f - p.x), dy = std::fabs(y + 0.5f - p.y);
    float arm = std::max(0.f, 1 - dx / size) * std::max(0.f, 1 - dy * 1.4f) +
                std::max(0.f, 1 - dy / size) * std::max(0.f, 1 - dx * 1.4f);
    float diag = std::max(0.f, 1 - (dx + dy) / (size * 0.45f)) * 0.6f;
    float core = std::max(0.f, 1 - std::sqrt(dx * dx + dy * dy) / (size * 0.25f));
    return o + col * (arm * arm + diag + core);
  });
}

void Stars(Canvas& c, int count, uint32_t seed, int y0, int y1, float bright) {
  Rng r(seed);
  for (int i = 0; i < count; ++i) {
    int x = r.Int(c.W()), y = y0 + r.Int(y1 - y0 + 1);
    // Cubing keeps most stars faint: a draw of 0.5 gives 0.125. At bright 1, a draw must pass
    // about 0.82 to earn the cross below.
    float b = std::pow(r.F(), 3.f) * bright;
    float hue = r.F();
    Col tint = hue < 0.3f ? Col{0.75f, 0.85f, 1} : hue < 0.45f ? Col{1, 0.9f, 0.7f} : Col{1, 1, 1};
    c.Add(x, y, tint * (0.25f + b));
    if (b > 0.55f) {
      Col h = tint * (b * 0.35f);
      c.Add(x - 1, y, h), c.Add(x + 1, y, h), c.Add(x, y - 1, h), c.Add(x, y + 1, h);
    }
  }
}

}  // namespace art
