/*
 * Builds triangle meshes for simple solids, flat ground markings and a goal net, with position,
 * normal and texture coordinate kept in three lists of equal length. Quads go in with the normal
 * they should face, and AddQuadIndices settles the winding from it, so their corners may be listed
 * in either direction. The Make functions start from an empty mesh and end in Finish, which drops
 * triangles without area and moves the result into a shared pointer. The Add functions and Append
 * extend a mesh the caller holds and leave collapsed triangles in place.
 */
#include "content/art/meshes.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace game {

namespace content {
namespace {

using kick::Mesh;
using kick::Vec2;
using kick::Vec3;

constexpr float kPi = 3.14159265358979f;
constexpr float kLineWidth = 0.12f;

uint32_t AddVertex(Mesh& m, Vec3 p, Vec3 n, Vec2 uv) {
  m.vertices.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
  return static_cast<uint32_t>(m.vertices.size() - 1);
}

// Two triangles over four vertices already in the mesh, wound to face `normal`.
void AddQuadIndices(Mesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d, Vec3 normal) {
  // The diagonals give the facing even when two corners meet (at a pole).
  Vec3 face = glm::cross(m.vertices[c] - m.vertices[a], m.vertices[d] - m.vertices[b]);
  // Swapping b and d reverses both triangles. A level unit quad listed along +x and then +z has
  // diagonals (1, 0, 1) and (-1, 0, 1), whose cross product has y = -2; against an upward normal
  // that is negative, so the quad is turned over.
  if (glm::dot(face, normal) < 0) std::swap(b, d);
  m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// A grid of (columns × rows) vertices from a surface function of (u, v) in [0, 1]².
void AddGrid(Mesh& m, int columns, int rows, Vec3 normal, auto&& at) {
  uint32_t first = static_cast<uint32_t>(m.vertices.size());
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      // Dividing by the count less one puts the last column and row exactly at 1; both counts must
      // be at least 2.
      Vec2 uv{c / float(columns - 1), r / float(rows - 1)};
      AddVertex(m, at(uv.x, uv.y), normal, uv);
    }
  for (int r = 0; r + 1 < rows; ++r)
    for (int c = 0; c + 1 < columns; ++c) {
      uint32_t i = first + r * columns + c;
      AddQuadIndices(m, i, i + 1, i + 1 + columns, i + columns, normal);
    }
}

// Pole quads collapse to triangles with one side of zero length; those go.
void DropDegenerate(Mesh& m) {
  std::vector<uint32_t> kept;
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    Vec3 a = m.vertices[m.indices[t]], b = m.vertices[m.indices[t + 1]];
    Vec3 c = m.vertices[m.indices[t + 2]];
    // Relative to the triangle's size: a pole's sine is not quite zero in floats.
    const float span =
        std::max({glm::dot(b - a, b - a), glm::dot(c - a, c - a), glm::dot(c - b, c - b)});
    // The cross product's length is twice the area and span is the longest side squared, so the
    // test does not depend on the mesh's scale. Equality counts, so that a triangle shrunk to a
    // point, with span 0, goes too. The vertices stay in the mesh; just the indices are left out.
    if (glm::length(glm::cross(b - a, c - a)) <= 1e-5f * span) continue;
    kept.insert(kept.end(), {m.indices[t], m.indices[t + 1], m.indices[t + 2]});
  }
  m.indices = std::move(kept);
}

std::shared_ptr<Mesh> Finish(Mesh m) {
  DropDegenerate(m);
  m.revision = 1;
  return std::make_shared<Mesh>(std::move(m));
}

}  // namespace

void Append(Mesh& into, const Mesh& other) {
  // Taken before the insertions: other's indices count from its own first vertex and must be
  // shifted past those already here. With 4 vertices present, its index 2 becomes 6.
  uint32_t base = static_cast<uint32_t>(into.vertices.size());
  into.vertices.insert(into.vertices.end(), other.vertices.begin(), other.vertices.end());
  into.normals.insert(into.normals.end(), other.normals.begin(), other.normals.end());
  into.uvs.insert(into.uvs.end(), other.uvs.begin(), other.uvs.end());
  for (uint32_t i : other.indices) into.indices.push_back(base + i);
}

void AddQuad(Mesh& mesh, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal) {
  uint32_t ia = AddVertex(mesh, a, normal, {0, 0});
  uint32_t ib = AddVertex(mesh, b, normal, {1, 0});
  uint32_t ic = AddVertex(mesh, c, normal, {1, 1});
  uint32_t id = AddVertex(mesh, d, normal, {0, 1});
  AddQuadIndices(mesh, ia, ib, ic, id, normal);
}

