// The game's own sound table and the manager's template, across scene loads.

#include "content/sound/audio_content.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "audio/audio_fixture.h"
#include "platform/core/log.h"

namespace game {

namespace {

using namespace audio_test;
using kick::AudioClip;
using kick::AudioSource;
using kick::GameObject;
using kick::Ref;

// The manager and its own source survive a scene load, but the music object does not. Code that
// uses m->music after a load must expect it to be empty, while effects go on working.
TEST_F(AudioManagerTest, ManagerOutlivesSceneLoadsAndItsMusicDoesNot) {
  register_audio_content(engine);
  engine.register_scene(0, [](kick::Engine& e) { e.create_object("menu"); });
  engine.register_scene(1, [](kick::Engine& e) { e.create_object("pitch"); });
  engine.load_scene(0);
  GameObject* root = engine.templates().instantiate("Menu/AudioManager");
  ASSERT_NE(root, nullptr);
  Ref<AudioManager> m(root->get_component<AudioManager>());
  EXPECT_EQ(AudioManager::Instance, m);
  m->playMusic("MusicPlay");
  Ref<GameObject> menu_music = m->music;
  engine.step_frame();

  engine.load_scene(1);
  engine.step_frame();
  ASSERT_TRUE(m);
  EXPECT_EQ(AudioManager::Instance, m);
  // Both Refs empty themselves when the object goes: the copy saved by the test and the one inside
  // the manager.
  EXPECT_FALSE(menu_music);
  EXPECT_FALSE(m->music);
  kick::LogCapture log;
  m->playSFX("Whistle");
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(m->source->is_playing());
  EXPECT_EQ(sound.source_count(), 1u);  // the music's source went with its scene

  engine.destroy(*root);
  engine.step_frame();
  EXPECT_FALSE(AudioManager::Instance);
}

// A sound has to be present twice under one name, as the resource "Audio/" plus the name and as an
// entry in the manager's table.
TEST_F(AudioManagerTest, TemplateHasEverySoundTheGamePlays) {
  register_audio_content(engine);
  GameObject* root = engine.templates().instantiate("Menu/AudioManager");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name(), "AudioManager");
  EXPECT_EQ(root->tag(), "AudioManager");
  auto* m = root->get_component<AudioManager>();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->source.get(), root->get_component<AudioSource>());
  // One capture spans the whole loop, so a single name that playSFX cannot find fails the check at
  // the end.
  kick::LogCapture log;
  for (std::string name : {"Music", "MusicPlay", "Whistle", "Goal", "Pass", "Kick", "Slide", "Fail",
                           "DefaultButtonSfx", "Play", "PlayButtonSfx", "Error", "Notification"}) {
    SCOPED_TRACE(name);
    auto by_path = engine.resources().load<AudioClip>("Audio/" + name);
    ASSERT_TRUE(by_path);
    auto it = std::find_if(m->AudioList.begin(), m->AudioList.end(),
                           [&](const AudioItem& i) { return i.name == name; });
    ASSERT_NE(it, m->AudioList.end());
    // Compares shared pointers: the entry must hold exactly one clip, and it must be the very
    // object the path loads, not another with the same content.
    EXPECT_EQ(it->clip, (std::vector<std::shared_ptr<AudioClip>>{by_path}));
    // Music names go through playSFX too, since it looks names up in the same table.
    m->playSFX(name);
    EXPECT_GT(by_path->length, 0.0f) << "once played (the loops are made then)";
  }
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace

}  // namespace game
