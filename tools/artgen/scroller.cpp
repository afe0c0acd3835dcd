// The animated advert for Velvet Anchor BBS: a spiral tunnel drawn in
// palette runs, so that the advert's colour rotation (entries 4..255, one
// step a frame) flies the reader into it. Entries 0..3 do not move: they
// carry the board's name, the plates and the scroll band's frame.
#include "pictures.h"

namespace art {

namespace {
constexpr int kFirst = 4, kCount = 252;  // the rotating entries
constexpr int kBand = 63;                // palette entries per bright band
constexpr V2 kCentre{160, 86};

// Relative luminance of a colour as the screen shows it (sRGB components).
float Luminance(Col c) {
  auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

// The scroller's letters are drawn in the rotating entries over black, so at
// some moment every one of them is a letter's colour: none may be darker than
// this (a contrast of 4.5:1 against black, with room for the 6-bit rounding).
constexpr float kMinLuminance = 0.19f;
constexpr float kCrestLuminance = 0.55f;

// The hue at the given luminance: darkened or lightened (towards white when
// the hue at full strength is not light enough).
Col AtLuminance(Col hue, float l) {
  float top = std::max(std::max(hue.r, hue.g), std::max(hue.b, 1e-3f));
  Col full = hue * (1 / top);
  auto at = [&](float s) { return s <= 1 ? full * s : Mix(full, Col{1, 1, 1}, s - 1); };
  float lo = 0, hi = 2;
  for (int i = 0; i < 24; ++i) {
    float m = (lo + hi) / 2;
    (Luminance(at(m)) >= l ? hi : lo) = m;
  }
  return at(hi);
}

// Four bright bands around one slow turn of colour through the velvet hues;
// the troughs between them stay light enough to read the letters by.
void ScrollerPalette(Palette& p) {
  p.Set6(0, 0, 0, 0);
  p.Set6(1, 63, 60, 63);  // lettering face
  p.Set6(2, 44, 34, 54);  // lettering lower face, rules
  p.Set6(3, 18, 6, 26);   // deep shadow
  std::vector<Col> hues = {Hex(0x6a1aa0), Hex(0xc0183c), Hex(0xff8a50), Hex(0xc02aa0),
                           Hex(0x3a30c8), Hex(0x6a1aa0)};
  for (int i = 0; i < kCount; ++i) {
    float t = float(i) / kCount;
    float ph = float(i % kBand) / kBand;
    float b = std::pow(0.5f - 0.5f * std::cos(ph * 2 * kPi), 1.4f);
    // Each band rises from the floor to a bright crest that whitens a little,
    // like velvet's sheen.
    p.Set(kFirst + i, AtLuminance(Ramp(hues, t), kMinLuminance + (kCrestLuminance - kMinLuminance) * b));
  }
}

// Palette position of a tunnel pixel, as a continuous value (mod 252).
float TunnelPhase(float x, float y) {
  float dx = x - kCentre.x, dy = (y - kCentre.y) * 1.15f;
  float r = std::sqrt(dx * dx + dy * dy);
  float a = std::atan2(dy, dx);
  float depth = 260.f / std::max(r, 1.f);
  float f = -depth * kBand * 0.5f + a / (2 * kPi) * kCount;
  // Alternate sectors stand half a turn of colour apart: a checker in hue.
  int sector = int(std::floor((a / (2 * kPi) + 0.5f) * 12 + depth * 0.5f));
  if (sector & 1) f += kCount / 2;
  return f;
}

int Wrap(int v) { return ((v % kCount) + kCount) % kCount; }
}  // namespace

Indexed Scroller() {
  Indexed img;
  ScrollerPalette(img.pal);
  // The tunnel, dithered in the last fraction of an entry.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      float f = TunnelPhase(x + 0.5f, y + 0.5f) + Bayer8(x, y) - 0.5f;
      img.At(x, y) = uint8_t(kFirst + Wrap(int(std::floor(f))));
    }
  // The far end: a hole with a pale rim.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      float dx = x + 0.5f - kCentre.x, dy = (y + 0.5f - kCentre.y) * 1.15f;
      float r = std::sqrt(dx * dx + dy * dy);
      if (r < 19) img.At(x, y) = r < 16 ? 0 : (r < 17.5f ? 3 : 2);
    }
  // An anchor waits at the far end.
  {
    V2 c = kCentre;
    auto anchor = [c](V2 p) {
      V2 q = p - c;
      float ring = std::fabs(SdCircle(q, {0, -10}, 2.6f)) - 1.1f;
      float shank = SdBox(q, {0, 0.5f}, {1.2f, 9.5f});
      float stock = SdBox(q, {0, -5.5f}, {5.5f, 1.0f});
      float arc = std::fabs(SdCircle(q, {0, -1}, 10.5f)) - 1.2f;
      arc = std::max(arc, -(q.y - 3.0f));  // lower part only
      float fl = std::min(SdPolygon(q, {{-12.5f, 1}, {-8, 5}, {-11, 7}}), SdPolygon(q, {{12.5f, 1}, {8, 5}, {11, 7}}));
      return std::min(std::min(std::min(ring, shank), std::min(stock, arc)), fl);
    };
    for (int y = int(c.y) - 16; y <= int(c.y) + 16; ++y)
      for (int x = int(c.x) - 16; x <= int(c.x) + 16; ++x) {
        float d = anchor({x + 0.5f, y + 0.5f});
        if (d < 0) {
          V2 g = SdfGrad(anchor, {x + 0.5f, y + 0.5f});
          img.At(x, y) = (d > -0.9f && g.x + g.y > 0.3f) ? 3 : (d > -0.9f && g.x + g.y < -0.3f) ? 1 : 2;
        }
      }
  }