std::shared_ptr<Mesh> MakeBox(Vec3 size, Vec3 center) {
  Mesh m;
  Vec3 h = size * 0.5f;
  // Each face: its normal and two edge directions spanning it.
  const Vec3 faces[6][3] = {
      {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
  };
  for (auto& f : faces) {
    Vec3 n = f[0], u = f[1], v = f[2];
    Vec3 mid = center + n * h;
    Vec3 du = u * h, dv = v * h;
    AddQuad(m, mid - du - dv, mid + du - dv, mid + du + dv, mid - du + dv, n);
  }
  return Finish(std::move(m));
}

// Needs at least 2 rings, since with one the quads would join pole to pole. The quads touching a
// pole lose one triangle in Finish, so 8 rings of 12 segments give 192 - 24 = 168 triangles.
std::shared_ptr<Mesh> MakeSphere(float radius, Vec3 center, int rings, int segments) {
  Mesh m;
  for (int r = 0; r <= rings; ++r) {
    float polar = kPi * r / rings;  // 0 at the top
    // One vertex more than there are segments: the last repeats the first one's position with u =
    // 1, so the texture closes without running backwards across the final segment.
    for (int s = 0; s <= segments; ++s) {
      float azimuth = 2 * kPi * s / segments;
      Vec3 n{std::sin(polar) * std::cos(azimuth), std::cos(polar),
             std::sin(polar) * std::sin(azimuth)};
      AddVertex(m, center + n * radius, n, {s / float(segments), 1 - r / float(rings)});
    }
  }
  int row = segments + 1;
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      uint32_t i = r * row + s;
      Vec3 outward = glm::normalize(m.normals[i] + m.normals[i + row + 1]);
      AddQuadIndices(m, i, i + 1, i + 1 + row, i + row, outward);
    }
  return Finish(std::move(m));
}

std::shared_ptr<Mesh> MakeCapsule(float radius, float y0, float y1, int segments, int cap_rings) {
  Mesh m;
  float low = std::min(y0, y1) + radius, high = std::max(y0, y1) - radius;
  // When the tips are less than a diameter apart, both cap centres meet in the middle and the
  // shape is a full sphere, which reaches past them: radius 0.5 from 0 to 0.6 spans -0.2 to 0.8.
  if (high < low) high = low = (y0 + y1) * 0.5f;
  cap_rings = std::max(cap_rings, 1);
  // Rings from the top pole to the bottom one: `cap_rings` bands round each end.
  std::vector<std::pair<float, float>> rings;  // polar angle, centre height
  for (int i = 0; i <= cap_rings; ++i) rings.push_back({0.5f * kPi * i / cap_rings, high});
  // The equator appears twice, at high and at low, and the band between the two is the straight
  // wall. Two cap rings give angles 0, 45, 90 at the top and 90, 135, 180 below.
  for (int i = 0; i <= cap_rings; ++i)
    rings.push_back({0.5f * kPi * (1 + float(i) / cap_rings), low});
  int row = segments + 1;
  for (size_t r = 0; r < rings.size(); ++r) {
    auto [polar, y] = rings[r];
    for (int s = 0; s <= segments; ++s) {
      float azimuth = 2 * kPi * s / segments;
      Vec3 n{std::sin(polar) * std::cos(azimuth), std::cos(polar),
             std::sin(polar) * std::sin(azimuth)};
      AddVertex(m, Vec3(0, y, 0) + n * radius, n,
                {s / float(segments), 1 - r / float(rings.size() - 1)});
    }
  }
  for (size_t r = 0; r + 1 < rings.size(); ++r)
    for (int s = 0; s < segments; ++s) {
      uint32_t i = static_cast<uint32_t>(r * row + s);
      Vec3 outward = glm::normalize(m.normals[i] + m.normals[i + row + 1]);
      AddQuadIndices(m, i, i + 1, i + 1 + row, i + row, outward);
    }
  return Finish(std::move(m));
}

std::shared_ptr<Mesh> MakeQuadXY(float width, float height) {
  Mesh m;
  float w = width * 0.5f, h = height * 0.5f;
  AddQuad(m, {-w, -h, 0}, {w, -h, 0}, {w, h, 0}, {-w, h, 0}, {0, 0, 1});
  return Finish(std::move(m));
}

std::shared_ptr<Mesh> MakeScreenQuad(float width, float height) {
  Mesh m;
  float w = width * 0.5f, h = height * 0.5f;
  AddQuad(m, {-w, -h, 0}, {w, -h, 0}, {w, h, 0}, {-w, h, 0}, {0, 0, -1});
  return Finish(std::move(m));
}

std::shared_ptr<Mesh> MakeQuadXZ(float width, float depth, float y) {
  Mesh m;
  float w = width * 0.5f, d = depth * 0.5f;
  AddQuad(m, {-w, y, -d}, {w, y, -d}, {w, y, d}, {-w, y, d}, {0, 1, 0});
  return Finish(std::move(m));
}

void AddFlatRect(Mesh& mesh, float x0, float z0, float x1, float z1, float y) {
  AddQuad(mesh, {x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}, {0, 1, 0});
}

