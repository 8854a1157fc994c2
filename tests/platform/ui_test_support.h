#pragma once
// A UI test bed: an engine with the event system, a screen canvas at the reference
// size, and input fed frame by frame.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace kick::test {

// Feeds the queued actions at the start of the next frame.
class FrameInput : public InputSource {
 public:
  void poll(Input& input, Engine&) override {
    auto due = std::move(queue);
    queue.clear();
    for (auto& f : due) f(input);
  }
  std::vector<std::function<void(Input&)>> queue;
};

// Writes every pointer event it gets to a shared log, as "name what finger".
class Recorder : public Behaviour,
                 public PointerDownHandler,
                 public DragHandler,
                 public PointerUpHandler,
                 public ClickHandler {
 public:
  void on_pointer_down(PointerEvent& e) override { note("down", e); }
  void on_drag(PointerEvent& e) override { note("drag", e); }
  void on_pointer_up(PointerEvent& e) override { note("up", e); }
  void on_pointer_click(PointerEvent& e) override { note("click", e); }

  std::vector<std::string>* log = nullptr;
  PointerEvent last;

 private:
  void note(const char* what, const PointerEvent& e) {
    last = e;
    if (log) log->push_back(fmt::format("{} {} {}", name(), what, e.finger_id));
  }
};

class UiTest : public ::testing::Test {
 protected:
  UiTest() : events(engine.add_system<EventSystem>()) {
    engine.set_input_source(&input);
    canvas = &engine.create_object("Canvas");
    canvas->add_component<Canvas>();
  }

  // A rectangle at `r` (from the parent's bottom-left corner, in canvas units).
  RectTransform& place(GameObject& o, Rect r) {
    auto& t = o.add_component<RectTransform>();
    t.anchor_min = t.anchor_max = t.pivot = {0, 0};
    t.size_delta = {r.width, r.height};
    t.set_anchored_position({r.x, r.y});
    return t;
  }
  GameObject& panel(const std::string& name, Rect r, GameObject* parent = nullptr) {
    GameObject& o = engine.create_object(name, parent ? parent : canvas);
    place(o, r);
    o.add_component<Image>();
    return o;
  }
  Recorder& recorder(const std::string& name, Rect r, GameObject* parent = nullptr) {
    GameObject& o = engine.create_object(name, parent ? parent : canvas);
    place(o, r);
    auto& rec = o.add_component<Recorder>();
    rec.log = &log;
    return rec;
  }
  void frame(std::function<void(Input&)> feed = {}) {
    if (feed) input.queue.push_back(std::move(feed));
    engine.step_frame();
  }
  GameObject* hit(Vec2 p) { return events.hit_test(engine, p); }
  std::string hit_name(Vec2 p) {
    GameObject* o = hit(p);
    return o ? o->name() : "none";
  }

  Engine engine;
  FrameInput input;
  EventSystem& events;
  GameObject* canvas = nullptr;
  std::vector<std::string> log;
};

}  // namespace kick::test
