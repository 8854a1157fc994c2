#pragma once
// Low-poly meshes made in code: boxes, spheres, capsules, flat quads, the pitch line
// strips and the goal net. Every mesh has one normal and one uv per vertex and its
// triangles wound counter-clockwise seen from the side the normals point to.

#include <memory>

#include "platform/core/math.h"
#include "platform/render/render_data.h"

namespace game {

namespace content {

// A box of full edge lengths `size` around `center`; each face maps the whole texture.
std::shared_ptr<kick::Mesh> MakeBox(kick::Vec3 size, kick::Vec3 center = kick::Vec3(0));
std::shared_ptr<kick::Mesh> MakeSphere(float radius, kick::Vec3 center = kick::Vec3(0),
                                       int rings = 8, int segments = 12);
// A capsule along y whose ends (the caps included) reach y0 and y1; each cap is rounded
// in `cap_rings` bands.
std::shared_ptr<kick::Mesh> MakeCapsule(float radius, float y0, float y1, int segments = 10,
                                        int cap_rings = 4);
// A quad in the local xy plane facing +z (a decal that Sombra_Script lays flat).
std::shared_ptr<kick::Mesh> MakeQuadXY(float width, float height);
// A quad in the local xz plane facing up, e.g. the grass.
// The same quad facing -z: toward a camera that looks along +z, the right way round.
std::shared_ptr<kick::Mesh> MakeScreenQuad(float width, float height);
std::shared_ptr<kick::Mesh> MakeQuadXZ(float width, float depth, float y = 0);

// Appends `other` to `into`, offsetting its indices.
void Append(kick::Mesh& into, const kick::Mesh& other);
// One quad; the corners go round in either order, the winding follows `normal`.
void AddQuad(kick::Mesh& mesh, kick::Vec3 a, kick::Vec3 b, kick::Vec3 c, kick::Vec3 d,
             kick::Vec3 normal);
// A flat strip on the ground plane at height y between two corners.
void AddFlatRect(kick::Mesh& mesh, float x0, float z0, float x1, float z1, float y);
// A flat ring (or part of one) on the ground plane; angles in degrees from +x toward +z.
void AddFlatArc(kick::Mesh& mesh, kick::Vec2 center, float inner, float outer, float from_deg,
                float to_deg, int segments, float y);

// The selection marker: a flat ring on the ground with an arrow pointing along +z.
std::shared_ptr<kick::Mesh> MakeSelectionMarker(float radius);

// The white lines of a pitch of `width` × `length` centred on the origin, at height y.
std::shared_ptr<kick::Mesh> MakePitchLines(float width, float length, float y);

// The goal net in the goal's frame (mouth on z = 0, +z away from the pitch): a grid over
// the left side, the back and the right side, with normals pointing into the goal.
std::shared_ptr<kick::Mesh> MakeNet(float half_width, float height, float depth);

}  // namespace content

}  // namespace game
