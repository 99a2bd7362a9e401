// Drawing the same text over the same pixels again gives the same pixels, so they are copied.
#include "platform/toolkit/text_pictures.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <algorithm>
#include <iterator>
#include <utility>

namespace platform::internal {
namespace {

// As many as a month's day captions and the other buttons' together: a form that sets its 42
// day captions while loading finds the height of a day number it laid out before (the next
// month's first days repeat this month's) instead of laying it out again.
constexpr std::size_t kSharedPictures = 64;

QRect AreaOf(const QRect& box, const QImage& image) {
  return box & image.rect();
}

QRect DeviceArea(const QRect& area, int scale) {
  return {area.topLeft() * scale, area.size() * scale};
}

using Picture = std::shared_ptr<const TextPicture>;

KeptRing<Picture, kSharedPictures>& SharedPictures() {
  static KeptRing<Picture, kSharedPictures> shared;
  return shared;
}

const QRgb* RowOf(const QImage& image, int y) {
  return reinterpret_cast<const QRgb*>(image.constScanLine(y));
}

// The pixels of `area` (which lies within the image), row by row.
std::vector<PixelRun> Take(const QImage& image, const QRect& area) {
  std::vector<PixelRun> runs;
  if (area.isEmpty()) return runs;
  // A caption's background is a gradient of one colour a row, or a few: room for some runs a
  // row spares the list its regrowing.
  runs.reserve(static_cast<std::size_t>(area.height()) * 4);
  QRgb colour = RowOf(image, area.top())[area.left()];
  std::uint32_t length = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const QRgb* p = RowOf(image, y) + area.left();
    const QRgb* const end = p + area.width();
    while (p != end) {
      const QRgb* q = p;
      while (q != end && *q == colour) ++q;
      length += static_cast<std::uint32_t>(q - p);
      p = q;
      if (p != end) {
        runs.push_back({length, colour});
        colour = *p;
        length = 0;
      }
    }
  }
  runs.push_back({length, colour});
  return runs;
}

// Calls `piece(colour, pixels, count)` for the pieces of the runs within each row of `area`, in
// order; false when a call returns false or the runs do not cover the area exactly.
template <typename Piece>
bool Walk(const QImage& image, const QRect& area, const std::vector<PixelRun>& runs, Piece piece) {
  if (area.isEmpty()) return runs.empty();
  int y = area.top();
  const QRgb* p = RowOf(image, y) + area.left();
  const QRgb* end = p + area.width();
  for (const PixelRun& run : runs) {
    std::uint32_t left = run.length;
    while (left > 0) {
      if (p == end) {
        if (++y > area.bottom()) return false;
        p = RowOf(image, y) + area.left();
        end = p + area.width();
      }
      const auto n = std::min(left, static_cast<std::uint32_t>(end - p));
      if (!piece(run.colour, p, n)) return false;
      p += n;
      left -= n;
    }
  }
  return p == end && y == area.bottom();
}

bool Holds(const QImage& image, const QRect& area, const std::vector<PixelRun>& runs) {
  return Walk(image, area, runs, [](QRgb colour, const QRgb* p, std::uint32_t n) {
    for (std::uint32_t k = 0; k < n; ++k) {
      if (p[k] != colour) return false;
    }
    return true;
  });
}

// The pixels of `area` that differ from the runs it held before.
std::vector<ChangedPixel> Changes(const QImage& image, const QRect& area,
                                  const std::vector<PixelRun>& before) {
  std::vector<ChangedPixel> changed;
  // A caption's glyphs cover about a quarter of its box, rarely more.
  changed.reserve(static_cast<std::size_t>(area.width()) * static_cast<std::size_t>(area.height()) /
                  4);
  std::uint32_t index = 0;
  Walk(image, area, before, [&](QRgb colour, const QRgb* p, std::uint32_t n) {
    for (std::uint32_t k = 0; k < n; ++k) {
      if (p[k] != colour) changed.push_back({index + k, p[k]});
    }
    index += n;
    return true;
  });
  return changed;
}

void Put(QImage& image, const QRect& area, const std::vector<ChangedPixel>& changed) {
  auto* bits = reinterpret_cast<QRgb*>(image.bits());
  const qsizetype stride = image.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
  const auto width = static_cast<std::uint32_t>(area.width());
  for (const ChangedPixel& pixel : changed) {
    const auto y = area.top() + static_cast<int>(pixel.index / width);
    const auto x = area.left() + static_cast<int>(pixel.index % width);
    bits[y * stride + x] = pixel.colour;
  }
}

// The same call, whatever the pixels under it.
bool SameText(const TextPicture& p, const TextCall& call) {
  return p.format == call.format && p.box == call.box && p.colour == call.colour &&
         p.fontDatabase == call.fontDatabase && p.text == call.text && p.font == *call.font &&
         p.drawnFont == call.drawnFont;
}

bool SameCall(const TextPicture& p, const TextCall& call, const QImage& image, const QImage& device,
              int scale) {
  const QRect area = AreaOf(call.box, image);
  return SameText(p, call) && p.area == area && Holds(image, area, p.before) && p.scale == scale &&
         (scale == 1 || Holds(device, DeviceArea(area, scale), p.deviceBefore));
}

void PutPicture(const TextPicture& picture, QImage& image, QImage& device) {
  Put(image, picture.area, picture.changed);
  if (picture.scale > 1) {
    Put(device, DeviceArea(picture.area, picture.scale), picture.deviceChanged);
  }
}

}  // namespace

