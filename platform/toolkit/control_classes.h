// The user-control classes a layout can name, as the form looks them up when it builds one;
// registering a class is user_control.h's. Internal to platform/.
#pragma once

#include <string_view>

#include "platform/user_control.h"

namespace platform::internal {

// The factory registered for a user-control class; null when none is.
const UserControlFactory* FindUserControlFactory(std::string_view className);

}  // namespace platform::internal
