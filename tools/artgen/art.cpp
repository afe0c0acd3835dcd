/*
 * Paints pictures in floating-point colour and reduces them to 256-colour images with 6-bit
 * palettes, which are written as PNG. Most shapes are functions from a point to a signed distance,
 * which the canvas turns into edge coverage and blends over the pixels already there, so painting
 * order matters. Noise comes from a hash of lattice coordinates and a seed, with no stored state.
 * Quantising fills the palette before mapping the pixels, because the mapping reads the palette
 * held in the output image. The two console fonts are shared state, loaded on first use and then
 * kept.
 */
#include "art.h"

#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace art {

// Needs at least one stop. With three stops, t = 0.75 scales to 1.5 and mixes stops 1 and 2 half
// and half.
Col Ramp(const std::vector<Col>& stops, float t) {
  if (stops.size() == 1) return stops[0];
  t = Clamp01(t) * float(stops.size() - 1);
  // The cap makes t = 1 use the last pair with weight 1 instead of reading past the end.
  int i = std::min(int(t), int(stops.size()) - 2);
  return Mix(stops[i], stops[i + 1], t - i);
}

// --- distance fields ---
float SdBox(V2 p, V2 c, V2 half, float round) {
  // The box is shrunk by round here and grown again by the final subtraction, which rounds the
  // corners and leaves the size alone. With half.x = 10 and round = 3, a point 10 right of the
  // centre gives dx = 3 and a distance of 0.
  float dx = std::fabs(p.x - c.x) - half.x + round;
  float dy = std::fabs(p.y - c.y) - half.y + round;
  float ox = std::max(dx, 0.f), oy = std::max(dy, 0.f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(dx, dy), 0.f) - round;
}

float SdCircle(V2 p, V2 c, float r) { return (p - c).Len() - r; }

float SdSegment(V2 p, V2 a, V2 b) {
  V2 pa = p - a, ba = b - a;
  // The floor on the divisor covers a == b: h becomes 0 and the result is the distance to a.
  float h = Clamp01(pa.Dot(ba) / std::max(ba.Dot(ba), 1e-9f));
  return (pa - ba * h).Len();
}

// Keeps the smallest squared distance to an edge and takes one root at the end. The sign starts
// positive and flips at each edge that a horizontal ray from p crosses, so the winding direction
// does not matter. The list must not be empty.
float SdPolygon(V2 p, const std::vector<V2>& v) {
  size_t n = v.size();
  float d = (p - v[0]).Dot(p - v[0]);
  float s = 1;
  for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
    V2 e = v[j] - v[i], w = p - v[i];
    V2 b = w - e * Clamp01(w.Dot(e) / std::max(e.Dot(e), 1e-9f));
    d = std::min(d, b.Dot(b));
    // One end is tested with >= and the other with <, so a vertex shared by two edges is not
    // counted twice when p lies at its height.
    bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

V2 SdfGrad(const Sdf& f, V2 p, float h) {
  // Costs four evaluations of f, and the result is not normalised. A true distance field gives a
  // length near 1 away from creases.
  return {(f({p.x + h, p.y}) - f({p.x - h, p.y})) / (2 * h),
          (f({p.x, p.y + h}) - f({p.x, p.y - h})) / (2 * h)};
}

// --- noise ---
uint32_t Hash(uint32_t a, uint32_t b, uint32_t c) {
  // The arithmetic is unsigned and wraps by definition, so negative coordinates cast to uint32_t
  // are valid input. Changing any constant here changes all the noise.
  uint32_t h = a * 0x27d4eb2du ^ (b + 0x9e3779b9u + (a << 6) + (a >> 2));
  h ^= c * 0x165667b1u;
  h ^= h >> 15;
  h *= 0x2c1b3c6du;
  h ^= h >> 12;
  h *= 0x297a2d39u;
  h ^= h >> 15;
  return h;
}

float Hash01(int x, int y, uint32_t seed) {
  // 24 bits fit a float exactly, so the largest result stays below 1; dividing all 32 bits could
  // round up to 1.
  return (Hash(uint32_t(x), uint32_t(y), seed) & 0xFFFFFF) / float(0x1000000);
}

namespace {
// The first and second derivatives are zero at t = 0 and t = 1, which hides the seams between
// lattice cells.
float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
float Grad2(uint32_t h, float x, float y) {
  // The low 16 bits choose an angle in [0, 2 pi), giving a gradient of unit length.
  float a = (h & 0xFFFF) / 65536.f * 2 * kPi;
  return std::cos(a) * x + std::sin(a) * y;
}
float Grad3(uint32_t h, float x, float y, float z) {
  // The twelve cases are dot products with the directions from a cube's centre to the middles of
  // its edges.
  switch (h % 12) {
    case 0: return x + y;
    case 1: return -x + y;
    case 2: return x - y;
    case 3: return -x - y;
    case 4: return x + z;
    case 5: return -x + z;
    case 6: return x - z;
    case 7: return -x - z;
    case 8: return y + z;
    case 9: return -y + z;
    case 10: return y - z;
    default: return -y - z;
  }
}
}  // namespace

float Perlin2(float x, float y, uint32_t seed) {
  // Floor, not a plain cast, keeps cells even across zero: x = -0.3 gives cell -1 and fraction
  // 0.7.
  int xi = int(std::floor(x)), yi = int(std::floor(y));
  float xf = x - xi, yf = y - yi;
  auto g = [&](int i, int j) { return Grad2(Hash(uint32_t(xi + i), uint32_t(yi + j), seed), xf - i, yf - j); };
  float u = Fade(xf), v = Fade(yf);
  // With unit gradients the blend peaks near 0.707, so this factor stretches it to about -1..1.
  // The value is 0 at each lattice point.
  return Lerp(Lerp(g(0, 0), g(1, 0), u), Lerp(g(0, 1), g(1, 1), u), v) * 1.41f;
}

float Perlin3(float x, float y, float z, uint32_t seed) {
  int xi = int(std::floor(x)), yi = int(std::floor(y)), zi = int(std::floor(z));
  float xf = x - xi, yf = y - yi, zf = z - zi;
  auto g = [&](int i, int j, int k) {
    // z and the seed share one hash argument, so raising the seed by 7919 gives the same field
    // moved by one cell in z.
    return Grad3(Hash(uint32_t(xi + i), uint32_t(yi + j), uint32_t(zi + k) * 7919u + seed), xf - i,
                 yf - j, zf - k);
  };
  float u = Fade(xf), v = Fade(yf), w = Fade(zf);
  float a = Lerp(Lerp(g(0, 0, 0), g(1, 0, 0), u), Lerp(g(0, 1, 0), g(1, 1, 0), u), v);
  float b = Lerp(Lerp(g(0, 0, 1), g(1, 0, 1), u), Lerp(g(0, 1, 1), g(1, 1, 1), u), v);
  return Lerp(a, b, w) * 0.9f;
}

float Fbm2(float x, float y, int octaves, uint32_t seed, float gain) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * Perlin2(x, y, seed + i * 101);
    norm += amp;
    amp *= gain;
    // The offsets and the uneven factor keep lattice points of different octaves apart. Otherwise
    // all octaves would be zero together at the origin.
    x = x * 2.03f + 17.1f;
    y = y * 2.03f - 5.3f;
  }
  return sum / norm;
}

