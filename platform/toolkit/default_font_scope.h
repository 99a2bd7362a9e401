// Serves bench/startup: without it every line edit lays out its empty text in the toolkit's
// default font before it takes the form's, and loading that font, which no pixel shows, costs
// about two per cent of the instructions to the first frame.
#pragma once

#include <QFont>

namespace platform::internal {

// While it lives, the application's default font is `font`; the one before comes back after.
// Controls made meanwhile do their first, unseen text layout in a font they load anyway.
class DefaultFontScope {
 public:
  explicit DefaultFontScope(const QFont& font);
  DefaultFontScope(const DefaultFontScope&) = delete;
  DefaultFontScope& operator=(const DefaultFontScope&) = delete;
  ~DefaultFontScope();

 private:
  QFont saved_;
};

}  // namespace platform::internal
