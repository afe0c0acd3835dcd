#pragma once
// A small raster toolkit for the artwork: a truecolour canvas with
// anti-aliased shapes given as distance fields, noise, the VGA console font,
// and an indexed image with its 6-bit palette. Everything is deterministic:
// the same program always paints the same pixels.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace art {

constexpr float kPi = 3.14159265358979f;

inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float Smooth(float e0, float e1, float x) {
  float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}
inline float Fract(float v) { return v - std::floor(v); }

struct V2 {
  float x = 0, y = 0;
  V2 operator+(V2 o) const { return {x + o.x, y + o.y}; }
  V2 operator-(V2 o) const { return {x - o.x, y - o.y}; }
  V2 operator*(float s) const { return {x * s, y * s}; }
  float Dot(V2 o) const { return x * o.x + y * o.y; }
  float Len() const { return std::sqrt(x * x + y * y); }
};

struct V3 {
  float x = 0, y = 0, z = 0;
  V3 operator+(V3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  V3 operator-(V3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  V3 operator*(float s) const { return {x * s, y * s, z * s}; }
  float Dot(V3 o) const { return x * o.x + y * o.y + z * o.z; }
  float Len() const { return std::sqrt(Dot(*this)); }
  V3 Norm() const {
    float l = Len();
    return l > 0 ? *this * (1 / l) : *this;
  }
};

// Colour, components 0..1 in display space.
struct Col {
  float r = 0, g = 0, b = 0;
  Col operator+(Col o) const { return {r + o.r, g + o.g, b + o.b}; }
  Col operator-(Col o) const { return {r - o.r, g - o.g, b - o.b}; }
  Col operator*(float s) const { return {r * s, g * s, b * s}; }
  Col operator*(Col o) const { return {r * o.r, g * o.g, b * o.b}; }
  float Luma() const { return 0.3f * r + 0.59f * g + 0.11f * b; }
  Col Clamped() const { return {Clamp01(r), Clamp01(g), Clamp01(b)}; }
};
inline Col Hex(uint32_t v) {
  return {((v >> 16) & 255) / 255.f, ((v >> 8) & 255) / 255.f, (v & 255) / 255.f};
}
inline Col Mix(Col a, Col b, float t) { return a + (b - a) * t; }
// Colour from a list of stops spread evenly over 0..1.
Col Ramp(const std::vector<Col>& stops, float t);

// --- distance fields (negative inside, in pixels) ---
using Sdf = std::function<float(V2)>;
float SdBox(V2 p, V2 centre, V2 half, float round = 0);
float SdCircle(V2 p, V2 centre, float r);
float SdSegment(V2 p, V2 a, V2 b);  // distance to the segment (>= 0)
float SdPolygon(V2 p, const std::vector<V2>& v);
inline float SdUnion(float a, float b) { return std::min(a, b); }
inline float SdCut(float a, float b) { return std::max(a, -b); }
// Gradient of a distance field by central differences.
V2 SdfGrad(const Sdf& f, V2 p, float h = 0.5f);

// --- deterministic noise ---
uint32_t Hash(uint32_t a, uint32_t b = 0, uint32_t c = 0);
float Hash01(int x, int y, uint32_t seed = 0);
float Perlin2(float x, float y, uint32_t seed = 0);           // -1..1
float Perlin3(float x, float y, float z, uint32_t seed = 0);  // -1..1
float Fbm2(float x, float y, int octaves, uint32_t seed = 0, float gain = 0.5f);
float Fbm3(float x, float y, float z, int octaves, uint32_t seed = 0);

// Cellular noise: distances to the nearest and second-nearest feature point
// (in cell units) and the nearest point's cell hash.
struct Cell {
  float f1, f2;
  uint32_t id;
  V2 point;  // the nearest feature point, in noise coordinates
};
Cell Worley2(float x, float y, uint32_t seed = 0);

struct Rng {
  uint64_t s;
  explicit Rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 1) {}
  uint32_t Next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return uint32_t(s >> 16);
  }
  float F() { return (Next() & 0xFFFFFF) / float(0x1000000); }
  float Range(float a, float b) { return a + (b - a) * F(); }
  int Int(int n) { return int(Next() % uint32_t(n)); }
};

// --- the VGA font ---
struct Font {
  int height = 16;
  std::array<std::array<uint8_t, 16>, 256> glyph{};
  static const Font& Vga();    // /usr/share/consolefonts/default8x16.psf.gz
  static const Font& Small();  // the 8x8 console font (cp850-8x8.psf.gz)
  static Font Load(const char* path);
  bool Bit(uint8_t ch, int x, int y) const {
    return x >= 0 && x < 8 && y >= 0 && y < height && (glyph[ch][y] >> (7 - x) & 1);
  }
};

