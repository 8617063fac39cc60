// MainMenu: the component of the main-menu scene. Shows the best score, the fish-coin balance
// and the credits line, starts a run, switches sound, asks before quitting, and runs the skin
// shop: the mascot wears the skin on show, the player browses with previous and next and buys a
// locked skin for 50 fish coins. The mascot blinks every 1 to 2 s. Three animated panels (main
// menu, quit question, skins); Escape, a controller's east button or the back key goes back.
// The scene builder sets every reference below before the component starts; they live as long
// as the scene.
//   auto* menu = canvas->gameObject().AddComponent<MainMenu>();
//   menu->Main_menu_view = mainView;  menu->main_menu_start_button = play;  ...
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"

namespace engine {
class Button;
class Image;
class SkeletonAnimation;
class Text;
struct Sprite;
}  // namespace engine

namespace vesk::games::uianimator::runtime {
class UIView;
}

namespace game {

class MainMenu : public engine::Component {
 public:
  using UIView = vesk::games::uianimator::runtime::UIView;

  // Seconds between blinks: a random value in [minBlinkTime, maxBlinkTime].
  static constexpr float minBlinkTime = 1.0f;
  static constexpr float maxBlinkTime = 2.0f;
  static constexpr const char* blinkAnimationName = "blink";
  static constexpr const char* kIdleAnimationName = "animation";
  static constexpr int kBlinkTrack = 1;
  // Fish coins per skin.
  static constexpr int kSkinPrice = 50;
  // The skin of a fresh record, and the skeleton's base skin that is never offered.
  static constexpr const char* kDefaultSkin = "tom";
  static constexpr const char* kBaseSkinName = "default";
  static constexpr const char* kSelectCaption = "select";
  static constexpr const char* kNotEnoughCoinsToast = "You need 50 fishes";
  // Scenes the menu goes to, and its fades (seconds, opaque black).
  static constexpr int kGameScene = 2;
  static constexpr float kFadeSeconds = 1.0f;
  // The select button's shake when coins are short: seconds, strength (canvas units), moves.
  static constexpr float kShakeSeconds = 0.25f;
  static constexpr float kShakeStrength = 10.0f;
  static constexpr int kShakeVibrato = 20;
  static constexpr float kShakeRandomness = 90.0f;

  // Design-time references.
  UIView* Main_menu_view = nullptr;
  UIView* quit_game_view = nullptr;
  UIView* skins_view = nullptr;
  engine::Button* main_menu_start_button = nullptr;
  engine::Button* main_menu_back_button = nullptr;
  engine::Button* main_menu_sound_button = nullptr;
  engine::Button* main_menu_skin_button = nullptr;
  engine::Button* quit_menu_quit_game_btn = nullptr;
  engine::Button* quit_menu_close_view_btn = nullptr;
  engine::Button* skin_view_next_butn = nullptr;
  engine::Button* skin_view_prev_butn = nullptr;
  engine::Button* skin_view_select_btn = nullptr;
  engine::Button* skin_view_back_btn = nullptr;  // optional: leaves the shop like the back key
  engine::Image* skin_view_fish_icon = nullptr;
  engine::Text* label_skin_name = nullptr;
  engine::Text* label_btn = nullptr;
  engine::Text* skin_shop_label_fish_coin = nullptr;
  engine::Text* label_best_score = nullptr;
  engine::Text* label_fish_coins = nullptr;
  engine::Text* label_credits = nullptr;
  std::shared_ptr<engine::Sprite> SoundEnable_Sprite;
  std::shared_ptr<engine::Sprite> SoundDisable_Sprite;
  engine::SkeletonAnimation* skeletonAnimation = nullptr;

  // Run-time state.
  std::vector<std::string> skin_names;  // offered skins, in the skeleton data's order
  float blinkTimer = 0;                 // seconds until the next blink
  bool isBlinking = false;
  engine::Vector3 skin_view_select_btn_original_pos{};  // local position, taken once at start
  // The skin the mascot shows: the browsed one in the shop, else the worn one. Browsing moves
  // only this; the record's current_skin names an owned skin at all times.
  std::string shownSkin;

  // The credits line: studio, years and version, from the build settings.
  static std::string CreditsLine();

  // Button handlers.
  void OnStartGame();
  void main_menu_click_back_btn();
  void OnClick_sound_settings();
  void OnClick_Skins();
  void quit_game_menu_kill_game();
  void quit_game_view_close();
  void skin_view_on_click_next();
  void skin_view_on_click_prev();
  void skin_view_on_select();
  // Leaves the shop without choosing: the mascot wears the worn skin again.
  void skin_view_close();
  // What the back key does on the panel that shows now.
  void OnBack();

  // Dresses the mascot in `skin_name` and shows its name and its caption (select or the price).
  void UpdateSkinView(const std::string& skin_name);
  // Fills in the default skin on a fresh record and dresses the mascot in the worn skin.
  void SetActiveSkin();
  // The sound button's image for the stored setting.
  void setup_sound_button();
  void PlayBlink();
  void ResetBlinkTimer();

  void Start() override;
  void Update() override;

 private:
  engine::Routine Opening();
  void DressMascot(const std::string& skin);
  void Browse(int step);
  void ShakeSelectButton();
  void ShowBalance();
  static bool Visible(const UIView* view);
};

}  // namespace game