float Fbm3(float x, float y, float z, int octaves, uint32_t seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * Perlin3(x, y, z, seed + i * 101);
    norm += amp;
    amp *= 0.5f;
    x = x * 2.03f + 17.1f;
    y = y * 2.03f - 5.3f;
    z = z * 2.03f + 3.7f;
  }
  return sum / norm;
}

Cell Worley2(float x, float y, uint32_t seed) {
  int xi = int(std::floor(x)), yi = int(std::floor(y));
  Cell best{1e9f, 1e9f, 0, {}};
  for (int j = -1; j <= 1; ++j)
    for (int i = -1; i <= 1; ++i) {
      // Each cell owns one feature point, placed by the two halves of its hash, so neighbouring
      // queries agree on where it lies.
      uint32_t h = Hash(uint32_t(xi + i), uint32_t(yi + j), seed + 0x5bd1e995u);
      V2 pt{xi + i + (h & 0xFFFF) / 65536.f, yi + j + (h >> 16) / 65536.f};
      float d = (pt - V2{x, y}).Len();
      if (d < best.f1) {
        // The old nearest must move to f2 before f1 is overwritten.
        best.f2 = best.f1;
        best.f1 = d;
        best.id = h;
        best.point = pt;
      } else if (d < best.f2) {
        best.f2 = d;
      }
    }
  return best;
}

// --- font ---
Font Font::Load(const char* path) {
  Font font;
  gzFile gz = gzopen(path, "rb");
  if (!gz) throw std::runtime_error(std::string("cannot open ") + path);
  unsigned char head[4];
  // The fourth byte is the glyph height, limited to 16 because that is the room in each glyph
  // array. The third byte is not checked, and reading stops after 256 glyphs.
  if (gzread(gz, head, 4) != 4 || head[0] != 0x36 || head[1] != 0x04 || head[3] > 16)
    throw std::runtime_error(std::string(path) + " is not a PSF1 font");
  font.height = head[3];
  for (auto& g : font.glyph)
    if (gzread(gz, g.data(), font.height) != font.height) throw std::runtime_error("short font");
  gzclose(gz);
  return font;
}

const Font& Font::Vga() {
  // The file is read on the first call. If Load throws, the static stays uninitialised and the
  // next call tries again.
  static Font f = Load("/usr/share/consolefonts/default8x16.psf.gz");
  return f;
}

const Font& Font::Small() {
  static Font f = Load("/usr/share/consolefonts/cp850-8x8.psf.gz");
  return f;
}

