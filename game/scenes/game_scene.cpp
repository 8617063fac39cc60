#include "game/scenes/game_scene.h"

#include <array>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/command_line.h"
#include "engine/core/game_object.h"
#include "engine/fracture/sprite_fracture.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/platform/app_info.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "engine/core/time.h"
#include "game/ads/ads_manager.h"
#include "game/gameplay/autoplay.h"
#include "sdk/analytics/analytics.h"
#include "game/gameplay/background_particles.h"
#include "game/gameplay/camera_controller.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/level_chunk.h"
#include "game/gameplay/planet.h"
#include "game/gameplay/player.h"
#include "game/gameplay/sound_manager.h"
#include "game/screens/game_ui.h"
#include "game/uianimator/ui_view.h"

namespace game {
namespace {

using namespace engine;
using vesk::games::uianimator::runtime::UIView;

// Screens fade in and out over this long (seconds).
constexpr float kPanelFadeSeconds = 0.3f;

constexpr int kPlanetsLayer = 8;
constexpr float kFieldWidth = 5.0f;
constexpr float kPlanetRadius = 0.6f;     // local collider radius of every planet
constexpr float kCatSize = 0.5f;
constexpr float kCatRadius = 0.18f;
constexpr int kChunksPerTier = 6;
// Breakable copies: light pieces so the 0.5 push sends them flying (0.5 / 0.08 = about 6 units/s).
constexpr float kPieceMass = 0.08f;

std::shared_ptr<Sprite> SpriteOfSize(const std::string& path, float worldSize) {
  if (auto tex = Texture::Load(path))
    return Sprite::Create(tex, {0, 0, float(tex->width()), float(tex->height())}, {0.5f, 0.5f}, tex->width() / worldSize);
  return Sprite::Create(Texture::White(), {0, 0, 1, 1}, {0.5f, 0.5f}, 1.0f / worldSize);
}

std::shared_ptr<Texture> TextureOr(const std::string& path) {
  auto t = Texture::Load(path);
  return t ? t : Texture::White();
}

const float kScales[5] = {1.0f, 0.9f, 0.8f, 0.6f, 0.5f};

GameObject* MakePlanet(int sizeClass, Vector2 local, Transform& parent, std::vector<Handle<Planet>>& out) {
  auto* go = GameObject::Create("Planet_" + std::to_string(sizeClass + 1), &parent);
  go->layer = kPlanetsLayer;
  go->transform().set_localPosition(local);
  float s = kScales[sizeClass];
  go->transform().set_localScale({s, s, 1});
  auto* sr = go->AddComponent<SpriteRenderer>();
  sr->sprite = SpriteOfSize("sprites/planet_" + std::to_string(sizeClass + 1) + ".png", 2 * kPlanetRadius);
  sr->sortingOrder = 5;
  go->AddComponent<CircleCollider2D>()->set_radius(kPlanetRadius);
  auto* p = go->AddComponent<Planet>();
  p->spriteRenderer = sr;
  p->planet_size = static_cast<Planet::PlanetSize>(sizeClass);
  out.emplace_back(p);
  return go;
}

// A tiny deterministic generator for the built-in chunk layouts (independent of the game's draws).
struct Lcg {
  uint32_t s;
  float Next() {
    s = s * 1664525u + 1013904223u;
    return (s >> 8) / 16777216.0f;
  }
  float Range(float a, float b) { return a + (b - a) * Next(); }
};

// One chunk of tier `tier` (0..4): three planets up the column, coins between, obstacles later on.
LevelChunk* MakeChunk(int tier, int index) {
  auto* root = GameObject::Create("Chunk_" + std::to_string(tier + 1) + "_" + std::to_string(index + 1));
  auto* trigger = root->AddComponent<BoxCollider2D>();
  trigger->set_size({LevelChunk::kChunkSize.x + 1.0f, 1.0f});
  trigger->set_offset({0, 0.5f});
  trigger->set_isTrigger(true);
  auto* chunk = root->AddComponent<LevelChunk>();
  Lcg rng{static_cast<uint32_t>(tier * 97 + index * 13 + 7)};
  const float ys[3] = {1.5f, 4.8f, 8.1f};
  float side = (index % 2 == 0) ? -1.0f : 1.0f;
  for (int i = 0; i < 3; ++i) {
    int size = std::min(4, tier + static_cast<int>(rng.Next() * 2));
    float x = (tier == 0 && i == 0) ? 0.0f : side * rng.Range(0.4f, 1.3f);
    MakePlanet(size, {x, ys[i] + rng.Range(-0.3f, 0.3f)}, root->transform(), chunk->chunk_planets);
    side = -side;
    if (rng.Next() < 0.6f) {
      auto* coin = GameObject::Create("Coin", &root->transform());
      coin->tag = "Bonus";
      coin->transform().set_localPosition({rng.Range(-1.2f, 1.2f), ys[i] + 1.6f});
      coin->AddComponent<SpriteRenderer>()->sprite = SpriteOfSize("sprites/fish_coin.png", 0.35f);
      auto* c = coin->AddComponent<CircleCollider2D>();
      c->set_radius(0.18f);
      c->set_isTrigger(true);
    }
  }
  int obstacles = tier == 0 ? 0 : (tier < 3 ? 1 : 2 + index % 2);
  for (int i = 0; i < obstacles; ++i) {
    auto* ob = GameObject::Create("Asteroid", &root->transform());
    ob->transform().set_localPosition({rng.Range(-1.8f, 1.8f), rng.Range(2.8f, 7.0f)});
    ob->transform().set_localScale({0.4f, 0.4f, 1});
    ob->AddComponent<SpriteRenderer>()->sprite = SpriteOfSize("sprites/asteroid.png", 2 * kPlanetRadius);
    ob->AddComponent<CircleCollider2D>()->set_radius(kPlanetRadius);
  }
  return chunk;
}

ParticleSystem* Field(const char* name, const std::string& texture, float rate, MinMax size, Color color, int order) {
  auto* go = GameObject::Create(name);
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->texture = TextureOr(texture);
  ps->main.loop = true;
  ps->main.prewarm = true;
  ps->main.duration = 6;
  ps->main.startLifetime = {4, 7};
  ps->main.startSpeed = {0.02f, 0.12f};
  ps->main.startSize = size;
  ps->main.startColor = color;
  ps->main.maxParticles = 60;
  ps->shape.kind = ParticleShapeKind::Box;
  ps->shape.boxSize = {LevelChunk::kChunkSize.x + 1, LevelChunk::kChunkSize.y};
  ps->shape.randomDirection = true;
  ps->emission.rateOverTime = rate;
  ps->colorOverLifetime.enabled = true;
  ps->colorOverLifetime.color.SetKeys({{Color::white(), 0}, {Color::white(), 1}}, {{0, 0}, {1, 0.3f}, {1, 0.7f}, {0, 1}});
  ps->sortingOrder = order;
  return ps;
}

ParticleSystem* Burst(const char* name, const std::string& texture, int count, float speed, float size, Color color) {
  auto* go = GameObject::Create(name);
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->texture = TextureOr(texture);
  ps->main.playOnAwake = false;
  ps->main.loop = false;
  ps->main.duration = 0.5f;
  ps->main.startLifetime = {0.35f, 0.7f};
  ps->main.startSpeed = {speed * 0.4f, speed};
  ps->main.startSize = {size * 0.5f, size};
  ps->main.startColor = color;
  ps->main.maxParticles = count * 3;
  ps->shape.kind = ParticleShapeKind::Circle;
  ps->shape.radius = 0.05f;
  ps->emission.rateOverTime = 0;
  ps->emission.bursts.push_back({0, count});
  ps->sizeOverLifetime.enabled = true;
  ps->sizeOverLifetime.start = 1;
  ps->sizeOverLifetime.end = 0.2f;
  ps->colorOverLifetime.enabled = true;
  ps->colorOverLifetime.color.SetKeys({{Color::white(), 0}, {Color::white(), 1}}, {{1, 0}, {0, 1}});
  ps->additive = true;
  ps->sortingOrder = 20;
  return ps;
}

Gradient GuideGradient(Color head, Color tail) {
  Gradient g;
  g.SetKeys({{head, 0}, {tail, 1}}, {{1, 0}, {0.9f, 0.6f}, {0, 1}});
  return g;
}

Text* Label(const char* name, Transform& parent, UiPlace place, const std::string& text, int size) {
  return Ui::CreateText(name, parent, place, {.text = text, .fontSize = size, .font = "fonts/DejaVuSans-Bold.ttf"});
}

Button* MakeButton(const char* name, Transform& parent, Vector2 pos, const char* label) {
  return Ui::CreateButton(name, parent, {.position = pos, .size = {440, 150}}, {.label = label, .fontSize = 52});
}

// A full-screen panel that fades in and out.
UIView* Panel(const char* name, Transform& canvas, Color tint) {
  Image* image = Ui::CreateImage(name, canvas, {.stretch = true}, {.color = tint});
  GameObject& go = image->gameObject();
  go.AddComponent<CanvasGroup>();
  auto* view = go.AddComponent<UIView>();
  view->ShowFade = {.Enable = true, .Duration = kPanelFadeSeconds, .FadeEnd = 1};
  view->HideFade = {.Enable = true, .Duration = kPanelFadeSeconds, .FadeEnd = 0};
  return view;
}

void BuildScreens(GameUI* ui) {
  auto* canvas = Ui::CreateCanvas("GameCanvas", 10);
  Transform& root = canvas->transform();

  UIView* hud = Panel("HUD_View", root, Color::clear());
  ui->HUD_View = hud;
  Transform& h = hud->transform();
  ui->labelScore = Label("labelScore", h, {.anchor = {0.5f, 1}, .position = {0, -110}, .size = {900, 100}}, "SCORE: 0", 64);
  ui->labelBestScore = Label("labelBestScore", h, {.anchor = {0, 1}, .position = {230, -210}, .size = {420, 70}}, "BEST: 0", 42);
  Ui::CreateImage("fish_icon", h, {.anchor = {1, 1}, .position = {-260, -210}, .size = {70, 70}},
                  {.sprite = "ui/fish_icon.png", .raycastTarget = false});
  ui->labelCoins = Label("labelCoins", h, {.anchor = {1, 1}, .position = {-140, -210}, .size = {160, 70}}, "0", 46);
  ui->label_Good = Label("label_Good", h, {.position = {0, 420}, .size = {800, 140}}, "GOOD!", 96);
  ui->label_Excellent = Label("label_Excellent", h, {.position = {0, 420}, .size = {900, 140}}, "EXCELLENT!", 96);

  UIView* saveMe = Panel("SaveMe_View", root, Color{0, 0, 0, 0.55f});
  ui->SaveMe_View = saveMe;
  Transform& sm = saveMe->transform();
  Label("title", sm, {.position = {0, 480}, .size = {900, 120}}, "SAVE ME!", 96);
  auto* ring = Ui::CreateImage("SaveMeView_RadialTimerImage", sm, {.position = {0, 180}, .size = {360, 360}},
                               {.sprite = "ui/ring.png", .color = Color::FromBytes(255, 120, 90), .raycastTarget = false});
  ring->type = ImageType::Filled;
  ring->fillMethod = FillMethod::Radial360;
  ui->SaveMeView_RadialTimerImage = ring;
  ui->Label_SaveMe_cost = Label("Label_SaveMe_cost", sm, {.position = {0, 180}, .size = {300, 120}}, "10", 80);
  ui->SaveMeView_button_pay_btn = MakeButton("SaveMeView_button_pay_btn", sm, {0, -160}, "PAY FISH");
  ui->SaveMeView_button_Ads_btn = MakeButton("SaveMeView_button_Ads_btn", sm, {0, -360}, "WATCH AD");

  UIView* high = Panel("Highscore_View", root, Color{0, 0, 0, 0.6f});
  ui->Highscore_View = high;
  Label("title", high->transform(), {.position = {0, 420}, .size = {900, 120}}, "NEW BEST!", 96);
  ui->HighscoreView_label_highscore =
      Label("HighscoreView_label_highscore", high->transform(), {.position = {0, 120}, .size = {700, 260}}, "0", 200);
  ui->HighscoreView_btn_ok = MakeButton("HighscoreView_btn_ok", high->transform(), {0, -320}, "OK");

  UIView* over = Panel("GameOver_View", root, Color{0, 0, 0, 0.6f});
  ui->GameOver_View = over;
  Transform& go = over->transform();
  Label("title", go, {.position = {0, 520}, .size = {900, 120}}, "GAME OVER", 96);
  Label("best", go, {.position = {0, 360}, .size = {600, 80}}, "BEST", 56);
  ui->GameOverView_label_highscore = Label("GameOverView_label_highscore", go, {.position = {0, 250}, .size = {600, 140}}, "0", 110);
  ui->GameOverView_Replay_btn = MakeButton("GameOverView_Replay_btn", go, {0, 20}, "REPLAY");
  ui->GameOverView_MainMenu_btn = MakeButton("GameOverView_MainMenu_btn", go, {0, -170}, "MENU");
  auto* giftPanel = Ui::CreateRect("GameOverView_reward_panel", go, {.position = {0, -380}, .size = {460, 170}});
  ui->GameOverView_reward_panel = &giftPanel->gameObject();
  ui->GameOverView_reward_btn = MakeButton("GameOverView_reward_btn", *giftPanel, {0, 0}, "GIFT");

  UIView* reward = Panel("reward_view", root, Color{0, 0, 0, 0.7f});
  ui->reward_view = reward;
  Transform& rw = reward->transform();
  auto* sun = Ui::CreateImage("RewardView_sunburts", rw, {.position = {0, 150}, .size = {700, 700}},
                              {.sprite = "ui/ring.png", .color = Color{1, 0.85f, 0.3f, 0.5f}, .raycastTarget = false});
  ui->RewardView_sunburts = &sun->gameObject();
  auto* box = Ui::CreateImage("RewardView_animated_gift_box", rw, {.position = {0, 150}, .size = {360, 360}},
                              {.sprite = "ui/gift_box.png", .raycastTarget = false});
  ui->RewardView_animated_gift_box = &box->transform();
  auto* prize = Ui::CreateRect("RewardView_PanelReward", rw, {.position = {0, -160}, .size = {500, 200}});
  ui->RewardView_PanelReward = &prize->gameObject();
  ui->RewardView_reward_text = Label("RewardView_reward_text", *prize, {.stretch = true}, "0", 160);
}

// The ad SDK's app key and ad units (build settings the splash normally hands over).
constexpr const char* kAdAppKey = "85460dcd5";
constexpr const char* kInterstitialUnit = "k3q9z1v7m2x8c4b6";
constexpr const char* kRewardedUnit = "r7k2m9q4x1c8v3b5";
constexpr const char* kBannerUnit = "b4n9x2k7q1m8z3c6";

// Started directly (--scene game), the game scene still gets what the splash sets up: the ads
// facade with the stored age, and analytics collection on.
void StartAsWholeApp() {
  if (AdsManager::Instance && !AdsManager::Instance->SDK_Initialize()) {
    AdsManager::Instance->SetupBeforeInitialize();
    AdsManager::Instance->Initialize(kAdAppKey, kInterstitialUnit, kRewardedUnit, kBannerUnit);
  }
  sdk::analytics::Analytics::CheckDependenciesAsync([](sdk::analytics::DependencyStatus status) {
    if (status == sdk::analytics::DependencyStatus::Available) sdk::analytics::Analytics::SetCollectionEnabled(true);
  });
}

}  // namespace

void BuildGameScene() {
  // The first scene of the process is loaded before the first frame.
  if (Time::frameCount == 0) StartAsWholeApp();
  LayerMask::SetLayerName(kPlanetsLayer, "Planets");
  // The automatic player reads the input first, as a person's hands would come before the game.
  if (CommandLine::Has("--autoplay")) GameObject::Create("Autoplay")->AddComponent<Autoplay>();
  Ui::CreateEventSystem();

  auto* controllerGo = GameObject::Create("GameController");

  // Camera and rink: the rink is the field, 5 units wide, and sets the zoom.
  auto* camGo = GameObject::Create("Main Camera");
  camGo->tag = kMainCameraTag;
  camGo->transform().set_position({0, 0, -10});
  auto* cam = camGo->AddComponent<Camera>();
  cam->backgroundColor = Color::FromBytes(10, 12, 34);
  cam->orthographicSize = kFieldWidth * 0.5f / cam->aspect();
  auto* rinkGo = GameObject::Create("Rink");
  auto* rink = rinkGo->AddComponent<SpriteRenderer>();
  float viewH = 2 * cam->orthographicSize;
  rink->sprite = SpriteOfSize("sprites/rink.png", kFieldWidth);
  float rinkScaleY = viewH / std::max(rink->bounds().size().y, 1e-3f);
  rinkGo->transform().set_localScale({1, rinkScaleY, 1});
  rink->sortingOrder = -95;
  rink->set_enabled(AppInfo::isDevelopmentBuild());
  auto* camera = camGo->AddComponent<CameraController>();
  camera->rink = rink;
  camera->CameraFitType = CameraController::CameraFit::vertical;

  // Backdrop follows the camera.
  auto* bg = GameObject::Create("Background", camGo);
  bg->transform().set_localPosition({0, 0, 15});
  auto* bgSprite = bg->AddComponent<SpriteRenderer>();
  bgSprite->sprite = SpriteOfSize("sprites/background.png", kFieldWidth);
  float bgScale = viewH / std::max(bgSprite->bounds().size().y, 1e-3f);
  if (bgScale > 1) bg->transform().set_localScale({bgScale, bgScale, 1});
  bgSprite->sortingOrder = -100;

  // Effects: three decoration templates and the three bursts.
  auto* effectsGo = GameObject::Create("BackgroundParticles");
  auto* effects = effectsGo->AddComponent<BackgroundParticles>();
  auto* glow = Field("big_glow_particle", "sprites/glow.png", 0.6f, {0.8f, 1.6f}, Color{0.5f, 0.6f, 1.0f, 0.3f}, -85);
  glow->additive = true;
  effects->big_glow_particle = &glow->gameObject();
  effects->small_particle = &Field("small_particle", "sprites/particle_dot.png", 3, {0.04f, 0.08f}, Color{0.8f, 0.8f, 1, 0.6f}, -82)->gameObject();
  effects->small_stars_particle = &Field("small_stars_particle", "sprites/star.png", 4, {0.06f, 0.14f}, Color::white(), -80)->gameObject();
  effects->land_particle = Burst("land_particle", "sprites/particle_dot.png", 18, 1.0f, 0.2f, Color::FromBytes(255, 230, 190));
  effects->shoot_particle = Burst("shoot_particle", "sprites/particle_spark.png", 24, 2.2f, 0.25f, Color::FromBytes(255, 200, 120));
  effects->bonus_particle = Burst("bonus_particle", "sprites/particle_star.png", 16, 1.4f, 0.18f, Color::FromBytes(255, 240, 140));

  // Sounds.
  auto* soundGo = GameObject::Create("SoundManager");
  auto* sounds = soundGo->AddComponent<SoundManager>();
  sounds->cam = cam;
  sounds->hit_sound_audioclip = AudioClip::Load("audio/hit.wav");
  sounds->point_sound_audioclip = AudioClip::Load("audio/point.wav");
  sounds->shoot_sound_audioclip = AudioClip::Load("audio/shoot.wav");
  sounds->arrive_sound_audioclip = AudioClip::Load("audio/arrive.wav");
  sounds->explosion_sound_audioclip = AudioClip::Load("audio/explosion.wav");

  // The hero: kinematic, rising from below the first chunk.
  auto* hero = GameObject::Create("Player");
  hero->tag = "Player";
  hero->transform().set_position({0, 0.5f, 0});
  auto* heroSprite = GameObject::Create("Body", hero);
  heroSprite->transform().set_localPosition({0, 0.05f, 0});
  auto* catSr = heroSprite->AddComponent<SpriteRenderer>();
  catSr->sprite = SpriteOfSize("sprites/cat_ginger.png", kCatSize);
  catSr->sortingOrder = 10;
  auto* body = hero->AddComponent<Rigidbody2D>();
  body->set_bodyType(RigidbodyType2D::Kinematic);
  hero->AddComponent<CircleCollider2D>()->set_radius(kCatRadius);
  auto* line = hero->AddComponent<LineRenderer>();
  line->startWidth = 0.06f;
  line->endWidth = 0.024f;
  line->sortingOrder = 8;
  auto* player = hero->AddComponent<Player>();
  player->lineRenderer = line;
  player->planetsLayerMask = LayerMask::GetMask({"Planets"});
  player->GradientTarget = GuideGradient(Color::FromBytes(255, 214, 90), Color::FromBytes(255, 120, 60));
  player->GradientNoTarget = GuideGradient(Color::white(), Color::FromBytes(150, 170, 255));
  auto flame = [&](const char* name, float x) {
    auto* f = GameObject::Create(name, hero);
    f->transform().set_localPosition({x, -0.3f, 0});
    auto* sr = f->AddComponent<SpriteRenderer>();
    sr->sprite = SpriteOfSize("sprites/jet_0.png", 0.16f);
    sr->sortingOrder = 9;
    return sr;
  };
  player->fire_left = flame("fire_left", -0.08f);
  player->fire_right = flame("fire_right", 0.08f);
  camera->player = &hero->transform();

  // The screens.
  auto* uiGo = GameObject::Create("GameUI");
  auto* ui = uiGo->AddComponent<GameUI>();
  BuildScreens(ui);

  // The vignette: a full-screen red overlay whose alpha the controller drives.
  auto* vignetteCanvas = Ui::CreateCanvas("Vignette", 6);
  auto* vignette = Ui::CreateImage("Vignete_image", vignetteCanvas->transform(), {.stretch = true},
                                   {.color = Color::clear(), .raycastTarget = false});

  // The controller and its references.
  auto* gc = controllerGo->AddComponent<GameController>();
  gc->player = player;
  gc->camera_controller = camera;
  gc->game_ui = ui;
  gc->background_particles = effects;
  gc->sound_manager = sounds;
  gc->Vignete_image = vignette;
  ui->controller = gc;
  camera->game_controller = gc;
  player->gameController = gc;
  player->cameraController = camera;
  player->backgroundParticles = effects;
  player->soundManager = sounds;
  player->gameUI = ui;
  std::array<std::vector<Handle<LevelChunk>>*, 5> tiers = {&gc->Level_1, &gc->Level_2, &gc->Level_3, &gc->Level_4,
                                                            &gc->Level_5};
  for (int t = 0; t < 5; ++t)
    for (int i = 0; i < kChunksPerTier; ++i) tiers[t]->emplace_back(MakeChunk(t, i));

  // The breakable copies of the five planet sizes, switched off until one is needed.
  std::array<Handle<SpriteFracture>*, 5> templates = {
      &gc->Explodable_Planet_1_template, &gc->Explodable_Planet_2_template, &gc->Explodable_Planet_3_template,
      &gc->Explodable_Planet_4_template, &gc->Explodable_Planet_5_template};
  for (int t = 0; t < 5; ++t) {
    auto* go = GameObject::Create("Explodable_Planet_" + std::to_string(t + 1));
    go->transform().set_localScale({kScales[t], kScales[t], 1});
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->sprite = SpriteOfSize("sprites/planet_" + std::to_string(t + 1) + ".png", 2 * kPlanetRadius);
    sr->sortingOrder = 5;
    go->AddComponent<Rigidbody2D>()->set_gravityScale(0);
    auto* f = go->AddComponent<SpriteFracture>();
    f->pieceMass = kPieceMass;
    *templates[t] = f;
    go->SetActive(false);
  }
}

}  // namespace game
