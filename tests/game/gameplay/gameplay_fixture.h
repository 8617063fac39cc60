// Gameplay components run on the engine's physics: the physics tests' fresh state per test.
#pragma once
#include "engine/physics/physics_fixture.h"

using GameplayTest = PhysicsTest;
