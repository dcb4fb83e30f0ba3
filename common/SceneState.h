#pragma once
// The scene flow's states and what the room asks for once the player has
// left it. The numbers are the ones the flow has always used.

enum class SceneState : int {
    None = 0,
    Loading = 2, // loading screen, start-up steps
    Login = 3, // login scene, once the word filter is loaded
    BuildMain = 4, // build the main scene, then show it
    ShowMain = 5,
    RebuildMain = 6, // as BuildMain
    BackToLogin = 7,
};

enum class PendingAction : int {
    None = 1,
    BackToLogin = 3,
    Quit = 4,
};
