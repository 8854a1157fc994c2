/*
 * Pins down the rules that components rely on: the order of callbacks, when destroyed objects go,
 * what a scene load keeps, and how tags, templates, resources and drawing commands behave. Small
 * behaviours defined here count frames, throw or write labelled lines to a trace, and the tests
 * step the engine by hand and compare. Creation steps run at once outside a batch and at its end
 * inside one, while destruction and a load asked for during a frame wait for that frame's end.
 * Much of what is checked is therefore when something happens as well as whether it does.
 */
#include "platform/core/engine.h"

#include <gtest/gtest.h>

#include "platform/animation/animation.h"
#include "platform/core/log.h"
#include "platform/core/required.h"
#include "platform/render/render_data.h"

namespace kick {
namespace {

// Records which callbacks ran, in order.
struct Probe : Behaviour {
  // Callbacks that run before this is set are dropped, which is why awake and enable are missing
  // from the traces of probes added outside a batch.
  std::vector<std::string>* trace = nullptr;
  std::string label = "probe";
  int frames = 0;
  void note(const std::string& what) {
    if (trace) trace->push_back(label + ":" + what);
  }
  void awake() override { note("awake"); }
  void on_enable() override { note("enable"); }
  void on_disable() override { note("disable"); }
  void start() override { note("start"); }
  void frame_step() override {
    ++frames;
    note("frame");
  }
  void after_frame_step() override { note("after"); }
  void on_destroy() override { note("destroy"); }
};

struct Thrower : Behaviour {
  int frames = 0;
  void frame_step() override {
    // Counted before the throw, so the number shows how often the step was entered.
    ++frames;
    throw std::runtime_error("boom");
  }
};

struct Counter : Behaviour {
  int frames = 0;
  void frame_step() override { ++frames; }
};

TEST(Engine, CallbacksRunInFrameOrderAndStartOnce) {
  std::vector<std::string> trace;  // outlives the engine, whose teardown still reports
  Engine engine;
  auto& o = engine.create_object("a");
  auto& p = o.add_component<Probe>();
  p.trace = &trace;  // set after the creation step ran outside a batch
  engine.run_frames(2);
  EXPECT_EQ(trace, (std::vector<std::string>{"probe:start", "probe:frame", "probe:after",
                                             "probe:frame", "probe:after"}));
}

TEST(Engine, CreationStepSeesFieldsSetByTheBuilder) {
  std::vector<std::string> trace;  // outlives the engine, whose teardown still reports
  Engine engine;
  {
    // The inner scope ends the batch. Awake and enable run there, but start is not in the trace
    // because no frame has been stepped.
    auto batch = engine.batch();
    auto& p = engine.create_object("a").add_component<Probe>();
    p.trace = &trace;
    p.label = "built";
    EXPECT_TRUE(trace.empty());  // nothing runs while the tree is being built
  }
  EXPECT_EQ(trace, (std::vector<std::string>{"built:awake", "built:enable"}));
}

TEST(Engine, DestroyIsDeferredAndHandlesReadEmptyAfterwards) {
  std::vector<std::string> trace;  // outlives the engine, whose teardown still reports
  Engine engine;
  auto& parent = engine.create_object("parent");
  auto& child = engine.create_object("child", &parent);
  auto& probe = child.add_component<Probe>();
  probe.trace = &trace;
  // After the second frame the plain references above dangle; these handles are what may still be
  // asked.
  Ref<GameObject> parent_ref(parent), child_ref(child);
  Ref<Probe> probe_ref(probe);
  engine.step_frame();

  engine.destroy(parent);
  EXPECT_TRUE(child_ref);  // still there until the frame ends
  // Marking the parent marks its children at once, although the memory stays until the frame ends.
  EXPECT_TRUE(child.destroyed());
  engine.step_frame();  // the marked tree gets no more callbacks and is freed at the end
  EXPECT_FALSE(parent_ref);
  EXPECT_FALSE(child_ref);
  EXPECT_FALSE(probe_ref);
  EXPECT_EQ(engine.object_count(), 0u);
  EXPECT_EQ(trace.back(), "probe:destroy");
  // The one frame is from before the destroy; the frame that frees the tree no longer calls it.
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "probe:frame"), 1);
}

