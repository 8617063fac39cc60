/*
 * Drives the game's ads facade from buttons and shows the state of its two handlers. Start hooks
 * the handlers' events and starts the SDK if nobody has; Run turns a button number into a facade
 * call; Update polls the counters and the clock and rewrites a text only when it has to. The
 * manager is fetched again on each use and may be null, in which case the scene stays up but the
 * buttons do nothing. BuildAdsFlow must have set the widget pointers before Start runs.
 */
#include "game/scenes/ads_flow.h"

#include <array>
#include <deque>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/utc_clock.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "game/ads/ads_manager.h"
#include "game/ads/interstitial_ads_handler.h"
#include "game/ads/rewarded_ads_handler.h"
#include "game/scenes/dev_ad_keys.h"
#include "sdk/admediation/mediation.h"

namespace game {
namespace {

using namespace engine;
namespace ads = sdk::admediation;

// The Notes box is 220 units tall, 55 for each of 4 lines at font size 38.
constexpr size_t kNoteLines = 4;
constexpr double kClockRefreshSeconds = 1.0;  // real seconds between refreshes of the clock line

// The index is the action number used by the buttons and by the cases in Run, and the text is also
// what Run logs, so the order must match the switch.
const std::array<const char*, 6> kLabels = {"REQUEST SCREEN AD", "SHOW SCREEN AD", "REQUEST REWARDED",
                                            "WATCH REWARDED",    "SHOW BANNER",    "HIDE BANNER"};

// The time of day as two-digit fields, such as "09:05:07". DateTime::MinValue stands for no
// waiting time and reads "now"; the date is not shown, so a time on another day looks the same as
// one today.
std::string Clock(DateTime t) {
  if (t == DateTime::MinValue()) return "now";
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.Hour(), t.Minute(), t.Second());
  return text;
}

// Holds the widgets, the notes and the counts kept by the scene itself. The widget pointers are
// filled by BuildAdsFlow after the component is added and are used without a null check.
class AdsFlow : public Component {
 public:
  std::array<Button*, 6> buttons{};
  Text* clockLine = nullptr;
  Text* status = nullptr;
  Text* notes = nullptr;

  void Start() override {
    for (size_t i = 0; i < buttons.size(); ++i) buttons[i]->onClick.AddPersistentListener([this, i] { Run(i); });
    AdsManager* m = AdsManager::Instance.get();
    // Without a manager nothing is hooked or started. The buttons are already wired at this point,
    // but Run and Update make the same check and return.
    if (!m) {
      Note("no ads facade in this process");
      return;
    }
    // Listeners on the handlers' process-long lists go with this scene.
    m->GetRewardHandler()->OnLoadAdCallback.AddListener(*this, [this] { Note("rewarded loaded"); });
    m->GetRewardHandler()->newOnLoadFailCallback.AddListener(
        *this, [this](const ads::AdError& e) { Note("rewarded load failed " + std::to_string(e.code)); });
    m->GetInterstitialAdsHandler()->fail_load.AddListener(
        *this, [this](const ads::AdError& e) { Note("screen ad load failed " + std::to_string(e.code)); });
    ads::Mediation::OnInitFailed.AddListener(*this, [this](const ads::AdError& e) {
      Note("SDK start failed " + std::to_string(e.code));
    });
    // Only an SDK that was never started is started here; one that is pending, ready or failed
    // from earlier is left as it is.
    if (ads::Mediation::initState() == ads::InitState::NotStarted) {
      // What the splash's agree does, with the stored age.
      m->SetupBeforeInitialize();
      m->Initialize(dev_ad_keys::kAppKey, dev_ad_keys::kInterstitialUnit, dev_ad_keys::kRewardedUnit,
                    dev_ad_keys::kBannerUnit);
      Note("starting the SDK (age " + std::to_string(m->user_age->Value()) + ")");
    }
  }

