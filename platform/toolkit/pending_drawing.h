// The drawing calls on a surface no one has looked at yet, kept in order as requests instead of
// pixels. A request that covers the whole surface with one colour makes every request before it
// pointless, so they are dropped; whatever is left is drawn when someone first reads the pixels.
// A form's buttons are painted two or three times before any is seen (docs/performance.md,
// "Drawing kept while a form loads"). Toolkit types inside; included by platform's sources only.
#pragma once

#include <QFont>
#include <QRect>
#include <QRgb>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/font.h"
#include "platform/win32.h"

namespace platform::internal {

// A text call as it was made: what decides its pixels besides the pixels under it.
struct PendingText {
  std::string text;
  std::uint32_t format = 0;
  RECT rect{};
  FontDesc font;
  QRgb colour = 0;
};

struct PendingRequest {
  enum class Kind : std::uint8_t { Clear, Fill, Pixel, Text, FocusRect };
  Kind kind = Kind::Clear;
  // Text: the index of its text. A list holds at most kMostRequests requests, so sixteen bits
  // hold it, in the room beside the kind: a request is no larger for it.
  std::uint16_t text = 0;
  // Fill: left, top, right, bottom; Pixel: x, y; FocusRect: the rectangle.
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  QRgb colour = 0;
};

class PendingDrawing {
 public:
  // So many requests without a clear: the surface is drawn on without ever being cleared, and
  // the list is drawn rather than kept growing.
  static constexpr std::size_t kMostRequests = 4096;
  static_assert(kMostRequests <= std::numeric_limits<std::uint16_t>::max());

  // About what one painting of a button keeps: room for it is taken once, not grown into.
  static constexpr std::size_t kUsualRequests = 128;

  bool Active() const { return active_; }
  void Start() {
    active_ = true;
    requests_.reserve(kUsualRequests);
  }
  // Requests are kept no more; the list holds what is still to be drawn, and once that is drawn
  // its room goes back to the heap, since it is not needed again.
  void Stop() {
    if (!active_) return;
    active_ = false;
    if (requests_.empty()) Release();
  }
  bool Full() const { return requests_.size() >= kMostRequests; }
  bool Empty() const { return requests_.empty(); }

  // The whole surface in one colour: nothing before it shows.
  void Clear(QRgb colour) {
    requests_.clear();
    texts_.clear();
    requests_.push_back({.kind = PendingRequest::Kind::Clear, .colour = colour});
  }
  void Fill(int left, int top, int right, int bottom, QRgb colour) {
    requests_.push_back({.kind = PendingRequest::Kind::Fill,
                         .left = left,
                         .top = top,
                         .right = right,
                         .bottom = bottom,
                         .colour = colour});
  }
  void Pixel(int x, int y, QRgb colour) {
    requests_.push_back(
        {.kind = PendingRequest::Kind::Pixel, .left = x, .top = y, .colour = colour});
  }
  void FocusRect(const RECT& rect) {
    requests_.push_back({.kind = PendingRequest::Kind::FocusRect,
                         .left = rect.left,
                         .top = rect.top,
                         .right = rect.right,
                         .bottom = rect.bottom});
  }
  void Text(PendingText text) {
    requests_.push_back({.kind = PendingRequest::Kind::Text,
                         .text = static_cast<std::uint16_t>(texts_.size()),
                         .colour = text.colour});
    texts_.push_back(std::move(text));
  }

  // Hands the requests to `draw(request, texts)` in order and forgets them. The lists keep
  // their room for the next painting, which makes about as many requests.
  template <typename Draw>
  void Realize(Draw draw) {
    std::vector<PendingRequest> requests;
    std::vector<PendingText> texts;
    requests.swap(requests_);
    texts.swap(texts_);
    for (const PendingRequest& request : requests) draw(request, texts);
    // Once keeping has stopped, the room leaves with the local lists.
    if (!active_) return;
    requests.clear();
    texts.clear();
    if (requests_.empty()) requests_.swap(requests);
    if (texts_.empty()) texts_.swap(texts);
  }
  // Every request, without drawing any: the pixels are replaced as a whole.
  void Discard() {
    requests_.clear();
    texts_.clear();
  }

 private:
  void Release() {
    std::vector<PendingRequest>().swap(requests_);
    std::vector<PendingText>().swap(texts_);
  }

  bool active_ = false;
  std::vector<PendingRequest> requests_;
  std::vector<PendingText> texts_;
};

}  // namespace platform::internal
