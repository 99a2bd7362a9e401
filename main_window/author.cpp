#include "main_window/author.h"

namespace main_window {

const std::string_view AuthorName = ORVALEN_AUTHOR_NAME;
const std::string_view AuthorWebPage = ORVALEN_AUTHOR_WEB_PAGE;

}  // namespace main_window