  // Letters: a field, painted with the four fixed colours.
  auto letters = [&](const Sdf& f, int x0, int y0, int x1, int y1, float sh) {
    for (int y = std::max(0, y0 - 6); y <= std::min(199, y1 + 8); ++y)
      for (int x = std::max(0, x0 - 6); x <= std::min(319, x1 + 8); ++x) {
        V2 p{x + 0.5f, y + 0.5f};
        float d = f(p), ds = f({p.x - sh, p.y - sh});
        if (ds < 1.8f && d >= 1.8f) img.At(x, y) = 3;  // cast shadow
        if (d < 1.8f) img.At(x, y) = 0;                  // outline
        if (d < 0) {
          float t = (p.y - y0) / float(y1 - y0);
          V2 g = SdfGrad(f, p);
          bool edge = d > -1.6f;
          // Top-left edges catch the light, bottom-right fall into shadow.
          if (edge && g.x + g.y > 0.3f) img.At(x, y) = 3;
          else if (edge && g.x + g.y < -0.3f) img.At(x, y) = 1;
          else img.At(x, y) = (t + (Bayer8(x, y) - 0.5f) * 0.5f) < 0.55f ? 1 : 2;
        }
      }
  };
  {
    const char* name = "VELVET";
    float sx = 4.2f, sy = 3.2f, sp = 3;
    float w = 6 * (8 * sx + sp);
    float x0 = (320 - w) / 2 + 2;
    letters(Canvas::TextField(x0, 0, name, sx, sy, sp), int(x0), 6, int(x0 + w), 50, 3);
  }
  {
    const char* name = "ANCHOR";
    float sx = 4.2f, sy = 3.2f, sp = 3;
    float w = 6 * (8 * sx + sp);
    float x0 = (320 - w) / 2 + 2;
    letters(Canvas::TextField(x0, 108, name, sx, sy, sp), int(x0), 114, int(x0 + w), 158, 3);
  }
  // Small type on black plates, pixel exact in the VGA font.
  const Font& font = Font::Vga();
  auto plate = [&](int cx, int y, const char* s, uint8_t ink) {
    int w = int(std::string_view(s).size()) * 8;
    int x0 = cx - w / 2;
    for (int yy = y - 2; yy < y + 15; ++yy)
      for (int xx = x0 - 4; xx < x0 + w + 4; ++xx) img.At(xx, yy) = (yy == y - 2 || yy == y + 14) ? 3 : 0;
    for (int i = 0; s[i]; ++i)
      for (int gy = 0; gy < 16; ++gy)
        for (int gx = 0; gx < 8; ++gx)
          if (font.Bit(uint8_t(s[i]), gx, gy) && y + gy - 1 < y + 14) img.At(x0 + i * 8 + gx, y + gy - 1) = ink;
  };
  plate(160, 52, "\xAE ZYN WHQ \xAF", 1);
  plate(160, 162, "+1 (415) 555-0172", 2);

  // The scroll band: black, framed by rules in the fixed colours. It already
  // holds a line in the scroller's own font and colours (row r in entry 4 + r),
  // which moves off to the left as the scrolling text comes in.
  for (int x = 0; x < 320; ++x) {
    img.At(x, 177) = 3, img.At(x, 178) = 2, img.At(x, 179) = 3, img.At(x, 180) = 0;
    for (int y = 181; y <= 196; ++y) img.At(x, y) = 0;
    img.At(x, 197) = 0, img.At(x, 198) = 3, img.At(x, 199) = 2;
  }
  {
    const char* s = "\xFA\xF9\xFE VELVET ANCHOR BBS \xFE\xF9\xFA";
    int w = int(std::string_view(s).size()) * 8, x0 = (320 - w) / 2;
    for (int i = 0; s[i]; ++i)
      for (int r = 0; r < 16; ++r)
        for (int gx = 0; gx < 8; ++gx)
          if (font.Bit(uint8_t(s[i]), gx, r)) img.At(x0 + i * 8 + gx, 181 + r) = uint8_t(4 + r);
  }
  return img;
}

}  // namespace art
