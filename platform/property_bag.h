// The container's store of one user control's settings. Reading with a default yields the
// stored value converted to the type asked for, or the default when the key is absent; a value
// that cannot be converted is a failure for the reader to pass on.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "platform/font.h"
#include "platform/result.h"

namespace platform {

using PropertyValue = std::variant<std::string, bool, std::int32_t, FontDesc>;

class PropertyBag {
 public:
  PropertyBag() = default;
  explicit PropertyBag(std::map<std::string, PropertyValue, std::less<>> values)
      : values_(std::move(values)) {}

  // Conversions: text from text, a Boolean ("True"/"False") or a number; Boolean from a
  // Boolean, a number (non-zero is True) or the texts "True"/"False" (any case) or a number;
  // a 32-bit integer from a number, a Boolean (True is -1) or a decimal text that fits
  // (otherwise Overflow); a font only from a stored font, which is returned as a new object.
  Result<std::string> ReadText(std::string_view key, std::string_view defaultValue) const;
  Result<bool> ReadBoolean(std::string_view key, bool defaultValue) const;
  Result<std::int32_t> ReadLong(std::string_view key, std::int32_t defaultValue) const;
  Result<FontRef> ReadFont(std::string_view key, FontRef defaultValue) const;

  // Writing a value equal to its default stores nothing (and removes an older value); a font
  // is always stored.
  void WriteText(std::string_view key, std::string_view value, std::string_view defaultValue);
  void WriteBoolean(std::string_view key, bool value, bool defaultValue);
  void WriteLong(std::string_view key, std::int32_t value, std::int32_t defaultValue);
  void WriteFont(std::string_view key, const FontObject& value);

  const PropertyValue* Find(std::string_view key) const;
  const std::map<std::string, PropertyValue, std::less<>>& Values() const { return values_; }

 private:
  std::map<std::string, PropertyValue, std::less<>> values_;
};

}  // namespace platform
