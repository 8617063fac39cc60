/*
 * Pins down which keys and controller buttons feed the named axes, the submit and cancel presses
 * and the navigation direction. A table gives the expected readings for one control per row; the
 * loop injects a press, reads the state, ends the frame to see what survives, then injects the
 * release. Input is static state, so both tests reset it before injecting and again when done.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/input/input.h"

namespace engine {
namespace {

// What the game reads while one key or controller button is pressed (this frame) and held.
struct Case {
  const char* what;
  bool key;  // a key, else a controller button
  int code;
  // Raw axis values, compared exactly. A fire above 0 also means that Fire1 must read as newly
  // pressed in the frame of the press.
  float fire, horizontal, vertical;
  bool submit, cancel;
  NavDirection nav;
};

// Key codes and button numbers overlap as plain ints (SDLK_RETURN and
// SDL_CONTROLLER_BUTTON_DPAD_LEFT are both 13), so the flag has to pick the injector.
void Press(const Case& c, bool down) {
  if (c.key) Input::InjectKey(c.code, down);
  else Input::InjectControllerButton(c.code, down);
}

TEST(InputBindingsTest, EachKeyAndButtonDrivesItsAxesSubmitCancelAndNavigation) {
  using N = NavDirection;
  const Case cases[] = {
      {"Space", true, SDLK_SPACE, 1, 0, 0, false, false, N::None},
      {"Left Ctrl", true, SDLK_LCTRL, 1, 0, 0, false, false, N::None},
      {"Up", true, SDLK_UP, 1, 0, 1, false, false, N::Up},
      {"Down", true, SDLK_DOWN, 0, 0, -1, false, false, N::Down},
      {"Left", true, SDLK_LEFT, 0, -1, 0, false, false, N::Left},
      {"Right", true, SDLK_RIGHT, 0, 1, 0, false, false, N::Right},
      {"Enter", true, SDLK_RETURN, 0, 0, 0, true, false, N::None},
      {"keypad Enter", true, SDLK_KP_ENTER, 0, 0, 0, true, false, N::None},
      {"Escape", true, SDLK_ESCAPE, 0, 0, 0, false, true, N::None},
      {"Android back", true, SDLK_AC_BACK, 0, 0, 0, false, true, N::None},
      {"a letter", true, SDLK_a, 0, 0, 0, false, false, N::None},
      {"south", false, SDL_CONTROLLER_BUTTON_A, 1, 0, 0, true, false, N::None},
      {"east", false, SDL_CONTROLLER_BUTTON_B, 0, 0, 0, false, true, N::None},
      {"D-pad up", false, SDL_CONTROLLER_BUTTON_DPAD_UP, 0, 0, 1, false, false, N::Up},
      {"D-pad down", false, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0, 0, -1, false, false, N::Down},
      {"D-pad left", false, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0, -1, 0, false, false, N::Left},
      {"D-pad right", false, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0, 1, 0, false, false, N::Right},
      {"start", false, SDL_CONTROLLER_BUTTON_START, 0, 0, 0, false, false, N::None},
  };
  for (const Case& c : cases) {
    Input::Reset();
    Press(c, true);
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Input::GetAxisRaw("Fire1"), c.fire);
    EXPECT_EQ(Input::GetButtonDown("Fire1"), c.fire > 0);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), c.horizontal);
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), c.vertical);
    EXPECT_EQ(Input::GetSubmitDown(), c.submit);
    EXPECT_EQ(Input::GetButtonDown("Submit"), c.submit);
    EXPECT_EQ(Input::GetAxisRaw("Submit"), c.submit ? 1 : 0);
    EXPECT_EQ(Input::GetCancelDown(), c.cancel);
    EXPECT_EQ(Input::GetAxisRaw("Cancel"), c.cancel ? 1 : 0);
    EXPECT_EQ(Input::GetNavigation(), c.nav);
    Input::EndFrame();
    EXPECT_FALSE(Input::GetButtonDown("Fire1") || Input::GetSubmitDown() || Input::GetCancelDown())
        << "presses last one frame";
    EXPECT_EQ(Input::GetAxisRaw("Fire1"), c.fire) << "held";
    // No EndFrame follows this release: the axes must drop to 0 at once.
    Press(c, false);
    EXPECT_EQ(Input::GetAxisRaw("Fire1"), 0);
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0);
  }
  Input::Reset();
}

TEST(InputBindingsTest, OppositeDirectionsHeldTogetherCancelAndTwoOfOneSideCountOnce) {
  Input::Reset();
  Input::InjectKey(SDLK_RIGHT, true);
  Input::InjectControllerButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  // Held sources are not summed: two rights read 1, not 2, and one left then brings the axis to 0,
  // where 2 - 1 would give 1.
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1);
  Input::InjectKey(SDLK_LEFT, true);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0);
  // Unknown names read as 0 and false rather than failing.
  EXPECT_EQ(Input::GetAxisRaw("NoSuchAxis"), 0);
  EXPECT_FALSE(Input::GetButtonDown("NoSuchAxis"));
  Input::Reset();
}

}  // namespace
}  // namespace engine