TEST(Engine, DestroyedComponentLeavesItsObject) {
  Engine engine;
  auto& o = engine.create_object("o");
  auto& c = o.add_component<Counter>();
  Ref<Counter> ref(c);
  engine.step_frame();
  engine.destroy(c);
  engine.step_frame();
  EXPECT_FALSE(ref);
  // Only the component was destroyed, so the object itself is still valid to ask.
  EXPECT_EQ(o.get_component<Counter>(), nullptr);
  engine.step_frame();  // and nothing calls it any more
}

TEST(Engine, ExceptionIsLoggedWithTheObjectNameAndTheFrameGoesOn) {
  LogCapture log;
  Engine engine;
  auto& bad = engine.create_object("Referee").add_component<Thrower>();
  // Created after the thrower, so its three frames show that an exception does not stop the
  // behaviours still to come.
  auto& good = engine.create_object("Ball").add_component<Counter>();
  engine.run_frames(3);
  EXPECT_EQ(bad.frames, 3);
  EXPECT_EQ(good.frames, 3);
  EXPECT_EQ(log.count("\"Referee\""), 3);
  EXPECT_TRUE(log.contains("boom"));
}

TEST(Engine, InactiveObjectsGetNoFrameStepsAndToggleEnable) {
  std::vector<std::string> trace;  // outlives the engine, whose teardown still reports
  Engine engine;
  auto& root = engine.create_object("hud");
  auto& child = engine.create_object("stick", &root);
  auto& p = child.add_component<Probe>();
  p.trace = &trace;
  // The child's own flag is unchanged, yet it gets its disable callback because an ancestor went
  // inactive.
  root.set_active(false);
  engine.run_frames(2);
  EXPECT_EQ(p.frames, 0);
  root.set_active(true);
  engine.step_frame();
  EXPECT_EQ(p.frames, 1);
  // Start was held back while the object was inactive: it comes after enable, just before the
  // first frame step.
  EXPECT_EQ(trace, (std::vector<std::string>{"probe:disable", "probe:enable", "probe:start",
                                             "probe:frame", "probe:after"}));
}

TEST(Engine, ComponentsAddedDuringAFrameStartNextFrame) {
  struct Spawner : Behaviour {
    Counter* spawned = nullptr;
    void frame_step() override {
      if (!spawned) spawned = &engine().create_object("late").add_component<Counter>();
    }
  };
  Engine engine;
  auto& s = engine.create_object("s").add_component<Spawner>();
  engine.step_frame();
  ASSERT_NE(s.spawned, nullptr);
  // The new object exists within the frame that made it, but its steps begin with the next one, so
  // a spawner does not run its own creations in the same pass.
  EXPECT_EQ(s.spawned->frames, 0);
  engine.step_frame();
  EXPECT_EQ(s.spawned->frames, 1);
}

TEST(Engine, FindsByTagNameAndType) {
  Engine engine;
  auto& a = engine.create_object("a");
  a.set_tag("PlayerTeam1");
  auto& b = engine.create_object("b");
  b.set_tag("PlayerTeam1");
  b.add_component<Counter>();
  engine.create_object("c").set_active(false);
  EXPECT_EQ(engine.find_all_with_tag("PlayerTeam1").size(), 2u);
  // With several matches the one created first is returned.
  EXPECT_EQ(engine.find_with_tag("PlayerTeam1"), &a);
  EXPECT_EQ(engine.find("c"), nullptr);
  EXPECT_EQ(engine.find_object_of_type<Counter>(), b.get_component<Counter>());
}

using Objects = std::vector<GameObject*>;

