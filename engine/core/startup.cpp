/*
 * Keeps a list of callbacks tagged with a stage; Register appends to it, and Run calls those of
 * one stage in registration order.
 */
#include "engine/core/startup.h"

#include <vector>

namespace engine {
namespace {

struct Hook {
  StartupStage stage;
  std::string name;
  std::function<void()> fn;
};

// Created on first use, so static initialisers elsewhere can already register hooks.
std::vector<Hook>& Hooks() {
  static std::vector<Hook> h;
  return h;
}

}  // namespace

void Startup::Register(StartupStage stage, std::string name, std::function<void()> hook) {
  Hooks().push_back(Hook{stage, std::move(name), std::move(hook)});
}

void Startup::Run(StartupStage stage) {
  auto hooks = Hooks();  // a hook may register more
  for (auto& h : hooks)
    if (h.stage == stage && h.fn) h.fn();
}

void Startup::Clear() { Hooks().clear(); }

}  // namespace engine