std::uint64_t FontDatabaseVersion() {
  static std::uint64_t version = 0;
  static QPointer<QCoreApplication> watched;
  if (QCoreApplication* application = QCoreApplication::instance(); watched != application) {
    watched = application;
    ++version;
    QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, [] { ++version; });
  }
  return version;
}

std::optional<int> TextPictures::Reuse(const TextCall& call, QImage& image, QImage& device,
                                       int scale) {
  for (const Picture& picture : pictures_) {
    if (SameCall(*picture, call, image, device, scale)) {
      PutPicture(*picture, image, device);
      return picture->result;
    }
  }
  for (const Picture& picture : SharedPictures()) {
    if (SameCall(*picture, call, image, device, scale)) {
      PutPicture(*picture, image, device);
      pictures_.Keep(picture);
      return picture->result;
    }
  }
  return std::nullopt;
}

std::optional<int> TextPictures::KnownResult(const TextCall& call) const {
  for (const Picture& picture : pictures_) {
    if (SameText(*picture, call)) return picture->result;
  }
  for (const Picture& picture : SharedPictures()) {
    if (SameText(*picture, call)) return picture->result;
  }
  return std::nullopt;
}

TextPicture TextPictures::Begin(const TextCall& call, const QImage& image, const QImage& device,
                                int scale) {
  TextPicture picture;
  picture.text = std::string(call.text);
  picture.format = call.format;
  picture.box = call.box;
  picture.area = AreaOf(call.box, image);
  picture.font = *call.font;
  picture.drawnFont = call.drawnFont;
  picture.fontDatabase = call.fontDatabase;
  picture.colour = call.colour;
  picture.before = Take(image, picture.area);
  picture.scale = scale;
  if (scale > 1) picture.deviceBefore = Take(device, DeviceArea(picture.area, scale));
  return picture;
}

void TextPictures::Keep(TextPicture picture, const QImage& image, const QImage& device,
                        int result) {
  picture.changed = Changes(image, picture.area, picture.before);
  if (picture.scale > 1) {
    picture.deviceChanged =
        Changes(device, DeviceArea(picture.area, picture.scale), picture.deviceBefore);
  }
  picture.result = result;
  // Kept for long: no room beyond what they hold.
  picture.before.shrink_to_fit();
  picture.changed.shrink_to_fit();
  auto kept = std::make_shared<const TextPicture>(std::move(picture));
  SharedPictures().Keep(kept);
  pictures_.Keep(std::move(kept));
}

}  // namespace platform::internal