TEST(EngineTags, QueriesFollowCreationOrderWhateverTheOrderOfTagging) {
  Engine engine;
  auto& a = engine.create_object("a");
  auto& b = engine.create_object("b");
  auto& c = engine.create_object("c");
  auto& d = engine.create_object("d");
  // Tagged in the order d, b, a, so an index that simply appended would answer d, b, a instead of
  // a, b, d.
  d.set_tag("Team");
  b.set_tag("Team");
  a.set_tag("Team");
  EXPECT_EQ(engine.find_all_with_tag("Team"), (Objects{&a, &b, &d}));
  EXPECT_EQ(engine.find_with_tag("Team"), &a);

  b.set_tag("Bench");
  b.set_tag("Team");  // back in its place, not at the end
  EXPECT_EQ(engine.find_all_with_tag("Team"), (Objects{&a, &b, &d}));
  a.set_tag("Bench");
  EXPECT_EQ(engine.find_all_with_tag("Team"), (Objects{&b, &d}));
  EXPECT_EQ(engine.find_all_with_tag("Bench"), (Objects{&a}));
  // An object that was never given a tag answers to this one.
  EXPECT_EQ(engine.find_all_with_tag("Untagged"), (Objects{&c}));
  EXPECT_EQ(engine.find_with_tag("Nobody"), nullptr);

  b.set_active(false);
  // The inactive b is passed over and d is next; asking for inactive objects too brings b back to
  // the front.
  EXPECT_EQ(engine.find_with_tag("Team"), &d);
  EXPECT_EQ(engine.find_with_tag("Team", true), &b);
  EXPECT_EQ(engine.find_all_with_tag("Team", true), (Objects{&b, &d}));
}

TEST(EngineTags, DestroyedObjectsAndTheLastScenesAreNotFound) {
  Engine engine;
  engine.register_scene(0, [](Engine& e) {
    e.create_object("first").set_tag("Team");
    auto& second = e.create_object("second");
    second.set_tag("Team");
    e.create_object("second's child", &second).set_tag("Team");
  });
  engine.register_scene(1, [](Engine& e) { e.create_object("match").set_tag("Team"); });
  engine.load_scene_now(0);
  auto& survivor = engine.create_object("survivor");
  engine.keep_across_loads(survivor);
  survivor.set_tag("Team");

  // The child goes with its parent; both leave the queries as soon as they are marked.
  engine.destroy(engine.find("second"));
  // What remains is first and survivor, though no frame has been stepped since the destroy.
  EXPECT_EQ(engine.find_all_with_tag("Team").size(), 2u);
  engine.step_frame();
  ASSERT_EQ(engine.find_all_with_tag("Team").size(), 2u);
  EXPECT_EQ(engine.find_all_with_tag("Team")[0]->name(), "first");

  engine.load_scene_now(1);
  auto& late = engine.create_object("late");
  late.set_tag("Team");
  Objects team = engine.find_all_with_tag("Team", true);
  ASSERT_EQ(team.size(), 3u);
  // A kept object holds its place in creation order, ahead of what the new scene builds.
  EXPECT_EQ(team[0], &survivor);
  EXPECT_EQ(team[1]->name(), "match");
  EXPECT_EQ(team[2], &late);
}

// Random creations, tag changes, activity changes, destroys, frames and scene loads; after
// each, every query answers as a walk over all the objects in creation order would.
TEST(EngineTags, QueriesAgreeWithAWalkOverEveryObject) {
  const std::vector<std::string> tags = {"Untagged", "PlayerTeam1", "OponentTeam"};
  // The fixed seed repeats the same sequence on each run, so a failing round can be reproduced.
  Random random(8);
  // The upper end of range is excluded, which keeps the index inside the list.
  auto any_tag = [&] { return tags[random.range(0, static_cast<int>(tags.size()))]; };
  Engine engine;
  // Handles rather than pointers: objects freed by a frame or a load read as empty here and drop
  // out of the expected answer.
  std::vector<Ref<GameObject>> made;  // in creation order
  // Gives null when the random pick is already gone, so callers must check; that round then
  // changes nothing.
  auto some_live = [&]() -> GameObject* {
    if (made.empty()) return nullptr;
    GameObject* o = made[random.range(0, static_cast<int>(made.size()))].get();
    return o && !o->destroyed() ? o : nullptr;
  };
  auto create = [&](Engine& e) {
    GameObject* parent = random.value() < 0.3f ? some_live() : nullptr;
    GameObject& o = e.create_object("o", parent);
    o.set_tag(any_tag());
    // Appending here, for scene objects as well, is what keeps the list in creation order, and the
    // expected answers rest on that.
    made.emplace_back(o);
  };
  engine.register_scene(0, [&](Engine& e) {
    for (int i = 0; i < 4; ++i) create(e);
  });

  for (int round = 0; round < 400; ++round) {
    int op = random.range(0, 10);
    GameObject* o = some_live();
    // Of ten equally likely values, three create, three change a tag, and one each toggles
    // activity, destroys, steps a frame and loads the scene.
    if (op < 3) {
      create(engine);
    } else if (op < 6) {
      if (o) o->set_tag(any_tag());
    } else if (op < 7) {
      // Toggling a parent changes whether its whole subtree counts as active, without touching the
      // children's own flags or tags.
      if (o) o->set_active(!o->active_self());
    } else if (op < 8) {
      if (o) engine.destroy(o);
    } else if (op < 9) {
      engine.step_frame();
    } else {
      // About half of the loads that found a live object keep it, so old and new objects mix in
      // later queries.
      if (o && random.value() < 0.5f) engine.keep_across_loads(*o);
      engine.load_scene_now(0);
    }
    for (const std::string& tag : tags)
      for (bool include_inactive : {false, true}) {
        Objects expected;
        for (const Ref<GameObject>& r : made)
          if (r && !r->destroyed() && r->tag() == tag &&
              (include_inactive || r->active_in_hierarchy()))
            expected.push_back(r.get());
        // The vectors are compared element by element, so a wrong order fails as well as a wrong
        // set.
        ASSERT_EQ(engine.find_all_with_tag(tag, include_inactive), expected)
            << "round " << round << ", tag " << tag;
        ASSERT_EQ(engine.find_with_tag(tag, include_inactive),
                  expected.empty() ? nullptr : expected.front());
      }
  }
}

