/*
 * Puts the mediation SDK's calls on buttons and keys and prints what the SDK answers. A click and
 * a key press both end in Run with the same action number, which makes the SDK call; the answers
 * come back later through listeners, and these write to the status text through Note. Ad objects
 * are made at first use and kept by the component. BuildAdsDemo creates the widgets and hands them
 * to the component, which needs them from Start on.
 */
#include "game/scenes/ads_demo.h"

#include <SDL_keycode.h>

#include <array>
#include <deque>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "game/scenes/dev_ad_keys.h"
#include "sdk/admediation/banner_ad.h"
#include "sdk/admediation/fullscreen_ads.h"
#include "sdk/admediation/mediation.h"
#include "sdk/adquality/ad_quality.h"

namespace game {
namespace {

using namespace engine;
namespace ads = sdk::admediation;

using dev_ad_keys::kAppKey;
using dev_ad_keys::kBannerUnit;
using dev_ad_keys::kInterstitialUnit;
using dev_ad_keys::kRewardedUnit;
// The Status box is 460 units tall, which leaves 57.5 units for each of 8 lines at font size 40.
constexpr size_t kStatusLines = 8;

struct Action {
  const char* label;
  SDL_Keycode key;
};
// The position in this table is the action number: it picks the button, the key and the case in
// Run, so all of them must be reordered together. A seventh entry also needs a larger buttons
// array.
const std::array<Action, 6> kActions = {{{"INIT SDK (I)", SDLK_i},
                                         {"LOAD SCREEN AD (L)", SDLK_l},
                                         {"SHOW SCREEN AD (S)", SDLK_s},
                                         {"LOAD REWARDED (R)", SDLK_r},
                                         {"WATCH REWARDED (W)", SDLK_w},
                                         {"BANNER ON/OFF (B)", SDLK_b}}};

// Owns the ads and the status lines. The pointers below are set by BuildAdsDemo after AddComponent
// has returned, and Start and Update use them without a null check.
class AdsDemo : public Component {
 public:
  std::array<Button*, 6> buttons{};
  Text* status = nullptr;
  Text* taps = nullptr;

  void Start() override {
    for (size_t i = 0; i < buttons.size(); ++i) buttons[i]->onClick.AddPersistentListener([this, i] { Run(i); });
    // The two init events belong to Mediation and not to this component, so the returned ids are
    // kept for OnDestroy to take the listeners off again; a listener left behind would call Note
    // on a destroyed component.
    initOk_ = ads::Mediation::OnInitSuccess.AddListener([this] { Note("init success"); });
    initFail_ = ads::Mediation::OnInitFailed.AddListener(
        [this](const ads::AdError& e) { Note("init failed " + std::to_string(e.code)); });
    Note(ads::Mediation::isInitialized() ? "SDK ready" : "press I to initialise the SDK");
  }

  void OnDestroy() override {
    ads::Mediation::OnInitSuccess.RemoveListener(initOk_);
    ads::Mediation::OnInitFailed.RemoveListener(initFail_);
  }

  void Update() override {
    // Keys are checked one by one, so two keys pressed in the same frame run both actions, in
    // table order.
    for (size_t i = 0; i < kActions.size(); ++i)
      if (Input::GetKeyDown(kActions[i].key)) Run(i);
    if (Input::GetMouseButtonDown(0)) ++tapsBelow_;
    taps->text = "taps below: " + std::to_string(tapsBelow_);
  }

 private:
  void Run(size_t action) {
    switch (action) {
      case 0:
        sdk::adquality::AdQuality::Initialize(kAppKey);
        // Consent, the child-directed flag and network tracking are set before Initialize, so that
        // they are in place when the SDK starts.
        ads::Mediation::SetConsent(true);
        ads::Mediation::SetMetaData("is_child_directed", "false");
        ads::Mediation::SetTrackNetworkState(true);
        ads::Mediation::Initialize(kAppKey, ads::Mediation::GetAdvertiserId());
        Note("initialising");
        break;
      case 1: Interstitial()->LoadAd(); Note("loading screen ad"); break;
      case 2: Interstitial()->ShowAd(); break;
      case 3: Rewarded()->LoadAd(); Note("loading rewarded"); break;
      case 4: Rewarded()->ShowAd(); break;
      case 5:
        // The first press creates the banner, attaches its listeners and loads it, then falls
        // through to the toggle and shows it. Later presses reuse the same banner and only switch
        // between ShowAd and HideAd.
        if (!banner_) {
          banner_ = ads::BannerAd::Create(kBannerUnit, {.bidFloor = 0.01});
          banner_->OnAdLoaded.AddListener([this](const ads::AdInfo&) { Note("banner loaded"); });
          banner_->OnAdLoadFailed.AddListener(
              [this](const ads::AdError& e) { Note("banner failed " + std::to_string(e.code)); });
          banner_->OnAdClicked.AddListener([this](const ads::AdInfo&) { Note("banner clicked"); });
          banner_->LoadAd();
        }
        bannerOn_ = !bannerOn_;
        if (bannerOn_) banner_->ShowAd();
        else banner_->HideAd();
        Note(bannerOn_ ? "banner on" : "banner off");
        break;
      default: break;
    }
  }

