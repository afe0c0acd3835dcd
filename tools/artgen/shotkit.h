#pragma once
// Scene pieces for the screen shots: a grid ray caster for first-person
// corridors, space scenery, cockpit and console furniture.
#include <functional>
#include <string>
#include <vector>

#include "art.h"

namespace art {

// --- first-person corridors on a grid ---
struct Light {
  V3 p;  // x, y on the map; z height (0 floor .. 1 ceiling)
  Col c;
  float r;
};

struct RayWorld {
  std::vector<std::string> map;  // ' ' or '.' is open floor; anything else a wall
  // Wall albedo for a cell's face: u across the face 0..1, z height 0..1.
  std::function<Col(char cell, float u, float z, int face)> wall;
  // Light the wall gives off by itself (flames, glowing runes).
  std::function<Col(char cell, float u, float z, int face)> glow;
  std::function<Col(V2 p)> floor;
  std::function<Col(V2 p)> ceiling;
  // Open sky instead of a ceiling: by view angle and elevation (0 at the horizon).
  std::function<Col(float angle, float elevation)> sky;
  std::vector<Light> lights;
  Col ambient{0.05f, 0.05f, 0.05f};
  Col carried{0.9f, 0.75f, 0.5f};  // the light the party carries
  float carriedRadius = 2.5f;
  Col fog{0, 0, 0};
  float fogDistance = 9;
  bool Open(int x, int y) const {
    if (y < 0 || y >= int(map.size()) || x < 0 || x >= int(map[y].size())) return false;
    return map[y][x] == '.' || map[y][x] == ' ';
  }
};

struct Sprite {
  V2 pos;
  float width, z0, z1;  // world width, bottom and top heights
  // Colour and coverage at (u across, z up) within the sprite, both 0..1.
  std::function<std::pair<Col, float>(float u, float v)> tex;
  bool lit = true;
};

void RayCast(Canvas& c, int x0, int y0, int x1, int y1, const RayWorld& w, V2 pos, float angle,
             float fovDeg, const std::vector<Sprite>& sprites = {});

// --- texture helpers ---
// Stone blocks: rows of bricks with mortar; returns albedo.
Col StoneBlocks(float u, float v, float cols, float rows, Col stone, Col mortar, uint32_t seed);
Col Planks(float u, float v, int n, Col wood, uint32_t seed);

// --- space ---
void SpaceBackdrop(Canvas& c, int x0, int y0, int x1, int y1, uint32_t seed, Col nebula1, Col nebula2,
                   float nebulaAmount);
// A shaded planet; texture gives albedo for a unit-sphere normal.
void Planet(Canvas& c, V2 centre, float r, V3 sun, const std::function<Col(V3)>& texture, Col atmosphere);

// --- small 3D meshes, flat shaded, drawn back to front ---
struct Tri {
  V3 a, b, c;
  Col col;
};
struct Pose {
  V3 pos;                           // camera space: x right, y down, z into the screen
  float yaw = 0, pitch = 0, roll = 0;
  float scale = 1;
};
void DrawMesh(Canvas& c, const std::vector<Tri>& mesh, const Pose& pose, V2 screenCentre, float focal,
              V3 light, Col ambient = {0.32f, 0.32f, 0.36f});
// A fighter: nose along +z. `wing` widens the wings, `swept` sweeps them back.
std::vector<Tri> FighterMesh(Col hull, Col trim, float wing = 1, float swept = 1);

// --- furniture ---
// A flat metal surface with a brushed look and rivets.
Col Metal(int x, int y, Col base, uint32_t seed);
// A round gauge with ticks and a needle at `value` 0..1.
void Gauge(Canvas& c, V2 centre, float r, float value, Col face, Col ink, const char* label);
// A cockpit display: dark glass with a bright border.
void Screen(Canvas& c, int x0, int y0, int x1, int y1, Col glass, Col border);
// A bevelled console button with a label.
void Button(Canvas& c, int x0, int y0, int x1, int y1, const char* label, Col face, Col ink,
            const Font* font = nullptr);

}  // namespace art
