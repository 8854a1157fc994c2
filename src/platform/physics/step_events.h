#pragma once
// The trigger and contact events of one physics step. They are collected while the world's
// results are read and delivered once that is done, so that no callback runs while the
// world is being walked; delivery keeps the order they were collected in.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/physics/contact.h"

namespace kick {

class Collider;

namespace physics {

struct PendingContact {
  std::array<ContactPoint, Contact::kMaxPoints> points;  // normals toward a
  int point_count;
  Vec3 velocity_a;
  Vec3 velocity_b;
};

class StepEvents {
 public:
  enum class Kind : uint8_t { Enter, Stay, Leave, Contact };

  StepEvents();

  void clear();
  void add_trigger(Kind kind, Collider* a, Collider* b);
  void add_contact(Collider* a, Collider* b, const PendingContact& contact);
  // To the behaviours of both sides, a first; never call it from inside a callback.
  void dispatch();

 private:
  struct Pending {
    Kind kind;
    Ref<Collider> a;
    Ref<Collider> b;
    int contact;  // index into contacts_ for a contact
  };

  std::vector<Pending> events_;
  std::vector<PendingContact> contacts_;
};

}  // namespace physics
}  // namespace kick
