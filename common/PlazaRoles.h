#pragma once
// The plaza's roles as the main scene hands them to the room (and the room
// to its tables): each pointer is the plaza itself, or null while there is
// no plaza.

class IPlazaInventory;
class IPlazaNavigator;
class IPlazaPresents;
class IPlazaRequests;
class IPlazaScreen;

struct PlazaRoles {
    IPlazaNavigator* navigator = nullptr;
    IPlazaInventory* inventory = nullptr;
    IPlazaScreen* screen = nullptr;
    IPlazaPresents* presents = nullptr;
    IPlazaRequests* requests = nullptr;
};
