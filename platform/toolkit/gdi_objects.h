// A pen or brush is a plain record of its colour and width, without a toolkit object, since a
// button makes a pen for each line it draws (docs/performance.md, "Pens as plain records"). A
// region's toolkit object lives beside the table. Toolkit types inside; included by platform's
// sources only.
#pragma once

#include <QRegion>
#include <QRgb>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/gdi.h"

namespace platform::internal {

enum class ObjectKind : std::uint8_t { Pen, Brush, Region };

// What a handle of the object table stands for; a region's shape is in RegionShapes.
struct GdiObject {
  ObjectKind kind = ObjectKind::Pen;
  // Stock objects outlive every surface and are never deleted.
  bool stock = false;
  QRgb colour = 0xFF000000;
  int width = 1;
};

// The shapes of the live region handles. Regions are few at a time: a button makes one at each
// painting and hands it to its window at once.
class RegionShapes {
 public:
  void Add(HGDIOBJ handle, QRegion region) { shapes_.emplace_back(handle, std::move(region)); }

  const QRegion* Find(HGDIOBJ handle) const {
    const auto it = Position(handle);
    return it == shapes_.end() ? nullptr : &it->second;
  }

  // The shape, taken out; an empty region when the handle has none.
  QRegion Take(HGDIOBJ handle) {
    const auto it = Position(handle);
    if (it == shapes_.end()) return {};
    QRegion region = std::move(it->second);
    shapes_.erase(it);
    return region;
  }

 private:
  using Shapes = std::vector<std::pair<HGDIOBJ, QRegion>>;

  Shapes::const_iterator Position(HGDIOBJ handle) const {
    return std::find_if(shapes_.begin(), shapes_.end(),
                        [handle](const auto& shape) { return shape.first == handle; });
  }
  Shapes::iterator Position(HGDIOBJ handle) {
    return std::find_if(shapes_.begin(), shapes_.end(),
                        [handle](const auto& shape) { return shape.first == handle; });
  }

  Shapes shapes_;
};

}  // namespace platform::internal
