#pragma once
// One promoted game: the store package id, its icon address and, once downloaded, the icon.

#include <memory>
#include <string>

namespace kick {
struct Texture;
}

namespace game {

struct PromotedGameDetails {
  std::string PackageName;               // the game's package id in the store
  std::string Link;                      // address of its icon picture
  std::shared_ptr<kick::Texture> Image;  // the downloaded icon; set only by the download
};

}  // namespace game