TEST(Engine, SceneLoadKeepsOnlyObjectsMarkedToSurvive) {
  Engine engine;
  int builds = 0;
  engine.register_scene(0, [&](Engine& e) {
    ++builds;
    e.create_object("scene-object");
  });
  engine.register_scene(1, [&](Engine& e) { e.create_object("match-object"); });
  engine.load_scene_now(0);
  auto& manager = engine.create_object("AudioManager");
  auto& managed_child = engine.create_object("Music", &manager);
  engine.keep_across_loads(managed_child);  // keeps the whole tree from its root
  Ref<GameObject> scene_obj(engine.find("scene-object"));
  // Moves the scene clock off zero, so the zeros checked after the load show a reset.
  engine.run_frames(30);

  struct Loader : Behaviour {
    void frame_step() override { engine().load_scene(1); }
  };
  auto& loader = engine.create_object("loader").add_component<Loader>();
  (void)loader;
  engine.step_frame();  // the load happens at the end of this frame
  // The object from scene 0 was not marked to survive, and neither was the loader that asked for
  // the change.
  EXPECT_FALSE(scene_obj);
  EXPECT_NE(engine.find("AudioManager"), nullptr);
  EXPECT_NE(engine.find("Music"), nullptr);
  EXPECT_NE(engine.find("match-object"), nullptr);
  EXPECT_EQ(engine.find("loader"), nullptr);
  EXPECT_EQ(engine.scene_index(), 1);
  EXPECT_EQ(engine.time().scene_frame(), 0);
  EXPECT_DOUBLE_EQ(engine.time().scene_time(), 0.0);
}

TEST(Engine, UnknownSceneIsLoggedAndIgnored) {
  LogCapture log;
  Engine engine;
  engine.load_scene(7);
  EXPECT_TRUE(log.contains("no scene with index 7"));
  // No scene was loaded before, and the failed request leaves the index at its starting value.
  EXPECT_EQ(engine.scene_index(), -1);
}

TEST(Templates, InstantiateBuildsTreeAndUnknownPathGivesNull) {
  std::vector<std::string> trace;  // outlives the engine, whose teardown still reports
  Engine engine;
  engine.templates().add("Menu/Test", [&](Engine& e) -> GameObject& {
    auto& root = e.create_object("Test");
    auto& p = e.create_object("inner", &root).add_component<Probe>();
    // Set after add_component, yet awake is traced below: instantiate holds the creation steps
    // back until the builder has returned.
    p.trace = &trace;
    return root;
  });
  GameObject* root = engine.templates().instantiate("Menu/Test");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->child(0)->name(), "inner");
  EXPECT_EQ(trace.front(), "probe:awake");
  LogCapture log;
  EXPECT_EQ(engine.templates().instantiate("Menu/Nothing"), nullptr);
  EXPECT_TRUE(log.contains("Menu/Nothing"));
}

