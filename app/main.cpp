// Entry point: create the application delegate and run the engine's loop.

#include "app/AppDelegate.h"

int main()
{
    AppDelegate app;
    return cocos2d::Application::getInstance()->run();
}
