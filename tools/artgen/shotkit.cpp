/*
 * Draws scene pieces into a Canvas that the caller owns. RayCast asks the callbacks in RayWorld
 * for surface colours, then lights and fogs them itself; StoneBlocks and Planks return the kind of
 * colour those callbacks need. FighterMesh builds triangles in its own space, and DrawMesh turns,
 * lights and projects them. The functions keep no state of their own, and later drawing covers
 * earlier drawing, so a picture is built from back to front.
 */
#include "shotkit.h"

namespace art {

namespace {
// Gives 1 at distance 0 and 1 / 3.2, about 0.31, at d = r. It never reaches zero, so r sets how
// fast light fades, not where it stops. r must not be 0.
float Atten(float d, float r) { return 1 / (1 + 2.2f * (d * d) / (r * r)); }
}  // namespace

// Sends one ray per pixel column through the grid, fills the column, then draws sprites against
// the stored wall depths. The bounds are inclusive. Calling an empty std::function throws, so
// w.wall and w.floor must be set, and w.ceiling too when w.sky is not.
void RayCast(Canvas& c, int x0, int y0, int x1, int y1, const RayWorld& w, V2 pos, float angle,
             float fovDeg, const std::vector<Sprite>& sprites) {
  int vw = x1 - x0 + 1, vh = y1 - y0 + 1;
  float horizon = y0 + vh / 2.f;
  float half = std::tan(fovDeg * kPi / 360.f);
  // Pixels per unit of height at depth 1. A view 224 wide at 64 degrees has half = 0.625, so f is
  // about 179 and a wall at depth 2 stands about 90 pixels tall.
  float f = (vw / 2.f) / half;
  V2 dir{std::cos(angle), std::sin(angle)};
  V2 plane = V2{-dir.y, dir.x} * half;
  V3 eye{pos.x, pos.y, 0.5f};
  // Sums ambient, the light carried at the eye and each lamp. Nothing tests for walls in between,
  // so a lamp reaches surfaces behind them too.
  auto light = [&](V3 p, V3 n) {
    Col sum = w.ambient;
    auto add = [&](V3 lp, Col col, float r) {
      V3 d = lp - p;
      float dist = d.Len();
      float facing = std::max(0.f, n.Dot(d * (1 / std::max(dist, 1e-3f))));
      sum = sum + col * (Atten(dist, r) * (0.25f + 0.75f * facing));
    };
    add(eye, w.carried, w.carriedRadius);
    for (const Light& l : w.lights) add(l.p, l.c, l.r);
    return sum;
  };
  auto fogged = [&](Col col, float d) {
    float t = Clamp01(d / w.fogDistance);
    return Mix(col, w.fog, t * t);
  };
  std::vector<float> zbuf(vw, 1e9f);
  for (int x = x0; x <= x1; ++x) {
    float camX = 2 * (x - x0 + 0.5f) / vw - 1;
    V2 rd = dir + plane * camX;
    int mx = int(std::floor(pos.x)), my = int(std::floor(pos.y));
    float ddx = std::fabs(1 / (rd.x == 0 ? 1e-9f : rd.x)), ddy = std::fabs(1 / (rd.y == 0 ? 1e-9f : rd.y));
    int sx = rd.x < 0 ? -1 : 1, sy = rd.y < 0 ? -1 : 1;
    float sdx = rd.x < 0 ? (pos.x - mx) * ddx : (mx + 1 - pos.x) * ddx;
    float sdy = rd.y < 0 ? (pos.y - my) * ddy : (my + 1 - pos.y) * ddy;
    int side = 0;
    // Open is false outside the map, so a ray that leaves it also stops. The cap of 96 steps ends
    // the walk in very large open maps.
    for (int i = 0; i < 96; ++i) {
      if (sdx < sdy) sdx += ddx, mx += sx, side = 0;
      else sdy += ddy, my += sy, side = 1;
      if (!w.Open(mx, my)) break;
    }
    // The loop has already added the next step, so one is taken back. rd was never normalised,
    // which makes this depth along the view direction and keeps flat walls from bulging.
    float perp = side == 0 ? sdx - ddx : sdy - ddy;
    perp = std::max(perp, 0.02f);
    zbuf[x - x0] = perp;
    V2 hit = pos + rd * perp;
    float u = side == 0 ? hit.y - std::floor(hit.y) : hit.x - std::floor(hit.x);
    int face = side == 0 ? (sx > 0 ? 0 : 1) : (sy > 0 ? 2 : 3);
    // Flipping these two faces makes u grow from left to right as the viewer sees it on all four,
    // so textures are not mirrored.
    if (face == 1 || face == 2) u = 1 - u;
    V3 n = side == 0 ? V3{-float(sx), 0, 0} : V3{0, -float(sy), 0};
    char cell = (my >= 0 && my < int(w.map.size()) && mx >= 0 && mx < int(w.map[my].size())) ? w.map[my][mx] : '#';
    float top = horizon - 0.5f * f / perp, bottom = horizon + 0.5f * f / perp;
    for (int y = y0; y <= y1; ++y) {
      float fy = y + 0.5f;
      Col col;
      if (fy < top && w.sky) {
        col = w.sky(angle + std::atan(camX * half), (horizon - fy) / f);
      } else if (fy < top) {
        // Turns the projection round: the ceiling is 0.5 above the eye, so with f = 179 a row 20
        // pixels over the horizon shows the point at depth 4.5. The minimum of 0.01 avoids
        // dividing by zero at the horizon.
        float d = 0.5f * f / std::max(horizon - fy, 0.01f);
        V2 p = pos + rd * d;
        col = fogged(w.ceiling(p) * light({p.x, p.y, 1}, {0, 0, -1}), d);
      } else if (fy > bottom) {
        float d = 0.5f * f / std::max(fy - horizon, 0.01f);
        V2 p = pos + rd * d;
        col = fogged(w.floor(p) * light({p.x, p.y, 0}, {0, 0, 1}), d);
      } else {
        float z = 1 - (fy - top) / (bottom - top);
        V3 hp{hit.x + n.x * 0.01f, hit.y + n.y * 0.01f, z};
        col = w.wall(cell, u, z, face) * light(hp, n);
        // Added after lighting so that flames show in the dark, but before the fog so that they
        // still fade with distance.
        if (w.glow) col = col + w.glow(cell, u, z, face);
        col = fogged(col, perp);
      }
      c.At(x, y) = col;
    }
  }
  // Sprites, far to near, clipped by the walls.
  std::vector<const Sprite*> order;
  for (const auto& s : sprites) order.push_back(&s);
  std::sort(order.begin(), order.end(), [&](const Sprite* a, const Sprite* b) {
    return (a->pos - pos).Len() > (b->pos - pos).Len();
  });
  // Solves rel = plane * tx + dir * ty. ty is then in the same units as zbuf, and tx / ty runs
  // from -1 to 1 across the view, as camX does.
  float invDet = 1 / (plane.x * dir.y - dir.x * plane.y);
  for (const Sprite* s : order) {
    V2 rel = s->pos - pos;
    float tx = invDet * (dir.y * rel.x - dir.x * rel.y);
    float ty = invDet * (-plane.y * rel.x + plane.x * rel.y);
    if (ty <= 0.05f) continue;
    float sxc = x0 + vw / 2.f * (1 + tx / ty);
    float wpx = s->width * f / ty;
    float ytop = horizon + (0.5f - s->z1) * f / ty, ybot = horizon + (0.5f - s->z0) * f / ty;
    // One light value serves the whole sprite, taken at its middle with a normal towards the
    // viewer. Unlit sprites skip it and are fogged pixel by pixel below.
    Col lit = s->lit ? fogged(light({s->pos.x, s->pos.y, (s->z0 + s->z1) / 2}, V3{-rel.x, -rel.y, 0}.Norm()), ty) : Col{1, 1, 1};
    for (int x = std::max(x0, int(sxc - wpx / 2)); x <= std::min(x1, int(sxc + wpx / 2)); ++x) {
      if (ty >= zbuf[x - x0]) continue;
      float u = (x + 0.5f - (sxc - wpx / 2)) / wpx;
      for (int y = std::max(y0, int(ytop)); y <= std::min(y1, int(ybot)); ++y) {
        float v = 1 - (y + 0.5f - ytop) / (ybot - ytop);
        auto [col, a] = s->tex(u, v);
        if (a > 0) c.At(x, y) = Mix(c.At(x, y), s->lit ? col * lit : fogged(col, ty), a);
      }
    }
  }
}

// Odd rows start half a block over, as in brickwork. With 4 columns and 5 rows, u = v = 0.3 gives
// row 1 and cu = 1.7, so the point lies in column 1.
Col StoneBlocks(float u, float v, float cols, float rows, Col stone, Col mortar, uint32_t seed) {
  float rv = v * rows;
  int row = int(std::floor(rv));
  float off = (row & 1) ? 0.5f : 0;
  float cu = u * cols + off;
  int col = int(std::floor(cu));
  float fu = cu - col, fv = rv - row;
  float aspect = rows / cols;
  float m = std::min(std::min(fu, 1 - fu) / aspect, std::min(fv, 1 - fv));
  // Hashing the block's column and row gives the whole block one shade. The mask turns a negative
  // index into a positive one: -1 becomes 1023.
  float tint = Hash01(col & 1023, row & 1023, seed);
  float n = Fbm2(u * 14 + seed, v * 14, 4, seed);
  Col s = stone * (0.78f + 0.3f * tint + 0.25f * n);
  // Lit top edge, shaded bottom edge of each block.
  if (fv < 0.12f) s = s * 0.75f;
  if (fv > 0.86f) s = s * 1.15f;
  float mortarMix = Smooth(0.06f, 0.02f, m);
  return Mix(s, mortar * (0.8f + 0.3f * n), mortarMix);
}

Col Planks(float u, float v, int n, Col wood, uint32_t seed) {
  float pu = u * n;
  int k = int(std::floor(pu));
  float fu = pu - k;
  // k * 7 moves each board to another part of the noise, so the grain does not run on across a
  // seam.
  float grain = Fbm2(pu * 3 + k * 7.f, v * 0.8f, 4, seed) * 0.5f + 0.5f * std::sin((pu * 6 + Fbm2(pu, v * 3, 3, seed + 1) * 4) * 3);
  Col c = wood * (0.75f + 0.2f * grain + 0.15f * Hash01(k, 0, seed));
  if (fu < 0.06f || fu > 0.94f) c = c * 0.35f;
  return c;
}

void SpaceBackdrop(Canvas& c, int x0, int y0, int x1, int y1, uint32_t seed, Col n1, Col n2, float amount) {
  c.Shade(x0, y0, x1, y1, [&](int x, int y, Col) {
    float a = Fbm2(x * 0.011f, y * 0.013f, 5, seed);
    float b = Fbm2(x * 0.02f + 31, y * 0.02f, 4, seed + 7);
    float neb = Smooth(-0.05f, 0.6f, a) * amount;
    Col col = Hex(0x020308) + Mix(n1, n2, Clamp01(b + 0.5f)) * neb;
    return col;
  });
  Rng r(seed * 3 + 1);
  // About one star for 110 pixels: a 320 by 200 area gets 577.
  int count = (x1 - x0) * (y1 - y0) / 110;
  for (int i = 0; i < count; ++i) {
    int x = x0 + r.Int(x1 - x0 + 1), y = y0 + r.Int(y1 - y0 + 1);
    float b = std::pow(r.F(), 3.f);
    c.Add(x, y, Col{0.8f, 0.85f, 1} * (0.2f + 0.9f * b));
  }
}

void Planet(Canvas& c, V2 ctr, float R, V3 sun, const std::function<Col(V3)>& tex, Col atmo) {
  sun = sun.Norm();
  int x0 = int(ctr.x - R * 1.3f), x1 = int(ctr.x + R * 1.3f), y0 = int(ctr.y - R * 1.3f), y1 = int(ctr.y + R * 1.3f);
  c.Shade(x0, y0, x1, y1, [&](int x, int y, Col o) {
    V2 p{x + 0.5f, y + 0.5f};
    float d = (p - ctr).Len();
    float nx = (p.x - ctr.x) / R, ny = (p.y - ctr.y) / R;
    V3 toward = V3{nx, ny, 0}.Norm();
    float sunSide = std::max(0.f, toward.Dot(sun) * 0.8f + 0.3f);
    // The halo fades by a factor e for every 6% of R. At 1.3 R, the edge of the shaded box, about
    // 0.7% of it is left, so no square outline shows.
    if (d > R) return o + atmo * (std::exp(-(d - R) / (R * 0.06f)) * 0.8f * sunSide);
    float nz = std::sqrt(std::max(0.f, 1 - nx * nx - ny * ny));
    V3 n{nx, ny, nz};
    float lit = std::max(0.f, n.Dot(sun));
    Col col = tex(n) * (0.03f + 1.05f * lit) + atmo * (std::pow(1 - nz, 3.f) * 0.9f * sunSide);
    return Mix(o, col, Clamp01(R - d + 0.5f));
  });
}

void DrawMesh(Canvas& c, const std::vector<Tri>& mesh, const Pose& pose, V2 centre, float focal, V3 light,
              Col ambient) {
  float cy = std::cos(pose.yaw), sy = std::sin(pose.yaw), cp = std::cos(pose.pitch), sp = std::sin(pose.pitch),
        cr = std::cos(pose.roll), sr = std::sin(pose.roll);
  auto xf = [&](V3 v) {
    v = v * pose.scale;
    V3 a{v.x * cy + v.z * sy, v.y, -v.x * sy + v.z * cy};     // yaw about y
    V3 b{a.x, a.y * cp - a.z * sp, a.y * sp + a.z * cp};      // pitch about x
    V3 d{b.x * cr - b.y * sr, b.x * sr + b.y * cr, b.z};      // roll about z
    return d + pose.pos;
  };
  struct Face {
    V2 p[3];
    float z;
    Col col;
  };
  std::vector<Face> faces;
  light = light.Norm();
  for (const Tri& t : mesh) {
    V3 a = xf(t.a), b = xf(t.b), d = xf(t.c);
    V3 e1 = b - a, e2 = d - a;
    V3 n = V3{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x}.Norm();
    V3 mid = (a + b + d) * (1.f / 3);
    // mid is also the vector from the eye at the origin, so a positive dot means the normal points
    // away. Flipping it lets a mesh list its corners in either order.
    if (n.Dot(mid) > 0) n = n * -1;  // face the viewer: meshes here are closed enough
    // A triangle with a corner this near is dropped whole, which keeps pr from dividing by zero or
    // by a negative depth.
    if (a.z < 0.1f || b.z < 0.1f || d.z < 0.1f) continue;
    float lit = std::max(0.f, n.Dot(light * -1));
    V3 h = (light * -1 + V3{0, 0, -1}).Norm();
    float shine = std::pow(std::max(0.f, n.Dot(h)), 16.f);
    Col col = t.col * (lit * 0.95f) + t.col * ambient + Col{1, 1, 1} * (shine * 0.4f);
    auto pr = [&](V3 v) { return V2{centre.x + v.x / v.z * focal, centre.y + v.y / v.z * focal}; };
    faces.push_back({{pr(a), pr(b), pr(d)}, mid.z, col});
  }
  // There is no depth buffer: nearer triangles simply cover farther ones, judged by the mean depth
  // of their corners.
  std::sort(faces.begin(), faces.end(), [](const Face& a, const Face& b) { return a.z > b.z; });
  for (const Face& f : faces) c.Poly({f.p[0], f.p[1], f.p[2]}, f.col);
}

std::vector<Tri> FighterMesh(Col hull, Col trim, float wing, float swept) {
  std::vector<Tri> m;
  auto quad = [&](V3 a, V3 b, V3 c2, V3 d, Col col) { m.push_back({a, b, c2, col}), m.push_back({a, c2, d, col}); };
  // Fuselage: a nose, a middle ring and a tail ring.
  V3 n{0, 0, 3.6f};
  V3 r0[4] = {{0, -0.6f, 0}, {0.75f, 0, 0}, {0, 0.5f, 0}, {-0.75f, 0, 0}};
  V3 r1[4] = {{0, -0.45f, -2.2f}, {0.55f, 0, -2.2f}, {0, 0.35f, -2.2f}, {-0.55f, 0, -2.2f}};
  for (int i = 0; i < 4; ++i) {
    int j = (i + 1) % 4;
    Col col = hull * (i == 0 ? 1.0f : i == 2 ? 0.6f : 0.85f);
    m.push_back({n, r0[i], r0[j], col});
    quad(r0[i], r1[i], r1[j], r0[j], col * 0.95f);
  }
  quad(r1[0], r1[1], r1[2], r1[3], trim * 0.5f);
  // Canopy.
  m.push_back({{0, -0.62f, 0.1f}, {0.32f, -0.36f, 0.9f}, {0, -0.3f, 1.7f}, Hex(0x20406a)});
  m.push_back({{0, -0.62f, 0.1f}, {0, -0.3f, 1.7f}, {-0.32f, -0.36f, 0.9f}, Hex(0x2a5080)});
  // Wings, thin slabs, and a tail fin.
  for (float s : {-1.f, 1.f}) {
    // wing scales how far out the tip lies and swept how far back: swept 1 puts it at z = -1.8,
    // and 2 at -3.3.
    V3 f{s * 0.6f, 0.05f, 0.6f}, b{s * 0.5f, 0.05f, -1.9f}, t{s * 3.1f * wing, 0.12f, -1.5f * swept - 0.3f};
    V3 up{0, -0.09f, 0}, dn{0, 0.09f, 0};
    m.push_back({f + up, t + up, b + up, hull * 0.9f});
    m.push_back({f + dn, b + dn, t + dn, hull * 0.55f});
    m.push_back({f + up, f + dn, t, trim});
    // Wing-tip gun pod.
    V3 g0 = t + V3{-s * 0.15f, 0, 0.2f}, g1 = t + V3{-s * 0.15f, 0, 1.4f};
    m.push_back({g0 + up, g1, g0 + dn, trim * 0.8f});
  }
  m.push_back({{0, -0.45f, -1.0f}, {0, -1.5f, -2.5f}, {0, -0.45f, -2.2f}, trim});
  return m;
}

Col Metal(int x, int y, Col base, uint32_t seed) {
  // The noise changes twenty times faster across x than along y, which draws streaks down the
  // surface.
  float n = Fbm2(x * 0.6f, y * 0.03f, 3, seed) * 0.08f + (Hash01(x, y, seed) - 0.5f) * 0.05f;
  return base * (1 + n);
}

void Gauge(Canvas& c, V2 ctr, float r, float value, Col face, Col ink, const char* label) {
  c.Disc(ctr + V2{1.5f, 1.5f}, r + 2, Col{}, 0.6f);
  c.Disc(ctr, r + 2, Hex(0x2a2a2a));
  c.Ring(ctr, r + 1, 1.2f, Hex(0x8a8a8a));
  c.PaintSdf([&](V2 p) { return SdCircle(p, ctr, r); }, [&](int, int y, float) {
    float t = ((y + 0.5f) - (ctr.y - r)) / (2 * r);
    return face * (1.1f - 0.35f * t);
  });
  // Canvas y grows downwards, so the scale runs clockwise from lower left to lower right, and a
  // value of 0.5 points straight up.
  float a0 = kPi * 0.75f, a1 = kPi * 2.25f;
  for (int i = 0; i <= 10; ++i) {
    float a = a0 + (a1 - a0) * i / 10;
    V2 d{std::cos(a), std::sin(a)};
    c.Line(ctr + d * (r * (i % 5 == 0 ? 0.62f : 0.75f)), ctr + d * (r * 0.92f), i % 5 == 0 ? 1.2f : 0.8f, ink);
  }
  if (label && r > 9) {
    int w = int(std::string_view(label).size()) * 4;
    const Font& f = Font::Small();
    // Tiny label: the small font at half width, for dials.
    int lx = int(ctr.x) - w / 2, ly = int(ctr.y + r * 0.25f);
    // Each pair of columns is merged so that thin upright strokes survive the halving; of the
    // rows, every second one is read.
    for (int i = 0; label[i]; ++i)
      for (int gy = 0; gy < 8; gy += 2)
        for (int gx = 0; gx < 8; gx += 2)
          if (f.Bit(uint8_t(label[i]), gx, gy) || f.Bit(uint8_t(label[i]), gx + 1, gy)) c.Blend(lx + i * 4 + gx / 2, ly + gy / 2, ink, 0.8f);
  }
  float a = a0 + (a1 - a0) * Clamp01(value);
  V2 d{std::cos(a), std::sin(a)};
  c.Line(ctr - d * (r * 0.15f), ctr + d * (r * 0.85f), std::max(1.f, r * 0.12f), Hex(0xff6a20));
  c.Disc(ctr, std::max(1.2f, r * 0.12f), Hex(0x1a1a1a));
  // Glass glint.
  c.Shade(int(ctr.x - r), int(ctr.y - r), int(ctr.x + r), int(ctr.y), [&](int x, int y, Col o) {
    V2 p{x + 0.5f, y + 0.5f};
    float dd = (p - (ctr + V2{-r * 0.3f, -r * 0.35f})).Len() / (r * 0.5f);
    if ((p - ctr).Len() > r) return o;
    return o + Col{1, 1, 1} * (0.12f * std::max(0.f, 1 - dd));
  });
}

// The border lies outside the given bounds, so leave two free pixels all round.
void Screen(Canvas& c, int x0, int y0, int x1, int y1, Col glass, Col border) {
  c.Rect(x0 - 2, y0 - 2, x1 + 2, y1 + 2, border * 0.5f);
  c.Rect(x0 - 1, y0 - 1, x1 + 1, y1 + 1, border);
  c.Shade(x0, y0, x1, y1, [&](int, int y, Col) { return glass * ((y & 1) ? 0.85f : 1.0f); });
}

void Button(Canvas& c, int x0, int y0, int x1, int y1, const char* label, Col face, Col ink, const Font* font) {
  c.Bevel(x0, y0, x1, y1, face, face * 1.5f + Col{0.1f, 0.1f, 0.1f}, face * 0.4f, 1);
  const Font& f = font ? *font : Font::Small();
  int w = int(std::string_view(label).size()) * 8;
  // The bounds are inclusive, hence the + 1. ACCEPT is 48 pixels wide, so between 236 and 300 it
  // starts at 244.
  c.Text((x0 + x1 + 1 - w) / 2, (y0 + y1 + 1 - f.height) / 2, label, ink, 1, 1, &f);
}

}  // namespace art
