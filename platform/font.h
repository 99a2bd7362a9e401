// Font objects shared by reference, with a change notification: whoever holds a reference can
// change the font, and everyone listening hears of it. Sizes are points at 96 dots per inch.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct FontDesc {
  std::string Name = "Verdana";
  double Size = 8.25;  // points
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool Strikethrough = false;
  bool operator==(const FontDesc&) const = default;
};

class FontObject {
 public:
  using Listener = std::function<void(std::string_view propertyName)>;

  explicit FontObject(FontDesc desc = {}) : desc_(std::move(desc)) {}
  FontObject(const FontObject&) = delete;
  FontObject& operator=(const FontObject&) = delete;

  const FontDesc& Desc() const { return desc_; }
  const std::string& Name() const { return desc_.Name; }
  double Size() const { return desc_.Size; }
  bool Bold() const { return desc_.Bold; }
  bool Italic() const { return desc_.Italic; }
  bool Underline() const { return desc_.Underline; }
  bool Strikethrough() const { return desc_.Strikethrough; }

  // Each setter notifies with the attribute's name ("Name", "Size", "Bold", ...), also when
  // the value does not change.
  void SetName(std::string name);
  void SetSize(double points);
  void SetBold(bool on);
  void SetItalic(bool on);
  void SetUnderline(bool on);
  void SetStrikethrough(bool on);

  // Listeners are called in the order they were added. The returned id removes one again.
  int AddListener(Listener listener);
  void RemoveListener(int id);

 private:
  void Notify(std::string_view propertyName);

  FontDesc desc_;
  std::vector<std::pair<int, Listener>> listeners_;
  int nextId_ = 1;
};

using FontRef = std::shared_ptr<FontObject>;

}  // namespace platform
