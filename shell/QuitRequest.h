#pragma once
// Where every request to end the program goes (the window manager's close
// button included). It asks what the screen on show asks of its own close or
// back button: an offline game in progress, the give-up question; the main
// scene, the quit question (as on Escape); the login scene, the red close
// button's question. Where no screen asks, the game ends at once.

void requestQuit();
