#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/ErrorHandler.h"
#include "engine/ImageView.h"
#include "engine/Resources.h"

namespace mirelux::test {

// A fresh engine for one test: a 750 × 1334 director whose resources come from
// tests/fixtures/engine, and the error handler collecting what escapes callbacks.
class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override { makeDirector(Director::DESIGN_SIZE); }
  void TearDown() override { director.reset(); }
  // A new director (in place of the one before) of that frame, its resources from the
  // fixtures, its errors collected in `errors`.
  void makeDirector(Size framePixels) {
    director = std::make_unique<Director>(framePixels);
    res().searchPaths().setRoot(MIRELUX_TEST_FIXTURES);
    res().searchPaths().add("engine/");
    director->errors().setHandler(
        [this](const std::string& m, const std::string& where) { errors.push_back(m + " @ " + where); });
  }
  // The director's pictures and search paths, for the nodes a test makes.
  Resources& res() { return director->resources(); }
  // A scene on the stage with the fixture's sand background ("bg.png") behind everything.
  ScenePtr runSceneOnSand() {
    auto scene = Scene::create();
    auto bg = ImageView::create(res());
    bg->loadTexture("bg.png");
    bg->setPosition(375, 667);
    scene->addChild(bg, -10);
    director->runWithScene(scene);
    director->frame(0);
    return scene;
  }
  // Runs frames of 1/60 s covering `seconds`.
  void run(double seconds) {
    int n = int(seconds * 60 + 0.5);
    for (int i = 0; i < n; ++i) director->frame(1.0 / 60);
  }
  // A touch down and up at p, each in a frame of its own.
  void tap(Vec2 p) {
    director->postTouch(Director::TouchPhase::Began, p);
    director->frame(0);
    director->postTouch(Director::TouchPhase::Ended, p);
    director->frame(0);
  }

  std::unique_ptr<Director> director;
  std::vector<std::string> errors;
};

}  // namespace mirelux::test