// --- canvas ---
Col Canvas::Sample(float x, float y) const {
  x = std::clamp(x, 0.f, float(w_ - 1));
  y = std::clamp(y, 0.f, float(h_ - 1));
  // Capping at w_ - 2 keeps the right-hand neighbour in range: x = w_ - 1 gives fx = 1 on the last
  // pair. The canvas must be at least 2 by 2.
  int x0 = std::min(int(x), w_ - 2), y0 = std::min(int(y), h_ - 2);
  float fx = x - x0, fy = y - y0;
  Col a = Mix(At(x0, y0), At(x0 + 1, y0), fx), b = Mix(At(x0, y0 + 1), At(x0 + 1, y0 + 1), fx);
  return Mix(a, b, fy);
}

void Canvas::Shade(const std::function<Col(int, int)>& f) {
  // Pixels are replaced in place, row by row, so an f that reads this canvas sees new values above
  // and to the left.
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) At(x, y) = f(x, y);
}

void Canvas::Shade(int x0, int y0, int x1, int y1, const std::function<Col(int, int, Col)>& f) {
  // Both corners are inclusive. A box wholly off the canvas ends up with its start past its end
  // and paints nothing.
  x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, w_ - 1), y1 = std::min(y1, h_ - 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) At(x, y) = f(x, y, At(x, y));
}

void Canvas::Rect(int x0, int y0, int x1, int y1, Col c, float a) {
  Shade(x0, y0, x1, y1, [&](int, int, Col o) { return Mix(o, c, a); });
}

void Canvas::VGradient(int x0, int y0, int x1, int y1, const std::vector<Col>& stops) {
  Shade(x0, y0, x1, y1, [&](int, int y, Col) {
    // y0 and y1 are the unclipped values, so a gradient partly off the canvas keeps its slope. A
    // single row takes the first stop.
    return Ramp(stops, y1 > y0 ? float(y - y0) / float(y1 - y0) : 0.f);
  });
}

void Canvas::PaintSdf(const Sdf& f, const std::function<Col(int, int, float)>& colour, int x0,
                      int y0, int x1, int y1) {
  // A negative far edge means the canvas edge. A box wholly off the left or top is therefore
  // widened too, but the field still decides what gets painted.
  if (x1 < 0) x1 = w_ - 1;
  if (y1 < 0) y1 = h_ - 1;
  x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, w_ - 1), y1 = std::min(y1, h_ - 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      float d = f({x + 0.5f, y + 0.5f});
      // Distance is taken at the pixel centre and becomes coverage over a one-pixel band: -0.5 is
      // full, 0 is half and 0.5 is none.
      float cov = Clamp01(0.5f - d);
      if (cov <= 0) continue;
      At(x, y) = Mix(At(x, y), colour(x, y, d), cov);
    }
}

void Canvas::FillSdf(const Sdf& f, Col c, float a, int x0, int y0, int x1, int y1) {
  if (x1 < 0) x1 = w_ - 1;
  if (y1 < 0) y1 = h_ - 1;
  x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, w_ - 1), y1 = std::min(y1, h_ - 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      float cov = Clamp01(0.5f - f({x + 0.5f, y + 0.5f}));
      if (cov > 0) At(x, y) = Mix(At(x, y), c, cov * a);
    }
}

void Canvas::Line(V2 a, V2 b, float width, Col c, float alpha) {
  float r = width / 2;
  // The box extends one pixel beyond the radius to leave room for the soft edge; a tighter box
  // would cut it off.
  int x0 = int(std::floor(std::min(a.x, b.x) - r - 1)), x1 = int(std::ceil(std::max(a.x, b.x) + r + 1));
  int y0 = int(std::floor(std::min(a.y, b.y) - r - 1)), y1 = int(std::ceil(std::max(a.y, b.y) + r + 1));
  FillSdf([&](V2 p) { return SdSegment(p, a, b) - r; }, c, alpha, x0, y0, x1, y1);
}

void Canvas::Disc(V2 ctr, float r, Col c, float a) {
  FillSdf([&](V2 p) { return SdCircle(p, ctr, r); }, c, a, int(ctr.x - r - 2), int(ctr.y - r - 2),
          int(ctr.x + r + 2), int(ctr.y + r + 2));
}

void Canvas::Ring(V2 ctr, float r, float width, Col c, float a) {
  // Taking the absolute distance to the circle makes a band centred on r: r = 10 and width = 4
  // paint from radius 8 to 12.
  FillSdf([&](V2 p) { return std::fabs(SdCircle(p, ctr, r)) - width / 2; }, c, a,
          int(ctr.x - r - width - 2), int(ctr.y - r - width - 2), int(ctr.x + r + width + 2),
          int(ctr.y + r + width + 2));
}

void Canvas::Poly(const std::vector<V2>& v, Col c, float a) {
  // These inverted limits make an empty list harmless: the loops in FillSdf start past their end,
  // so SdPolygon is not called.
  float x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (V2 p : v) x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  FillSdf([&](V2 p) { return SdPolygon(p, v); }, c, a, int(x0) - 1, int(y0) - 1, int(x1) + 1, int(y1) + 1);
}