// --- the canvas ---
class Canvas {
 public:
  Canvas(int w = 320, int h = 200, Col fill = {}) : w_(w), h_(h), px_(size_t(w) * h, fill) {}
  int W() const { return w_; }
  int H() const { return h_; }
  Col& At(int x, int y) { return px_[size_t(y) * w_ + x]; }
  Col At(int x, int y) const { return px_[size_t(y) * w_ + x]; }
  Col Sample(float x, float y) const;  // bilinear, clamped
  bool In(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
  void Blend(int x, int y, Col c, float a) {
    if (In(x, y) && a > 0) At(x, y) = Mix(At(x, y), c, Clamp01(a));
  }
  void Add(int x, int y, Col c) {
    if (In(x, y)) At(x, y) = At(x, y) + c;
  }

  // Per-pixel painter: f(x, y) gives the new colour.
  void Shade(const std::function<Col(int, int)>& f);
  void Shade(int x0, int y0, int x1, int y1, const std::function<Col(int, int, Col)>& f);
  void Rect(int x0, int y0, int x1, int y1, Col c, float a = 1);  // inclusive
  void VGradient(int x0, int y0, int x1, int y1, const std::vector<Col>& stops);
  // Fill the inside of a distance field, anti-aliased, within the box.
  void FillSdf(const Sdf& f, Col c, float a = 1, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1);
  // Paint the inside of a field with a per-pixel colour.
  void PaintSdf(const Sdf& f, const std::function<Col(int, int, float)>& colour, int x0 = 0,
                int y0 = 0, int x1 = -1, int y1 = -1);
  void Line(V2 a, V2 b, float width, Col c, float alpha = 1);
  void Disc(V2 centre, float r, Col c, float a = 1);
  void Ring(V2 centre, float r, float width, Col c, float a = 1);
  void Poly(const std::vector<V2>& v, Col c, float a = 1);
  // A soft round glow added on top (additive).
  void Glow(V2 centre, float r, Col c, float power = 2);
  // Bevelled panel: face colour with light and dark edges.
  void Bevel(int x0, int y0, int x1, int y1, Col face, Col light, Col dark, int width = 1);

  // VGA-font text at 1x, pixel exact. Returns the x after the text.
  int Text(int x, int y, std::string_view s, Col c, int scaleX = 1, int scaleY = 1,
           const Font* font = nullptr);
  int TextShadow(int x, int y, std::string_view s, Col c, Col shadow, int sx = 1, int sy = 1,
                 const Font* font = nullptr);
  // Small 8x8 text, plain.
  int Plain(int x, int y, std::string_view s, Col c) { return Text(x, y, s, c, 1, 1, &Font::Small()); }
  // Small 8x8 text with a one-pixel shadow.
  int Small(int x, int y, std::string_view s, Col c, Col shadow) {
    return TextShadow(x, y, s, c, shadow, 1, 1, &Font::Small());
  }
  static int TextWidth(std::string_view s, int scaleX = 1) { return int(s.size()) * 8 * scaleX; }
  // A smooth big-text field: the font's bitmap scaled with bilinear smoothing.
  // (x, y) top-left, s the scale; the field is approximate but good for shading.
  static Sdf TextSdf(float x, float y, std::string_view s, float scaleX, float scaleY,
                     float spacing = 0);

  void BoxBlur(int radius);
  // A true distance field for any inside test, sampled on a grid `ss` times
  // finer than the pixels over the box (x0, y0)-(x1, y1).
  static Sdf MaskSdf(const std::function<bool(V2)>& inside, int x0, int y0, int x1, int y1, int ss = 4);
  // Text as a true distance field (the smoothed font shapes of TextSdf).
  static Sdf TextField(float x, float y, std::string_view s, float scaleX, float scaleY,
                       float spacing = 0);
  std::vector<Col>& Pixels() { return px_; }
  const std::vector<Col>& Pixels() const { return px_; }

 private:
  int w_, h_;
  std::vector<Col> px_;
};

// Squared-Euclidean distance transform: for each pixel the distance to the
// nearest pixel where mask is true (0 there).
std::vector<float> DistanceTo(int w, int h, const std::vector<uint8_t>& mask);
// Signed distance of a boolean mask (negative inside).
std::vector<float> SignedDistance(int w, int h, const std::vector<uint8_t>& mask);

// --- indexed pictures ---
using Rgb6 = std::array<uint8_t, 3>;
struct Palette {
  std::array<Rgb6, 256> e{};
  void Set(int i, Col c);            // from 0..1
  void Set6(int i, int r, int g, int b);
  Col Get(int i) const { return {e[i][0] / 63.f, e[i][1] / 63.f, e[i][2] / 63.f}; }
  // Fill entries [first, first+count) with a colour ramp.
  void RampFill(int first, int count, const std::vector<Col>& stops);
};

struct Indexed {
  int w = 320, h = 200;
  std::vector<uint8_t> px;
  Palette pal;
  Indexed(int w_ = 320, int h_ = 200) : w(w_), h(h_), px(size_t(w_) * h_, 0) {}
  uint8_t& At(int x, int y) { return px[size_t(y) * w + x]; }
  uint8_t At(int x, int y) const { return px[size_t(y) * w + x]; }
};

// Quantising a canvas to 256 colours.
struct QuantOptions {
  // Entries with fixed colours (e.g. entry 0); the rest are chosen from the picture.
  std::vector<std::pair<int, Col>> fixed;
  int firstFree = 0, lastFree = 255;  // entries the quantiser may fill
  float dither = 0.6f;                // 0 = nearest colour, 1 = full pattern dither
};
Indexed Quantise(const Canvas& c, const QuantOptions& o = {});
// Map a canvas to an existing palette with ordered pattern dithering, only
// into entries [first, last].
void MapToPalette(const Canvas& c, Indexed& out, int first, int last, float dither);

// 8x8 ordered-dither threshold, 0..1 (exclusive).
float Bayer8(int x, int y);

// PNG files.
void WritePng(const std::string& path, const Indexed& img);
// Truecolour preview, scaled up, for looking at a picture.
void WritePreview(const std::string& path, const Indexed& img, int scale = 2);

}  // namespace art