void AddFlatArc(Mesh& mesh, Vec2 center, float inner, float outer, float from_deg, float to_deg,
                int segments, float y) {
  // Angles run from +x toward +z, with center.y as the z coordinate. An inner radius of 0 makes a
  // filled disc: the two inner corners of a quad meet and one of its triangles has no area.
  for (int s = 0; s < segments; ++s) {
    float a0 = (from_deg + (to_deg - from_deg) * s / segments) * kPi / 180;
    float a1 = (from_deg + (to_deg - from_deg) * (s + 1) / segments) * kPi / 180;
    auto at = [&](float r, float a) {
      return Vec3(center.x + r * std::cos(a), y, center.y + r * std::sin(a));
    };
    AddQuad(mesh, at(inner, a0), at(outer, a0), at(outer, a1), at(inner, a1), {0, 1, 0});
  }
}

std::shared_ptr<Mesh> MakeSelectionMarker(float radius) {
  Mesh m;
  constexpr float y = 0.01f;
  AddFlatArc(m, {0, 0}, radius * 0.8f, radius, 0, 360, 24, y);
  const float tip = radius * 1.6f, half = radius * 0.3f;
  uint32_t a = AddVertex(m, {-half, y, radius}, {0, 1, 0}, {0, 0});
  uint32_t b = AddVertex(m, {half, y, radius}, {0, 1, 0}, {1, 0});
  uint32_t c = AddVertex(m, {0, y, tip}, {0, 1, 0}, {0.5f, 1});
  // Counter-clockwise seen from above: a → c → b.
  m.indices.insert(m.indices.end(), {a, c, b});
  return Finish(std::move(m));
}

std::shared_ptr<Mesh> MakePitchLines(float width, float length, float y) {
  Mesh m;
  const float hx = width * 0.5f, hz = length * 0.5f, w = kLineWidth * 0.5f;
  // Touch lines, goal lines and the halfway line, centred on the boundaries.
  AddFlatRect(m, -hx - w, -hz - w, -hx + w, hz + w, y);
  AddFlatRect(m, hx - w, -hz - w, hx + w, hz + w, y);
  AddFlatRect(m, -hx, -hz - w, hx, -hz + w, y);
  AddFlatRect(m, -hx, hz - w, hx, hz + w, y);
  AddFlatRect(m, -hx, -w, hx, w, y);
  AddFlatArc(m, {0, 0}, 9.15f - w, 9.15f + w, 0, 360, 48, y);
  AddFlatArc(m, {0, 0}, 0, 0.22f, 0, 360, 12, y);
  for (float end : {-1.0f, 1.0f}) {
    float line = end * hz;
    // Penalty area 40.3 × 16.5, goal area 18.32 × 5.5, spot at 11, arc outside the area.
    for (auto [half, depth] : {std::pair{20.15f, 16.5f}, std::pair{9.16f, 5.5f}}) {
      // This edge lies toward the pitch's middle from either end: with a length of 100, line = 50
      // gives 33.5 and line = -50 gives -33.5. Which of the two is larger flips with the end,
      // hence min and max below.
      float inner = line - end * depth;
      AddFlatRect(m, -half - w, std::min(line, inner) - w, -half + w, std::max(line, inner) + w, y);
      AddFlatRect(m, half - w, std::min(line, inner) - w, half + w, std::max(line, inner) + w, y);
      AddFlatRect(m, -half, inner - w, half, inner + w, y);
    }
    float spot = line - end * 11.0f;
    AddFlatArc(m, {0, spot}, 0, 0.2f, 0, 360, 10, y);
    // The part of the circle of 9.15 round the spot that lies outside the area (±53.1°).
    float mid = end > 0 ? 270.0f : 90.0f;
    // 53.1° is where the circle crosses the area's edge, 5.5 from the spot: acos(5.5 / 9.15). The
    // middle angle, 270° or 90°, points to the halfway line.
    AddFlatArc(m, {0, spot}, 9.15f - w, 9.15f + w, mid - 53.1f, mid + 53.1f, 16, y);
    for (float side : {-1.0f, 1.0f}) {
      // The start angle picks the quarter circle that lies on the pitch: at the corner with x and
      // z positive, 180° to 270° covers -x and -z.
      float from = side > 0 ? (end > 0 ? 180 : 90) : (end > 0 ? 270 : 0);
      AddFlatArc(m, {side * hx, line}, 1.0f - w, 1.0f + w, from, from + 90, 6, y);
    }
  }
  return Finish(std::move(m));
}

std::shared_ptr<Mesh> MakeNet(float half_width, float height, float depth) {
  Mesh m;
  constexpr int kRows = 6;
  // Left side: x = -half_width from the mouth to the back; its inside is +x.
  AddGrid(m, 3, kRows, {1, 0, 0},
          [&](float u, float v) { return Vec3(-half_width, v * height, u * depth); });
  // Back: across the goal at z = depth; its inside faces the pitch.
  AddGrid(m, 12, kRows, {0, 0, -1}, [&](float u, float v) {
    return Vec3(-half_width + 2 * half_width * u, v * height, depth);
  });
  // Here u runs from the back to the mouth, so that going round left side, back and right side it
  // keeps running the same way.
  AddGrid(m, 3, kRows, {-1, 0, 0},
          [&](float u, float v) { return Vec3(half_width, v * height, depth * (1 - u)); });
  return Finish(std::move(m));
}

}  // namespace content

}  // namespace game