void Canvas::Glow(V2 ctr, float r, Col c, float power) {
  int x0 = int(ctr.x - r), x1 = int(ctr.x + r), y0 = int(ctr.y - r), y1 = int(ctr.y + r);
  Shade(x0, y0, x1, y1, [&](int x, int y, Col o) {
    float d = (V2{x + 0.5f, y + 0.5f} - ctr).Len() / r;
    // Leaving here also keeps the base of pow positive. With power 2, a pixel halfway out gets a
    // quarter of c. Sums may exceed 1 and are clamped when converted to palette colours.
    if (d >= 1) return o;
    return o + c * std::pow(1 - d, power);
  });
}

void Canvas::Bevel(int x0, int y0, int x1, int y1, Col face, Col light, Col dark, int width) {
  Rect(x0, y0, x1, y1, face);
  // Each step draws a frame one pixel further in. Dark is drawn after light, so the top-right and
  // bottom-left corners come out dark.
  for (int i = 0; i < width; ++i) {
    Rect(x0 + i, y0 + i, x1 - i, y0 + i, light);
    Rect(x0 + i, y0 + i, x0 + i, y1 - i, light);
    Rect(x0 + i, y1 - i, x1 - i, y1 - i, dark);
    Rect(x1 - i, y0 + i, x1 - i, y1 - i, dark);
  }
}

int Canvas::Text(int x, int y, std::string_view s, Col c, int sx, int sy, const Font* font) {
  const Font& f = font ? *font : Font::Vga();
  // Unsigned bytes let codes above 127 select the upper glyphs. Pixels are clipped one by one, and
  // x advances even for characters off the canvas.
  for (unsigned char ch : s) {
    for (int gy = 0; gy < f.height; ++gy)
      for (int gx = 0; gx < 8; ++gx)
        if (f.Bit(ch, gx, gy))
          for (int yy = 0; yy < sy; ++yy)
            for (int xx = 0; xx < sx; ++xx)
              if (In(x + gx * sx + xx, y + gy * sy + yy)) At(x + gx * sx + xx, y + gy * sy + yy) = c;
    x += 8 * sx;
  }
  return x;
}

int Canvas::TextShadow(int x, int y, std::string_view s, Col c, Col shadow, int sx, int sy,
                       const Font* font) {
  // The shadow goes first so the text covers it. Its offset is one pixel whatever the scale.
  Text(x + 1, y + 1, s, shadow, sx, sy, font);
  return Text(x, y, s, c, sx, sy, font);
}

Sdf Canvas::TextSdf(float x, float y, std::string_view s, float scaleX, float scaleY, float spacing) {
  // The returned field may outlive the caller's string, so it holds its own copy. The font pointer
  // stays valid because the font is static.
  std::string text(s);
  const Font* f = &Font::Vga();
  float adv = 8 * scaleX + spacing;
  return [=](V2 p) -> float {
    float lx = (p.x - x) / adv;
    int ci = int(std::floor(lx));
    // Points outside the text get a constant positive value, not a real distance. This test also
    // keeps ci within the string.
    if (ci < 0 || ci >= int(text.size()) || p.y < y - 2 * scaleY || p.y > y + 18 * scaleY) return 4 * scaleY;
    unsigned char ch = text[ci];
    // Bitmap samples sit at the centres of font pixels, hence the half. Neighbours outside the
    // glyph read as 0.
    float gx = (p.x - x - ci * adv) / scaleX - 0.5f, gy = (p.y - y) / scaleY - 0.5f;
    int ix = int(std::floor(gx)), iy = int(std::floor(gy));
    float fx = gx - ix, fy = gy - iy;
    auto b = [&](int xx, int yy) { return f->Bit(ch, xx, yy) ? 1.f : 0.f; };
    float v = Lerp(Lerp(b(ix, iy), b(ix + 1, iy), fx), Lerp(b(ix, iy + 1), b(ix + 1, iy + 1), fx), fy);
    // A smoothed value of 0.5 is the outline. At scale 4 a fully set area gives -0.5 * 4 * 1.2 =
    // -2.4.
    return (0.5f - v) * std::min(scaleX, scaleY) * 1.2f;
  };
}

