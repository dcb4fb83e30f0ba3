#pragma once
// Where every request to end the program goes (the window manager's close
// button included), so that it leaves through the game's own exit path:
// with the main scene up, the quit question (as on Escape); otherwise the
// game ends at once.

void requestQuit();
