#pragma once
// The plaza as a lobby panel sees it: every role the plaza plays for the
// panels it creates (it hands itself to them and registers itself with the
// resource manager while it exists). Each role is its own interface, so a
// user that needs one names only that; the bases are virtual so a stand-in
// can be put together from one stand-in per role.

#include "common/IPlazaInventory.h"
#include "common/IPlazaNavigator.h"
#include "common/IPlazaRequests.h"
#include "common/IPlazaRoomAccess.h"
#include "common/IPlazaScreen.h"
#include "common/tagGameServer.h"
#include "common/tagUserData.h"

class IPlazaRequester : public virtual IPlazaNavigator,
                        public virtual IPlazaInventory,
                        public virtual IPlazaRequests,
                        public virtual IPlazaRoomAccess,
                        public virtual IPlazaScreen {
public:
    ~IPlazaRequester() override = default;
};