Sdf Canvas::MaskSdf(const std::function<bool(V2)>& inside, int x0, int y0, int x1, int y1, int ss) {
  // The margin holds the distances around the shape. Queries beyond the grid return the same 24,
  // so the two numbers must change together.
  int pad = 24;
  x0 -= pad, y0 -= pad, x1 += pad, y1 += pad;
  int w = (x1 - x0 + 1) * ss, h = (y1 - y0 + 1) * ss;
  std::vector<uint8_t> mask(size_t(w) * h);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      mask[size_t(j) * w + i] = inside({x0 + (i + 0.5f) / ss, y0 + (j + 0.5f) / ss});
  // Copies of the returned function share this grid through the pointer instead of duplicating it.
  auto field = std::make_shared<std::vector<float>>(SignedDistance(w, h, mask));
  return [field, x0, y0, w, h, ss](V2 p) -> float {
    float gx = (p.x - x0) * ss - 0.5f, gy = (p.y - y0) * ss - 0.5f;
    // Stopping at w - 2 and h - 2 keeps the +1 neighbours inside the grid.
    if (gx < 0 || gy < 0 || gx > w - 2 || gy > h - 2) return 24.f;
    int ix = int(gx), iy = int(gy);
    float fx = gx - ix, fy = gy - iy;
    const float* f = field->data();
    auto at = [&](int x, int y) { return f[size_t(y) * w + x]; };
    float v = Lerp(Lerp(at(ix, iy), at(ix + 1, iy), fx), Lerp(at(ix, iy + 1), at(ix + 1, iy + 1), fx), fy);
    // The grid holds distances in samples; dividing by ss turns them into pixels.
    return v / ss;
  };
}

Sdf Canvas::TextField(float x, float y, std::string_view s, float scaleX, float scaleY, float spacing) {
  Sdf rough = TextSdf(x, y, s, scaleX, scaleY, spacing);
  int x1 = int(x + s.size() * (8 * scaleX + spacing)) + 1, y1 = int(y + 16 * scaleY) + 1;
  // Capturing rough by reference works because MaskSdf makes all its inside tests before it
  // returns.
  return MaskSdf([&](V2 p) { return rough(p) < 0; }, int(x) - 1, int(y) - 1, x1, y1, 4);
}

// Blurs along rows and then columns, which equals a square average at lower cost: r = 2 reads 5 +
// 5 pixels instead of 25. Edge pixels are repeated past the border. r must not be negative.
void Canvas::BoxBlur(int r) {
  std::vector<Col> tmp(px_.size());
  for (int pass = 0; pass < 2; ++pass) {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        Col s{};
        int n = 0;
        for (int k = -r; k <= r; ++k) {
          int xx = pass == 0 ? std::clamp(x + k, 0, w_ - 1) : x;
          int yy = pass == 1 ? std::clamp(y + k, 0, h_ - 1) : y;
          s = s + At(xx, yy);
          ++n;
        }
        // Results go to tmp because later pixels in the same pass still need the unblurred values.
        tmp[size_t(y) * w_ + x] = s * (1.f / n);
      }
    px_ = tmp;
  }
}

// --- distance transform (Felzenszwalb and Huttenlocher) ---
namespace {
// Gives d[q] = min over p of (q - p)^2 + f[p] in linear time by keeping the lower envelope of
// parabolas. Parabola v[k] is lowest between z[k] and z[k + 1]. n must be at least 1, and f and d
// must not overlap.
void Edt1(const float* f, float* d, int n, std::vector<int>& v, std::vector<double>& z) {
  v.assign(n, 0);
  z.assign(n + 1, 0);
  int k = 0;
  z[0] = -1e30;
  z[1] = 1e30;
  auto sect = [&](int q, int p) {
    // Finds where two parabolas cross; equal heights at 3 and 5 cross at 4. Doubles are needed
    // because near 1e10 floats are 1024 apart and would lose the squares.
    return ((double(f[q]) + double(q) * q) - (double(f[p]) + double(p) * p)) / (2.0 * q - 2.0 * p);
  };
  for (int q = 1; q < n; ++q) {
    double s = sect(q, v[k]);
    // Drops parabolas that the new one hides. The -1e30 in z[0] stops the loop before k goes below
    // 0.
    while (s <= z[k]) {
      --k;
      s = sect(q, v[k]);
    }
    ++k;
    v[k] = q;
    z[k] = s;
    z[k + 1] = 1e30;
  }
  k = 0;
  for (int q = 0; q < n; ++q) {
    while (z[k + 1] < q) ++k;
    d[q] = float(double(q - v[k]) * (q - v[k]) + f[v[k]]);
  }
}
}  // namespace

std::vector<float> DistanceTo(int w, int h, const std::vector<uint8_t>& mask) {
  std::vector<float> g(size_t(w) * h);
  // A large finite number stands for no distance yet, as infinity would break the subtraction in
  // Edt1. A mask with nothing set yields 100000 everywhere.
  for (size_t i = 0; i < g.size(); ++i) g[i] = mask[i] ? 0 : 1e10f;
  std::vector<float> f(std::max(w, h)), d(std::max(w, h));
  std::vector<int> v;
  std::vector<double> z;
  // Columns come first and leave squared distances, which the row pass can add to. The root must
  // wait until the rows are done.
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) f[y] = g[size_t(y) * w + x];
    Edt1(f.data(), d.data(), h, v, z);
    for (int y = 0; y < h; ++y) g[size_t(y) * w + x] = d[y];
  }
  for (int y = 0; y < h; ++y) {
    Edt1(&g[size_t(y) * w], d.data(), w, v, z);
    for (int x = 0; x < w; ++x) g[size_t(y) * w + x] = std::sqrt(d[x]);
  }
  return g;
}

