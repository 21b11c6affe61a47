#pragma once
// Our 2D engine in one include, for screens and dialogs.
//
// Screens
//   class MainIsland : public Scene, public RegisteredScreen { … };   // a screen
//   SceneClasses::shared().add<MainIsland>("MainIsland");             // register the class
//   Director::current().replaceScene(next, Transition::fade(1.0));    // switch (applied
//       at the end of the frame); Transition::tiledFadeBottomLeft(1.5) for the loading screen
//   onEnter()/onExit() (every node), onEnterTransitionDidFinish()/onExitTransitionDidStart()
//   (scenes): a screen learns when it comes on and leaves the stage.
//
// Layouts (docs/layouts.md)
//   auto root = LayoutLoader::load("MainIsland.csb");  // through the search paths
//   fitToScreen(*root); addChild(root);                   // each axis by its own factor
//   auto& b = root->require<Button>("btn_map");           // PlatformError names file and node
//   Node* n = root->find("Panel");  root->findAs<Sprite>("sp_water");
//
// Nodes: Node, Sprite (setTexture, setSpriteFrame), ImageView (loadTexture), Text
//   (setString), Button (loadTextures, setEnabled, addClickEventListener,
//   addTouchEventListener), Panel (touch-enabled panels block touches beneath),
//   ListView (pushBackCustomItem, removeAllItems, setEnabled; drag to scroll) with
//   ListItem rows, LoadingBar (setPercent), Layer (full screen, for dialogs).
//   Position, anchor, content size, scale per axis, clockwise rotation, opacity 0–255,
//   visibility, z-order; origin at the lower left.
//
// Actions: node->runAction(RepeatForever::create(Sequence::create({MoveBy::create(4, {0, -h}),
//   MoveBy::create(4, {0, h})})));  also MoveTo, RotateBy/To, ScaleTo, FadeIn/Out/To,
//   DelayTime, CallFunc, Show, Hide, RemoveSelf, Spawn, Repeat; stopAllActions, stopAction.
//   Frame animation: Resources::shared().addSpriteSheet("water.plist");
//   sprite->runAction(RepeatForever::create(Animate::create(
//       Animation::fromPattern("water%d.png", 1, 7, 0.2))));
//
// Input: node->addTouchWatcher({began, moved, ended, cancelled}) watches every touch
//   without consuming it (the swipes); node->setBackKeyHandler(fn) for the back key.
//
// Services: Director::current().scheduler() (timers; a mirelux::Scheduler),
//   .audio() (music and effects, with a record for tests), .isAndroid(),
//   .visibleSize(); Resources::shared() (search paths, pictures, sheets).
// Failures escaping a callback go to setErrorHandler's handler; the game goes on.

#include "platform/Action.h"
#include "platform/Animate.h"
#include "platform/Animation.h"
#include "platform/Application.h"
#include "platform/Audio.h"
#include "platform/Button.h"
#include "platform/CompositeActions.h"
#include "platform/Director.h"
#include "platform/ErrorHandler.h"
#include "platform/ImageView.h"
#include "platform/InstantActions.h"
#include "platform/IntervalAction.h"
#include "platform/Layer.h"
#include "platform/LayoutLoader.h"
#include "platform/ListItem.h"
#include "platform/ListView.h"
#include "platform/LoadingBar.h"
#include "platform/MotionActions.h"
#include "platform/Node.h"
#include "platform/Panel.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/SceneClasses.h"
#include "platform/Sprite.h"
#include "platform/Text.h"
#include "platform/Transition.h"
#include "platform/Widget.h"