TEST(Resources, LoadsByPathAndPrefixAndMissesCleanly) {
  struct Thing : Resource {
    int n = 0;
  };
  Resources res;
  int made = 0;
  // One provider serves all paths that begin with this text; the counter shows how often it really
  // had to build something.
  res.provide_prefix("Textures/player_", [&](std::string_view) {
    ++made;
    return std::make_shared<Thing>();
  });
  auto a = res.load<Thing>("Textures/player_Red_texture");
  auto b = res.load<Thing>("Textures/player_Red_texture");
  EXPECT_TRUE(a);
  EXPECT_EQ(a, b);
  // The second load came from the cache, which is also why a and b are the same object.
  EXPECT_EQ(made, 1);
  // The provider never sets the path, so it is filled in by Resources.
  EXPECT_EQ(a->path, "Textures/player_Red_texture");
  EXPECT_FALSE(res.load<Thing>("Textures/Shield_Red"));
  EXPECT_FALSE(res.load<Texture>("Textures/player_Blue_texture"));  // exists, wrong type
  // Both holders must let go first, because unloading drops just what nobody else uses.
  a.reset();
  b.reset();
  res.unload_unused();
  EXPECT_EQ(res.cached_count(), 0u);
}

}  // namespace
}  // namespace kick

namespace kick {
namespace {

TEST(Engine, GuiCommandsGoWithTheLastObjectThatDrewThem) {
  struct Label : Behaviour {
    void gui_pass(Gui& gui) override { gui.label({0, 0, 10, 10}, "name", {}); }
  };
  Engine engine;
  auto& o = engine.create_object("player");
  o.add_component<Label>();
  engine.step_frame();
  // One label gives one command although gui_pass runs for layout and for repaint, so the passes
  // do not add up.
  EXPECT_EQ(engine.gui().commands().size(), 1u);
  engine.destroy(o);
  engine.run_frames(2);
  EXPECT_TRUE(engine.gui().commands().empty());
}

TEST(Engine, AHiddenGuiStillRunsItsPassesButDrawsNothing) {
  struct Bar : Behaviour {
    void gui_pass(Gui& gui) override {
      // Despite its name this counts both passes, two for each frame, so three frames add 6.
      ++repaints;
      gui.draw_texture({0, 0, 10, 2}, nullptr);
      gui.label({0, 4, 10, 10}, "name", {});
    }
    int repaints = 0;
  };
  Engine engine;
  auto& bar = engine.create_object("player").add_component<Bar>();
  engine.step_frame();
  ASSERT_EQ(engine.gui().commands().size(), 2u);

  engine.gui().set_hidden(true);
  EXPECT_TRUE(engine.gui().commands().empty()) << "the last frame's bars went at once";
  const int before = bar.repaints;
  engine.run_frames(3);
  EXPECT_EQ(bar.repaints, before + 6) << "layout and repaint each frame, as when shown";
  EXPECT_TRUE(engine.gui().commands().empty());

  engine.gui().set_hidden(false);
  // Showing the gui again does not bring old commands back; a frame has to draw them.
  engine.step_frame();
  EXPECT_EQ(engine.gui().commands().size(), 2u);
}

TEST(Engine, AChildGivenToAParentOnItsWayOutGoesWithIt) {
  Engine engine;
  GameObject& parent = engine.create_object("parent");
  engine.destroy(parent);
  // The parent is marked but not freed until the frame ends, so it can still be handed over here.
  // Both ways of joining it, by creation and by set_parent, must pass the mark on, or the child
  // would be left with a freed parent.
  Ref<GameObject> born(engine.create_object("born", &parent));
  Ref<GameObject> moved(engine.create_object("moved"));
  moved->set_parent(&parent);
  engine.step_frame();
  EXPECT_FALSE(born);
  EXPECT_FALSE(moved);
}

// A required component that the content forgot is named once, at build, and stood in for.
TEST(RequiredComponent, AMissingOneIsSaidOnceAndStoodInFor) {
  Engine engine;
  GameObject& o = engine.create_object("keeper");
  LogCapture log;
  kick::Animation& first = require_component<kick::Animation>(o, "Animation");
  kick::Animation& again = require_component<kick::Animation>(o, "Animation");
  // The second call finds the component the first one added, so callers share one instance and the
  // log gets no second line.
  EXPECT_EQ(&first, &again);
  EXPECT_EQ(o.get_component<kick::Animation>(), &first);
  EXPECT_EQ(log.count("\"keeper\" has no Animation component"), 1);
}

}  // namespace
}  // namespace kick