std::vector<float> SignedDistance(int w, int h, const std::vector<uint8_t>& mask) {
  std::vector<uint8_t> inv(mask.size());
  for (size_t i = 0; i < mask.size(); ++i) inv[i] = !mask[i];
  auto out = DistanceTo(w, h, mask), in = DistanceTo(w, h, inv);
  std::vector<float> s(mask.size());
  // The half puts the zero line midway between pixel centres: the pixels on either side of a
  // straight edge get -0.5 and 0.5.
  for (size_t i = 0; i < s.size(); ++i) s[i] = mask[i] ? 0.5f - in[i] : out[i] - 0.5f;
  return s;
}

// --- palettes ---
void Palette::Set(int i, Col c) {
  // Clamping keeps the result in 0..63, the range the 6-bit tables and the PNG expansion rely on.
  // Set6 stores its values unchecked.
  c = c.Clamped();
  e[i] = {uint8_t(std::lround(c.r * 63)), uint8_t(std::lround(c.g * 63)), uint8_t(std::lround(c.b * 63))};
}
void Palette::Set6(int i, int r, int g, int b) { e[i] = {uint8_t(r), uint8_t(g), uint8_t(b)}; }
void Palette::RampFill(int first, int count, const std::vector<Col>& stops) {
  // Dividing by count - 1 makes the last entry land on the last stop; a single entry takes the
  // first.
  for (int i = 0; i < count; ++i) Set(first + i, Ramp(stops, count > 1 ? float(i) / (count - 1) : 0.f));
}

float Bayer8(int x, int y) {
  static const uint8_t m[8][8] = {
      {0, 32, 8, 40, 2, 34, 10, 42},   {48, 16, 56, 24, 50, 18, 58, 26},
      {12, 44, 4, 36, 14, 46, 6, 38},  {60, 28, 52, 20, 62, 30, 54, 22},
      {3, 35, 11, 43, 1, 33, 9, 41},   {51, 19, 59, 27, 49, 17, 57, 25},
      {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21}};
  // The half keeps results off both ends, from 1/128 to 127/128. Masking with 7 repeats the tile,
  // for negative coordinates too.
  return (m[y & 7][x & 7] + 0.5f) / 64.f;
}

// --- quantiser: median cut refined by k-means, then pattern dithering ---
namespace {
// One occupied histogram colour, with components in 0..63 and n as its pixel count.
struct Px {
  float r, g, b;
  float n;
};
constexpr float kWr = 1.0f, kWg = 1.2f, kWb = 0.8f;
float Dist(float r0, float g0, float b0, float r1, float g1, float b1) {
  float dr = r0 - r1, dg = g0 - g1, db = b0 - b1;
  return kWr * dr * dr + kWg * dg * dg + kWb * db * db;
}

// Nearest entry for every 6-bit colour, among entries [first, last].
struct Lut {
  std::vector<uint8_t> t;
  // Searches the whole entry range for each of the 262144 colours, so build one table per picture,
  // not per pixel. On a tie the lowest index wins.
  Lut(const Palette& p, int first, int last) : t(64 * 64 * 64) {
    // Distance to each candidate; the grid is coarse enough to search fully.
    for (int r = 0; r < 64; ++r)
      for (int g = 0; g < 64; ++g)
        for (int b = 0; b < 64; ++b) {
          float best = 1e30f;
          int bi = first;
          for (int i = first; i <= last; ++i) {
            float d = Dist(r, g, b, p.e[i][0], p.e[i][1], p.e[i][2]);
            if (d < best) best = d, bi = i;
          }
          t[(r * 64 + g) * 64 + b] = uint8_t(bi);
        }
  }
  int Near(float r, float g, float b) const {
    // The clamp is needed because dithering adds error that can push a component outside 0..63.
    int ri = std::clamp(int(std::lround(r)), 0, 63), gi = std::clamp(int(std::lround(g)), 0, 63),
        bi = std::clamp(int(std::lround(b)), 0, 63);
    return t[(ri * 64 + gi) * 64 + bi];
  }
};
}  // namespace