  void Update() override {
    AdsManager* m = AdsManager::Instance.get();
    if (!m) return;
    // Counters and times change on calls and ad events; the clock line once a second.
    const std::string counts = Counters(*m);
    // The counters joined into one string serve as a change key. lastCounts_ begins empty and the
    // key never is, so the first Update fills the status block.
    if (counts != lastCounts_) {
      lastCounts_ = counts;
      RefreshStatus(*m);
    }
    // The negative start value of lastClock_ lets the first Update draw the line at once instead
    // of after a second.
    if (Time::unscaledTime - lastClock_ >= kClockRefreshSeconds || lastClock_ < 0) {
      lastClock_ = Time::unscaledTime;
      const DateTime now = UtcClock::Now();
      char date[16];
      // Ten characters and the terminator, as in "2026-12-23", fit the 16 bytes.
      std::snprintf(date, sizeof date, "%04d-%02d-%02d", now.Year(), now.Month(), now.Day());
      Set(*clockLine, std::string("UTC ") + date + " " + Clock(now) + "   SDK " + SdkState(*m));
    }
  }

 private:
  static std::string SdkState(const AdsManager& m) {
    // The order decides the word shown: a pending consent is tested before the SDK's own state, so
    // the wait for the country is named whatever initState reports meanwhile.
    if (m.SDK_Initialize()) return "ready";
    if (m.consentPending()) return "waiting for the country";
    switch (ads::Mediation::initState()) {
      case ads::InitState::Failed: return "failed";
      case ads::InitState::Pending: return "starting";
      default: return "not started";
    }
  }

  // What the status block shows that is cheap to read (no remote settings).
  std::string Counters(const AdsManager& m) const {
    const InterstitialAdsHandler& s = *m.GetInterstitialAdsHandler();
    const RewardedAdsHandler& r = *m.GetRewardHandler();
    // The commas keep different counts apart: 1 and 12 against 11 and 2 would both read "112"
    // without them. The next allowed times are not part of the key; actions_ is, so a button press
    // rereads them even when no counter moved.
    return std::to_string(s.ShowPerHour()) + "," + std::to_string(s.ShowPerDay()) + "," +
           std::to_string(s.SuccesLoadCount()) + "," + std::to_string(s.FailLoadCount()) + "," +
           std::to_string(s.IsReady()) + "," + std::to_string(r.RewardsPerHour()) + "," +
           std::to_string(r.RewardsPerDay()) + "," + std::to_string(r.SuccedLoad()) + "," +
           std::to_string(r.FailLoad()) + "," + std::to_string(r.IsReady()) + "," + std::to_string(continuations_) + "," + std::to_string(actions_) +
           "," + std::to_string(m.SDK_Initialize());
  }

  void RefreshStatus(AdsManager& m) {
    InterstitialAdsHandler& s = *m.GetInterstitialAdsHandler();
    RewardedAdsHandler& r = *m.GetRewardHandler();
    // Empty until there is a time to show, which the text below words as "after the first
    // request"; it must be tested before it is dereferenced.
    const auto nextShow = s.PeekNextAllowedAdShowTime();
    std::string text = "SCREEN AD  hour " + std::to_string(s.ShowPerHour()) + "  day " + std::to_string(s.ShowPerDay()) +
                       "  loads " + std::to_string(s.SuccesLoadCount()) + "  fails " +
                       std::to_string(s.FailLoadCount()) + (s.IsReady() ? "  LOADED" : "") + "\n";
    text += "  next show " + (nextShow ? Clock(*nextShow) : std::string("after the first request")) +
            "   next request " + Clock(s.PeekNextRequestTime()) + "\n";
    text += "REWARDED  hour " + std::to_string(r.RewardsPerHour()) + "  day " + std::to_string(r.RewardsPerDay()) +
            "  loads " + std::to_string(r.SuccedLoad()) + "  fails " + std::to_string(r.FailLoad()) +
            (r.IsReady() ? "  LOADED" : "") + "\n";
    // continuations_ counts the continuations that ran, so pressing WATCH REWARDED does not raise
    // it by itself.
    text += "  next request " + Clock(r.PeekNextRequestTime()) + "   continuations " + std::to_string(continuations_);
    Set(*status, text);
  }

