// Spares the start a font no pixel shows (docs/performance.md, "The form's font while controls are
// made").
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