// out.pal must be filled beforehand, and c must be at least as large as out.
void MapToPalette(const Canvas& c, Indexed& out, int first, int last, float dither) {
  Lut lut(out.pal, first, last);
  // Must match the 16 thresholds in order4, which index the candidate list.
  constexpr int kN = 16;
  static const uint8_t order4[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  for (int y = 0; y < out.h; ++y)
    for (int x = 0; x < out.w; ++x) {
      Col s = c.At(x, y).Clamped() * 63;
      if (dither <= 0) {
        out.At(x, y) = uint8_t(lut.Near(s.r, s.g, s.b));
        continue;
      }
      // Knoll-style pattern dither: a plan of candidates whose mean is the
      // colour, sorted by brightness, picked by the threshold matrix.
      std::array<uint8_t, kN> cand;
      float er = 0, eg = 0, eb = 0;
      for (int k = 0; k < kN; ++k) {
        // Each pick aims at the target plus the error so far. With greys 20 and 30, target 23 and
        // dither 1, the first picks are 20, 30 and 20.
        int i = lut.Near(s.r + er * dither, s.g + eg * dither, s.b + eb * dither);
        cand[k] = uint8_t(i);
        er += s.r - out.pal.e[i][0];
        eg += s.g - out.pal.e[i][1];
        eb += s.b - out.pal.e[i][2];
      }
      std::sort(cand.begin(), cand.end(), [&](uint8_t a, uint8_t b) {
        auto l = [&](uint8_t i) { return out.pal.e[i][0] * 3 + out.pal.e[i][1] * 6 + out.pal.e[i][2]; };
        // The index breaks ties in brightness, so the order does not depend on how std::sort
        // treats equals.
        return l(a) != l(b) ? l(a) < l(b) : a < b;
      });
      out.At(x, y) = cand[order4[y & 3][x & 3]];
    }
}

// Works on distinct 6-bit colours weighted by pixel count, so the clustering cost does not grow
// with the picture size. Palette indices in the options must lie in 0..255.
Indexed Quantise(const Canvas& c, const QuantOptions& o) {
  Indexed img(c.W(), c.H());
  // Histogram on the 6-bit grid.
  std::vector<float> hist(64 * 64 * 64, 0);
  for (const Col& p : c.Pixels()) {
    Col s = p.Clamped() * 63;
    hist[(std::lround(s.r) * 64 + std::lround(s.g)) * 64 + std::lround(s.b)] += 1;
  }
  std::vector<Px> pts;
  for (int i = 0; i < 64 * 64 * 64; ++i)
    if (hist[i] > 0) pts.push_back({float(i >> 12), float((i >> 6) & 63), float(i & 63), hist[i]});

  std::vector<bool> fixed(256, false);
  // A fixed entry inside the free range stays fixed, as it is left out of the free list below.
  for (auto& [i, col] : o.fixed) img.pal.Set(i, col), fixed[i] = true;
  std::vector<int> free;
  for (int i = o.firstFree; i <= o.lastFree; ++i)
    if (!fixed[i]) free.push_back(i);
  int k = int(free.size());

  // Median cut into k boxes (splitting the box with the largest weighted spread).
  struct Box {
    size_t b, e;
    float score;
  };
  // Scores a box by its longest weighted side times the root of its pixel count, and reports that
  // side in axis. A box with one colour scores 0.
  auto spread = [&](size_t b, size_t e, int& axis) {
    float lo[3] = {99, 99, 99}, hi[3] = {-1, -1, -1}, n = 0;
    for (size_t i = b; i < e; ++i) {
      float v[3] = {pts[i].r, pts[i].g, pts[i].b};
      for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], v[a]), hi[a] = std::max(hi[a], v[a]);
      n += pts[i].n;
    }
    float w[3] = {kWr, kWg, kWb}, best = -1;
    axis = 0;
    for (int a = 0; a < 3; ++a)
      if ((hi[a] - lo[a]) * w[a] > best) best = (hi[a] - lo[a]) * w[a], axis = a;
    return best * std::sqrt(n);
  };
  std::vector<Box> boxes;
  int ax;
  if (!pts.empty()) boxes.push_back({0, pts.size(), spread(0, pts.size(), ax)});
  while (int(boxes.size()) < k) {
    size_t bi = 0;
    for (size_t i = 1; i < boxes.size(); ++i)
      if (boxes[i].score > boxes[bi].score) bi = i;
    Box bx = boxes[bi];
    // The best box can no longer be split, so there are fewer colours than free entries and each
    // has its own box.
    if (bx.e - bx.b < 2 || bx.score <= 0) break;
    // Called for the axis alone, since ax still holds the value from whichever box was measured
    // last.
    spread(bx.b, bx.e, ax);
    std::sort(pts.begin() + bx.b, pts.begin() + bx.e, [ax](const Px& a, const Px& b) {
      float va = ax == 0 ? a.r : ax == 1 ? a.g : a.b, vb = ax == 0 ? b.r : ax == 1 ? b.g : b.b;
      return va < vb;
    });
    float total = 0, acc = 0;
    for (size_t i = bx.b; i < bx.e; ++i) total += pts[i].n;
    size_t m = bx.b + 1;
    // Stops one short of the end so both halves keep a colour. Counts 1, 1, 10 never reach half of
    // 12 in time and split as {1, 1} and {10}.
    for (size_t i = bx.b; i < bx.e - 1; ++i) {
      acc += pts[i].n;
      m = i + 1;
      if (acc >= total / 2) break;
    }
    boxes[bi] = {bx.b, m, spread(bx.b, m, ax)};
    boxes.push_back({m, bx.e, spread(m, bx.e, ax)});
  }
  std::vector<std::array<float, 3>> cent;
  for (auto& b : boxes) {
    float s[3] = {0, 0, 0}, n = 0;
    for (size_t i = b.b; i < b.e; ++i) s[0] += pts[i].r * pts[i].n, s[1] += pts[i].g * pts[i].n, s[2] += pts[i].b * pts[i].n, n += pts[i].n;
    cent.push_back({s[0] / n, s[1] / n, s[2] / n});
  }
  // k-means refinement, with the fixed entries taking part as fixed centres.
  std::vector<std::array<float, 3>> fixedC;
  for (int i = 0; i < 256; ++i)
    if (fixed[i]) fixedC.push_back({float(img.pal.e[i][0]), float(img.pal.e[i][1]), float(img.pal.e[i][2])});
  for (int it = 0; it < 12; ++it) {
    std::vector<std::array<float, 4>> acc(cent.size(), {0, 0, 0, 0});
    for (const Px& p : pts) {
      float best = 1e30f;
      int bi = -1;
      for (size_t j = 0; j < cent.size(); ++j) {
        float d = Dist(p.r, p.g, p.b, cent[j][0], cent[j][1], cent[j][2]);
        if (d < best) best = d, bi = int(j);
      }
      // A colour strictly closer to a fixed entry is left out of the averages, so free entries are
      // not spent on it.
      for (auto& f : fixedC)
        if (Dist(p.r, p.g, p.b, f[0], f[1], f[2]) < best) { bi = -1; break; }
      if (bi < 0) continue;
      acc[bi][0] += p.r * p.n, acc[bi][1] += p.g * p.n, acc[bi][2] += p.b * p.n, acc[bi][3] += p.n;
    }
    // A centre that won no colours keeps its place, which avoids dividing by zero.
    for (size_t j = 0; j < cent.size(); ++j)
      if (acc[j][3] > 0) cent[j] = {acc[j][0] / acc[j][3], acc[j][1] / acc[j][3], acc[j][2] / acc[j][3]};
  }
  // Dark to light, so the palette reads as ramps.
  std::sort(cent.begin(), cent.end(), [](auto& a, auto& b) {
    return a[0] * 3 + a[1] * 6 + a[2] < b[0] * 3 + b[1] * 6 + b[2];
  });
  // Spare entries copy the brightest centre, which was stored earlier in this same loop.
  for (size_t j = 0; j < free.size(); ++j) {
    if (j < cent.size())
      img.pal.Set6(free[j], int(std::lround(cent[j][0])), int(std::lround(cent[j][1])), int(std::lround(cent[j][2])));
    else
      img.pal.e[free[j]] = img.pal.e[free[cent.empty() ? 0 : cent.size() - 1]];
  }
  // MapToPalette takes a single range, so lo and hi span both the fixed and the free entries.
  int lo = 255, hi = 0;
  for (int i = 0; i < 256; ++i)
    if (fixed[i] || (i >= o.firstFree && i <= o.lastFree)) lo = std::min(lo, i), hi = std::max(hi, i);
  MapToPalette(c, img, lo, hi, o.dither);
  return img;
}

