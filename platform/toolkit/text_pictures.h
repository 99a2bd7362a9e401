// Pictures of drawn text, so that text drawn again over the same pixels is copied instead of laid
// out again (docs/performance.md, "Pictures of drawn text"). Toolkit types inside; included by
// platform's sources only.
#pragma once

#include <QFont>
#include <QImage>
#include <QRect>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/font.h"
#include "platform/toolkit/kept_ring.h"

namespace platform::internal {

// Everything that decides a text's pixels besides the pixels under it.
struct TextCall {
  std::string_view text;
  std::uint32_t format = 0;
  QRect box;
  const FontDesc* font = nullptr;
  QRgb colour = 0;
  // The toolkit's font for `font` completed by the application's default font, as a painter
  // draws with it.
  QFont drawnFont;
  std::uint64_t fontDatabase = 0;
};

// Counts the application's changes to its font database (fonts added or removed), which may
// change how the same text is drawn.
std::uint64_t FontDatabaseVersion();

// The pixels of an area row by row, as runs of one colour: the face under a caption is one
// colour along each row, so it takes a few runs.
struct PixelRun {
  std::uint32_t length = 0;
  QRgb colour = 0;
};
// A pixel that text changed, by its place in the area row by row: a caption changes a small
// part of its box.
struct ChangedPixel {
  std::uint32_t index = 0;
  QRgb colour = 0;
};

// A text drawn on a surface: the call, the pixels under its box before, those it changed, and
// the height the call returned.
struct TextPicture {
  std::string text;
  std::uint32_t format = 0;
  QRect box;
  QRect area;  // the box within the image: the only pixels text drawing changes
  FontDesc font;
  QFont drawnFont;
  std::uint64_t fontDatabase = 0;
  QRgb colour = 0;
  std::vector<PixelRun> before;
  std::vector<ChangedPixel> changed;
  // The same on the shown picture of a dense screen, at this scale.
  int scale = 1;
  std::vector<PixelRun> deviceBefore;
  std::vector<ChangedPixel> deviceChanged;
  int result = 0;
};

// One surface's pictures, and through them those any surface drew lately: the day cells all
// start with one caption over one face, so one layout serves them all.
class TextPictures {
 public:
  // When a picture of this call over exactly the pixels now under its box is known, puts its
  // pixels in and returns the call's result. `device` is the shown picture at `scale` (unused
  // at scale 1).
  std::optional<int> Reuse(const TextCall& call, QImage& image, QImage& device, int scale);
  // The result of such a call over any pixels, when a picture of it is known here or among
  // those any surface drew lately.
  std::optional<int> KnownResult(const TextCall& call) const;
  // Before drawing: the call and the pixels it will draw over.
  static TextPicture Begin(const TextCall& call, const QImage& image, const QImage& device,
                           int scale);
  // After drawing: the pixels it left, kept with the result for the next such call.
  void Keep(TextPicture picture, const QImage& image, const QImage& device, int result);

 private:
  // Up to four, so that a button going back and forth between its states finds each of its
  // captions. A picture is never changed once kept, so the surfaces share it.
  KeptRing<std::shared_ptr<const TextPicture>, 4> pictures_;
};

}  // namespace platform::internal