  void Run(size_t action) {
    AdsManager* m = AdsManager::Instance.get();
    if (!m) return;
    // Changes the key built by Counters, so the next Update refreshes the status block after the
    // call below has taken effect.
    ++actions_;
    Debug::Log(std::string("ads-flow: ") + kLabels[action]);
    switch (action) {
      case 0: m->GetInterstitialAdsHandler()->cache_interstitial(); break;
      case 1: m->ShowInterstitialIfAble(); break;
      case 2: m->GetRewardHandler()->cache_reward(); break;
      case 3: {
        // Each press builds a new list with one listener. The listener is tied to this component
        // like those in Start, and the count and the note change when it runs, not when the ad is
        // asked for.
        EventList<> continuation;
        continuation.AddListener(*this, [this] {
          ++continuations_;
          Debug::Log("ads-flow: reward continuation ran (" + std::to_string(continuations_) + ")");
          Note("reward granted");
        });
        m->ShowRewardedVideo(continuation);
        break;
      }
      case 4: m->ShowBanner(); break;
      case 5: m->HideBanner(); break;
      default: break;
    }
  }

  // Keeps the latest kNoteLines lines, oldest on top; a fifth note drops the first.
  void Note(const std::string& line) {
    notes_.push_back(line);
    while (notes_.size() > kNoteLines) notes_.pop_front();
    std::string text;
    for (const auto& l : notes_) text += (text.empty() ? "" : "\n") + l;
    Set(*notes, text);
  }

  // A new text texture only when the words change.
  static void Set(Text& label, const std::string& text) {
    if (label.text != text) label.text = text;
  }

  int continuations_ = 0;
  int actions_ = 0;
  // Time of the last clock refresh in unscaled seconds; negative means not drawn yet.
  double lastClock_ = -1;
  std::string lastCounts_;
  std::deque<std::string> notes_;
};

}  // namespace

// Builds the widgets and hands them to the component. Start already writes to notes, which is
// created last, so Start has to run after this function and not inside AddComponent.
void BuildAdsFlow() {
  EventSystem* es = Ui::CreateEventSystem();
  Canvas* canvas = Ui::CreateCanvas("AdsFlowCanvas", 10);
  Transform& root = canvas->transform();
  Ui::CreateImage("Background", root, {.stretch = true},
                  {.color = Color::FromBytes(22, 30, 52), .raycastTarget = false});
  Ui::CreateText("Title", root, {.anchor = {0.5f, 1}, .position = {0, -110}, .size = {1000, 110}},
                 {.text = "ADS FLOW", .fontSize = 84, .color = Color::FromBytes(255, 214, 90)});
  auto* flow = canvas->gameObject().AddComponent<AdsFlow>();
  flow->clockLine = Ui::CreateText("Clock", root, {.anchor = {0.5f, 1}, .position = {0, -210}, .size = {1040, 60}},
                                   {.text = "", .fontSize = 38, .color = Color::FromBytes(150, 220, 255)});
  flow->status = Ui::CreateText("Status", root, {.anchor = {0.5f, 1}, .position = {0, -400}, .size = {1040, 300}},
                                {.text = "", .fontSize = 36, .color = Color{1, 1, 1, 0.92f}});
  for (size_t i = 0; i < kLabels.size(); ++i) {
    // Buttons step down 140 units from 300 to -400; at 116 units tall they leave gaps of 24.
    const float y = 300 - 140.0f * static_cast<float>(i);
    Button* b = Ui::CreateButton(std::string("Flow") + std::to_string(i), root, {.position = {0, y}, .size = {760, 116}},
                                 {.label = kLabels[i], .fontSize = 46});
    // A distinct tint for the selected button, so that moving with the arrows can be followed on
    // screen.
    b->colors.selectedColor = Color{1.0f, 0.78f, 0.35f, 1};
    flow->buttons[i] = b;
  }
  // The first button is selected from the outset, which gives the arrows and Enter a place to
  // start without a pointer.
  es->firstSelectedGameObject = &flow->buttons[0]->gameObject();
  es->SetSelectedGameObject(&flow->buttons[0]->gameObject());
  flow->notes = Ui::CreateText("Notes", root, {.anchor = {0.5f, 0}, .position = {0, 330}, .size = {1000, 220}},
                               {.text = "", .fontSize = 38, .color = Color::FromBytes(180, 240, 190)});
}

}  // namespace game
