// Start-up stages, run once by the loop in this order: Earliest (before anything), BeforeFirstScene,
// the first scene loads, AfterFirstScene. The game lists its hooks explicitly in one place
// (game/startup_hooks.cpp); nothing registers itself through static initialisers.
//   Startup::Register(StartupStage::BeforeFirstScene, "SaveManager", [] { SaveManager::Create(); });
#pragma once
#include <functional>
#include <string>

namespace engine {

enum class StartupStage { Earliest, BeforeFirstScene, AfterFirstScene };

class Startup {
 public:
  static void Register(StartupStage stage, std::string name, std::function<void()> hook);
  // Runs every hook of a stage in registration order.
  static void Run(StartupStage stage);
  static void Clear();
};

}  // namespace engine
