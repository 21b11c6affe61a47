#pragma once
#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/Button.h"
#include "engine/CompositeActions.h"
#include "engine/ImageView.h"
#include "engine/MotionActions.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

namespace mirelux::bench {

// Pictures for the benchmarks, made once into the build tree: a full-screen background
// and a sheet of 8 frames of 160 × 160 with its plist.
inline std::filesystem::path benchResources() {
  auto dir = std::filesystem::path(MIRELUX_BUILD_DIR) / "bench-res";
  if (std::filesystem::exists(dir / "pets.plist")) return dir;
  std::filesystem::create_directories(dir);
  SDL_Surface* bg = SDL_CreateRGBSurfaceWithFormat(0, 750, 1334, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < 1334; ++y)
    for (int x = 0; x < 750; ++x)
      static_cast<Uint32*>(bg->pixels)[y * bg->pitch / 4 + x] =
          SDL_MapRGBA(bg->format, 94 + x % 40, 200, 229 - y % 30, 255);
  IMG_SavePNG(bg, (dir / "bench_bg.png").string().c_str());
  SDL_FreeSurface(bg);
  const int N = 8, S = 160;
  SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, N * S, S, 32, SDL_PIXELFORMAT_RGBA32);
  std::string frames;
  for (int f = 0; f < N; ++f) {
    for (int y = 0; y < S; ++y)
      for (int x = 0; x < S; ++x) {
        int dx = x - S / 2, dy = y - S / 2;
        bool in = dx * dx + dy * dy < (60 + f * 2) * (60 + f * 2);  // a soft round pet with see-through corners
        static_cast<Uint32*>(sheet->pixels)[y * sheet->pitch / 4 + f * S + x] =
            SDL_MapRGBA(sheet->format, 255, 138, 91 + f * 10, in ? 255 : 0);
      }
    frames += "<key>pet" + std::to_string(f + 1) + ".png</key><dict><key>frame</key><string>{{" +
              std::to_string(f * S) +
              ",0},{160,160}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
              "<key>sourceColorRect</key><string>{{0,0},{160,160}}</string><key>sourceSize</key><string>{160,160}</"
              "string></dict>";
  }
  IMG_SavePNG(sheet, (dir / "pets.png").string().c_str());
  SDL_FreeSurface(sheet);
  std::ofstream(dir / "pets.plist") << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
                                    << frames
                                    << "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
                                       "<key>textureFileName</key><string>pets.png</string><key>size</key><string>{"
                                    << N * S << "," << S << "}</string></dict></dict></plist>";
  return dir;
}

inline void useBenchResources(Resources& resources) {
  resources.searchPaths().setRoot(benchResources());
  resources.searchPaths().add("");
}

// A screen like the main island in a 450 × 800 window: a background, a sea that changes
// picture five times a second, an airship that drifts 80 points in 4 s and back, and a
// music note (with the music on) that turns once every 3 s.
inline ScenePtr slowlyMovingIsland(Resources& res, bool musicNote) {
  auto scene = Scene::create();
  auto bg = ImageView::create(res);
  bg->loadTexture("bench_bg.png");
  bg->setPosition(375, 667);
  scene->addChild(bg);
  auto sea = Sprite::create(res);
  sea->setSpriteFrame("pet1.png");
  sea->setScale(4);
  sea->setPosition(375, 200);
  sea->runAction(RepeatForever::create(Animate::create(Animation::fromPattern(res, "pet%d.png", 1, 8, 0.2))));
  scene->addChild(sea);
  auto airship = Button::create(res, "pets.png");
  airship->setScale(0.15);
  airship->setPosition(600, 1100);
  airship->runAction(
      RepeatForever::create(Sequence::create({MoveBy::create(4, {0, -80}), MoveBy::create(4, {0, 80})})));
  scene->addChild(airship);
  auto note = Sprite::create(res);
  note->setSpriteFrame("pet2.png");
  note->setScale(0.3);
  note->setPosition(80, 1250);
  note->runAction(RepeatForever::create(RotateBy::create(3, 360)));
  if (musicNote) scene->addChild(note);
  return scene;
}

}  // namespace mirelux::bench
