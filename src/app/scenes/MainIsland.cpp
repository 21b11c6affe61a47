#include "app/scenes/MainIsland.h"

#include "app/kit/GoldText.h"
#include "app/kit/PresentsSeen.h"
#include "app/kit/ScreenContext.h"
#include "app/layer/LeadLayer.h"
#include "base/Clock.h"
#include "base/Console.h"
#include "core/DataManager.h"
#include "core/GameState.h"
#include "core/HostBridge.h"
#include "core/NoticePlan.h"
#include "core/Preferences.h"
#include "core/ScreenGeometry.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/Button.h"
#include "engine/CompositeActions.h"
#include "engine/Director.h"
#include "engine/ImageView.h"
#include "engine/InstantActions.h"
#include "engine/IntervalAction.h"
#include "engine/MotionActions.h"
#include "engine/Panel.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "engine/Text.h"

namespace mirelux {

namespace {
constexpr const char* MUSIC_ON = "musicOn.png";
constexpr const char* MUSIC_OFF = "musicOff.png";
constexpr const char* SOUND_ON = "soundOn.png";
constexpr const char* SOUND_OFF = "soundOff.png";
constexpr const char* NOTICES_ON = "noticesOn.png";
constexpr const char* NOTICES_OFF = "noticesOff.png";
constexpr const char* ANDROID_COMMUNITY = "community1_normal.png";
constexpr const char* ANDROID_BACKGROUND = "background1.png";
constexpr const char* SEA_SHEET = "water.plist";
constexpr const char* SEA_FRAMES = "water%d.png";
constexpr int SEA_FRAME_COUNT = 7;
}  // namespace

MainIsland::MainIsland(ScreenContext& context)
    : Scene(context.visibleSize()), ctx_(context), MusicData(context.musicData()) {
  setName(CLASS_NAME);
  android_ = ctx_.isAndroid();
  initUI();
  airshipRunAction();
}

void MainIsland::initUI() {
  if (android_) setBackKeyHandler([this] { onBackKey(); });

  root_ = ctx_.loadLayout(LAYOUT);
  addChild(root_);

  initLeadLayer();

  btnMap_ = &root_->require<Button>("btn_map");
  panel_ = &root_->require<Panel>("Panel");
  bg_ = &root_->require<ImageView>("bg");
  btnCommunity_ = &root_->require<Button>("btn_Community");
  btnZone_ = &root_->require<Button>("btn_Zone");
  btnShop_ = &root_->require<Button>("btn_Shop");
  btnVisitor_ = &root_->require<Button>("btn_Visitor");
  btnWarehouse_ = &root_->require<Button>("btn_Warehouse");
  btnMail_ = &root_->require<Button>("btn_Mail");
  spWater_ = &root_->require<Sprite>("sp_water");
  btnCatfoot_ = &panel_->require<Button>("btn_catfoot");
  btnMusicSwitch_ = &panel_->require<Button>("btn_musicSwitch");
  btnSoundSwitch_ = &panel_->require<Button>("btn_soundSwitch");
  btnNoticesSwitch_ = &panel_->require<Button>("btn_noticesSwitch");
  // Without a preference store there is nowhere to keep the choice.
  btnNoticesSwitch_->setVisible(ctx_.d != nullptr);
  spBg_ = &panel_->require<Sprite>("sp_bg");
  spNote_ = &panel_->require<Sprite>("Sp_note");
  goldText_ = &root_->require<Text>("goldnum_text");
  spNewPresent_ = &root_->require<Sprite>("sp_newpresent");

  installSwipe();
  if (android_) applyAndroidVariant();
  initSettingsCorner();
  if (!android_) startSea();
  showSwitches();
  registClickEvent();
  followStore();
}

// The guide shows once per installation: it is marked as shown as it appears, before it
// is seen, so leaving (or closing the game) in the middle does not bring it back.
void MainIsland::initLeadLayer() {
  if (ctx_.store.isFirstLogin() == 1) return;
  isLead_ = true;
  lead_ = std::make_shared<LeadLayer>(ctx_, [this] {
    // The music waits for the end of the guide, and then follows the switch as it is now.
    ctx_.playMusicIfOn();
  });
  addChild(lead_, 10);
}

void MainIsland::onEnter() {
  // The store may have changed since it was made (a login's state while the loading bar
  // filled): the gold and the mark show it from the first frame.
  showGoldAndPresents();
  if (entered_) return;
  entered_ = true;
  if (isLead_)
    ctx_.store.saveFirstLogin();
  else
    ctx_.playMusicIfOn();
}

// A watcher over the whole screen that consumes nothing: a finger moved more than 15
// points to the left leads to the own island, wherever it began (also on a button).
void MainIsland::installSwipe() {
  TouchWatcher w;
  w.began = [this](const Touch& t) { touchStartX_ = t.location.x; };
  w.ended = [this](const Touch& t) {
    if (touchStartX_ - t.location.x > SWIPE_POINTS) toOwnIsland();
  };
  addTouchWatcher(std::move(w));
}

void MainIsland::applyAndroidVariant() {
  btnCommunity_->loadTextures(ANDROID_COMMUNITY, ANDROID_COMMUNITY);
  bg_->loadTexture(ANDROID_BACKGROUND);
  btnVisitor_->setVisible(false);
  btnMail_->setVisible(false);
}

// An open corner shows its nodes as laid out; a closed one keeps the backdrop and both
// switches 50 points to the right, invisible, and the switches disabled. The paw keeps
// its laid-out angle either way.
void MainIsland::initSettingsCorner() {
  if (ctx_.store.isFlag() == 1) return;
  for (Node* n : {static_cast<Node*>(spBg_), static_cast<Node*>(btnSoundSwitch_), static_cast<Node*>(btnMusicSwitch_),
                  static_cast<Node*>(btnNoticesSwitch_)}) {
    n->setPositionX(n->position().x + CORNER_SHIFT);
    n->setOpacity(0);
  }
  btnMusicSwitch_->setEnabled(false);
  btnSoundSwitch_->setEnabled(false);
  btnNoticesSwitch_->setEnabled(false);
}

void MainIsland::startSea() {
  ctx_.resources().addSpriteSheet(SEA_SHEET);
  spWater_->runAction(RepeatForever::create(
      Animate::create(Animation::fromPattern(ctx_.resources(), SEA_FRAMES, 1, SEA_FRAME_COUNT, SEA_FRAME_SECONDS))));
}

void MainIsland::showSwitches() {
  const char* music = MusicData.music ? MUSIC_ON : MUSIC_OFF;
  btnMusicSwitch_->loadTextures(music, music);
  if (MusicData.music) startNote();
  const char* sound = MusicData.sound ? SOUND_ON : SOUND_OFF;
  btnSoundSwitch_->loadTextures(sound, sound);
  const char* notices = noticesOn() ? NOTICES_ON : NOTICES_OFF;
  btnNoticesSwitch_->loadTextures(notices, notices);
}

bool MainIsland::noticesOn() const { return ctx_.d && ctx_.d->getBool(NOTICES_PREFERENCE).value_or(false); }

void MainIsland::startNote() {
  if (noteTurn_) spNote_->stopAction(noteTurn_);
  noteTurn_ = spNote_->runAction(RepeatForever::create(RotateBy::create(NOTE_TURN_SECONDS, 360)));
}

void MainIsland::registClickEvent() {
  const auto onClick = [](Button* b, std::function<void()> fn) { ScreenContext::onClick(*b, std::move(fn)); };
  // The host's screens may close after this island is gone: their notes go to the
  // console, which outlives every screen.
  Console& console = ctx_.console;
  onClick(btnMap_, [this] {
    ctx_.playButtonSound();
    ctx_.switchTo("MapScene");
  });
  onClick(btnCommunity_, [this, &console] {
    ctx_.playButtonSound();
    if (android_)
      ctx_.bridge.openAbout();
    else
      ctx_.bridge.openCommunity([&console] { console.line("MainIsland>>>>>community closed"); });
  });
  onClick(btnZone_, [this] {
    ctx_.playButtonSound();
    ctx_.store.login(0);
  });
  onClick(btnVisitor_, [this, &console] {
    ctx_.playButtonSound();
    ctx_.bridge.openVisit([&console] { console.line("MainIsland>>>>>visitors closed"); });
  });
  onClick(btnMail_, [this, &console] {
    ctx_.playButtonSound();
    ctx_.bridge.openMessage([&console] { console.line("MainIsland>>>>>mail closed"); });
  });
  onClick(btnShop_, [this] { toGatedScreen("ShopScene"); });
  onClick(btnWarehouse_, [this] { toGatedScreen("PackageScene"); });
  onClick(btnCatfoot_, [this] { toggleCorner(); });
  onClick(btnMusicSwitch_, [this] { toggleMusic(); });
  onClick(btnSoundSwitch_, [this] { toggleSound(); });
  onClick(btnNoticesSwitch_, [this] { toggleNotices(); });
}

void MainIsland::toGatedScreen(const char* className) {
  if (ctx_.store.isUserLogin() != 1) {
    ctx_.store.login(0);
    return;
  }
  ctx_.playButtonSound();
  ctx_.audio().pauseBackgroundMusic();
  ctx_.switchTo(className);
}

void MainIsland::toOwnIsland() {
  if (ctx_.store.isUserLogin() == 1)
    ctx_.switchTo("OwnIsland");
  else
    ctx_.store.login(0);
}

// The paw reads the stored flag again at each tap, so the corner follows what was saved
// even if another main island changed it meanwhile.
void MainIsland::toggleCorner() {
  const bool open = ctx_.store.isFlag() == 1;
  const double shift = open ? CORNER_SHIFT : -CORNER_SHIFT;
  for (Node* n : {static_cast<Node*>(btnSoundSwitch_), static_cast<Node*>(btnMusicSwitch_), static_cast<Node*>(spBg_),
                  static_cast<Node*>(btnNoticesSwitch_)}) {
    n->runAction(Spawn::create({open ? FadeOut::create(CORNER_FADE_SECONDS) : FadeIn::create(CORNER_FADE_SECONDS),
                                MoveBy::create(CORNER_FADE_SECONDS, {shift, 0})}));
  }
  btnMusicSwitch_->setEnabled(!open);
  btnSoundSwitch_->setEnabled(!open);
  btnNoticesSwitch_->setEnabled(!open);
  // A quarter turn clockwise to close, counter-clockwise to open, from where it stands.
  btnCatfoot_->runAction(RotateBy::create(PAW_TURN_SECONDS, open ? 90 : -90));
  ctx_.store.saveFlag(open ? 0 : 1);
}

void MainIsland::toggleMusic() {
  Audio& audio = ctx_.audio();
  if (MusicData.music) {
    MusicData.music = false;
    ctx_.store.saveSoundData();
    audio.stopBackgroundMusic(true);
    btnMusicSwitch_->loadTextures(MUSIC_OFF, MUSIC_OFF);
    // The note stops where it stands.
    if (noteTurn_) spNote_->stopAction(noteTurn_);
    noteTurn_.reset();
  } else {
    MusicData.music = true;
    ctx_.store.saveSoundData();
    audio.resumeBackgroundMusic();
    audio.playBackgroundMusic(ScreenContext::MUSIC, true);
    btnMusicSwitch_->loadTextures(MUSIC_ON, MUSIC_ON);
    startNote();
  }
}

void MainIsland::toggleSound() {
  MusicData.sound = !MusicData.sound;
  ctx_.store.saveSoundData();
  const char* picture = MusicData.sound ? SOUND_ON : SOUND_OFF;
  btnSoundSwitch_->loadTextures(picture, picture);
}

// Notices are opt-in: the bell tells the player when the food runs out and when a new pet
// comes, outside the quiet hours.
void MainIsland::toggleNotices() {
  if (!ctx_.d) return;
  ctx_.d->setBool(NOTICES_PREFERENCE, !noticesOn());
  const char* picture = noticesOn() ? NOTICES_ON : NOTICES_OFF;
  btnNoticesSwitch_->loadTextures(picture, picture);
}

void MainIsland::showGoldAndPresents() {
  goldText_->setString(goldText(ctx_.GM.GoldCount));
  spNewPresent_->setVisible(ctx_.presentsSeen().anyNew(ctx_.GM));
}

// Shown as it appears (onEnter), then followed while it stays.
void MainIsland::followStore() {
  runAction(RepeatForever::create(
      Sequence::create({DelayTime::create(FOLLOW_SECONDS), CallFunc::create([this] { showGoldAndPresents(); })})));
}

void MainIsland::onBackKey() {
  if (backPress_.press(ctx_.clock.now()) == BackPressRule::Action::Quit)
    ctx_.bridge.quitApp();
  else
    ctx_.bridge.showToast(QUIT_TOAST);
}

// Down by h and up again, 4 s each way, without end; h follows the screen's height.
void MainIsland::airshipRunAction() {
  const double h = airshipTravel(ctx_.visibleSize().height);
  btnMap_->runAction(RepeatForever::create(
      Sequence::create({MoveBy::create(AIRSHIP_LEG_SECONDS, {0, -h}), MoveBy::create(AIRSHIP_LEG_SECONDS, {0, h})})));
}

}  // namespace mirelux