// --- PNG ---
void WritePng(const std::string& path, const Indexed& img) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here, where the failure becomes a C++ exception.
  if (setjmp(png_jmpbuf(png))) {
    std::fclose(f);
    throw std::runtime_error("png error writing " + path);
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, img.w, img.h, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color pal[256];
  for (int i = 0; i < 256; ++i) {
    // Repeating the top two bits stretches 0..63 over 0..255: 63 becomes 255 and 32 becomes 130.
    auto up = [](uint8_t v) { return png_byte((v << 2) | (v >> 4)); };
    pal[i] = {up(img.pal.e[i][0]), up(img.pal.e[i][1]), up(img.pal.e[i][2])};
  }
  png_set_PLTE(png, info, pal, 256);
  // No timestamps or text: the same picture always makes the same file.
  png_write_info(png, info);
  for (int y = 0; y < img.h; ++y) png_write_row(png, const_cast<png_bytep>(&img.px[size_t(y) * img.w]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

void WritePreview(const std::string& path, const Indexed& img, int s) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    std::fclose(f);
    throw std::runtime_error("png error writing " + path);
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, img.w * s, img.h * s, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Holds one widened row, written s times to scale vertically. At s = 2, source pixel 3 fills
  // columns 6 and 7. s must be at least 1.
  std::vector<png_byte> row(size_t(img.w) * s * 3);
  for (int y = 0; y < img.h; ++y) {
    for (int x = 0; x < img.w; ++x) {
      auto& e = img.pal.e[img.At(x, y)];
      for (int k = 0; k < s; ++k)
        for (int c = 0; c < 3; ++c) row[(size_t(x) * s + k) * 3 + c] = png_byte((e[c] << 2) | (e[c] >> 4));
    }
    for (int k = 0; k < s; ++k) png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

}  // namespace art