  // A template, so one body serves both full-screen ad types. Each listener holds its own copy of
  // name, because the reference passed in is gone by the time an event fires.
  template <class Ad>
  void Listen(Ad& ad, const std::string& name) {
    ad.OnAdLoaded.AddListener([this, name](const ads::AdInfo& i) {
      // The revenue of one impression times 1000, cut to four characters: 0.0025 gives "2.500000"
      // and is shown as "2.50".
      Note(name + " loaded (eCPM " + std::to_string(i.revenue * 1000).substr(0, 4) + ")");
    });
    ad.OnAdLoadFailed.AddListener(
        [this, name](const ads::AdError& e) { Note(name + " load failed " + std::to_string(e.code)); });
    ad.OnAdDisplayed.AddListener([this, name](const ads::AdInfo&) { Note(name + " displayed"); });
    ad.OnAdDisplayFailed.AddListener([this, name](const ads::AdError& e, const ads::AdInfo&) {
      Note(name + " display failed " + std::to_string(e.code));
    });
    ad.OnAdClicked.AddListener([this, name](const ads::AdInfo&) { Note(name + " clicked"); });
    ad.OnAdClosed.AddListener([this, name](const ads::AdInfo&) { Note(name + " closed"); });
  }

  // Creates the ad on the first call and returns the same one afterwards. The listeners go on
  // before the pointer is handed out, so no event of the first LoadAd or ShowAd is missed.
  ads::InterstitialAd* Interstitial() {
    if (!interstitial_) {
      interstitial_ = ads::InterstitialAd::Create(kInterstitialUnit, {.bidFloor = 0.15});
      Listen(*interstitial_, "screen ad");
    }
    return interstitial_.get();
  }

  ads::RewardedAd* Rewarded() {
    if (!rewarded_) {
      rewarded_ = ads::RewardedAd::Create(kRewardedUnit, {.bidFloor = 0.25});
      Listen(*rewarded_, "rewarded");
      // The reward event is attached here and not in Listen, which is shared with the interstitial
      // and holds just the events both types have.
      rewarded_->OnAdRewarded.AddListener([this](const ads::AdInfo&, const ads::Reward& r) {
        Debug::Log("ads-demo: reward granted: " + std::to_string(r.amount) + " " + r.name);
        Note("REWARD " + std::to_string(r.amount) + " " + r.name);
      });
    }
    return rewarded_.get();
  }

  // Adds a line, drops the oldest beyond kStatusLines and rebuilds the whole text; the ninth note
  // pushes out the first.
  void Note(const std::string& line) {
    lines_.push_back(line);
    while (lines_.size() > kStatusLines) lines_.pop_front();
    std::string text;
    for (const auto& l : lines_) text += (text.empty() ? "" : "\n") + l;
    status->text = text;
  }

  std::shared_ptr<ads::InterstitialAd> interstitial_;
  std::shared_ptr<ads::RewardedAd> rewarded_;
  std::shared_ptr<ads::BannerAd> banner_;
  bool bannerOn_ = false;
  // Listener ids, -1 until Start has registered them.
  int initOk_ = -1, initFail_ = -1;
  int tapsBelow_ = 0;
  std::deque<std::string> lines_;
};

}  // namespace

void BuildAdsDemo() {
  Ui::CreateEventSystem();
  Canvas* canvas = Ui::CreateCanvas("AdsDemoCanvas", 10);
  Transform& root = canvas->transform();
  // The backdrop covers the canvas but is no raycast target, so it does not take pointer hits.
  Ui::CreateImage("Background", root, {.stretch = true},
                  {.color = Color::FromBytes(16, 40, 36), .raycastTarget = false});
  Ui::CreateText("Title", root, {.anchor = {0.5f, 1}, .position = {0, -120}, .size = {1000, 120}},
                 {.text = "ADS DEMO", .fontSize = 88, .color = Color::FromBytes(255, 214, 90)});
  auto* demo = canvas->gameObject().AddComponent<AdsDemo>();
  for (size_t i = 0; i < kActions.size(); ++i) {
    // Buttons step down 150 units from 560 to -190; at 124 units tall they leave gaps of 26.
    float y = 560 - 150.0f * static_cast<float>(i);
    demo->buttons[i] = Ui::CreateButton(std::string("Action") + std::to_string(i), root,
                                        {.position = {0, y}, .size = {760, 124}},
                                        {.label = kActions[i].label, .fontSize = 48});
  }
  demo->status = Ui::CreateText("Status", root, {.position = {0, -470}, .size = {980, 460}},
                                {.text = "", .fontSize = 40, .color = Color{1, 1, 1, 0.9f}});
  demo->taps = Ui::CreateText("Taps", root, {.anchor = {0.5f, 0}, .position = {0, 260}, .size = {900, 70}},
                              {.text = "", .fontSize = 40, .color = Color::FromBytes(150, 220, 255)});
}

}  // namespace game
