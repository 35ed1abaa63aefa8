#pragma once
#include "core/seams.hpp"
#include "runtime/game.hpp"

namespace vk {

// Registers the start-up route, the login screen, the start screen and its cards, their sounds, and
// installs the platform services' desktop stand-in and the controller's start-screen hooks. Runs
// once per Game, after the subsystems below it and before the rooms are loaded.
void register_frontend(Game& g);

// The start screen's part of the menus seam; the pause menu derives from it (menu/pause_menu.hpp).
// The credits, the hats and the list menu stay with the null implementation, which logs them.
class FrontendMenus : public MenuSeam {
public:
    bool built() const override { return true; }
    bool start_screen_game_starting(Game& g) override;
    void openCommentDialog(Game& g) override;
};

}  // namespace vk
