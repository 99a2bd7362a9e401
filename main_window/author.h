// Who made the program and where to find them: the About message, the web-link button's caption
// and the page it opens all read these, so they cannot disagree. Set at configure time through
// ORVALEN_AUTHOR_NAME and ORVALEN_AUTHOR_WEB_PAGE.
#pragma once

#include <string_view>

namespace main_window {

extern const std::string_view AuthorName;
extern const std::string_view AuthorWebPage;

}  // namespace main_window
