// Drawing calls checked pixel by pixel against colours and coordinates worked out by hand.
#include "platform/gdi.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/gdi_testing.h"
#include "platform/testing/win32_testing.h"
#include "platform/toolkit/kept_ring.h"
#include "platform/windows/internal.h"

namespace platform {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBorder = 0x00743C00;  // (0, 60, 116)

using Pixels = std::set<std::pair<int, int>>;

class SurfaceTest : public testing::Test {
 protected:
  void Open(int width, int height) {
    width_ = width;
    height_ = height;
    hdc_ = CreateMemoryDC(width, height);
    ASSERT_NE(hdc_, 0u);
  }
  void TearDown() override {
    if (hdc_ != 0) DeleteDC(hdc_);
  }

  void Line(int x1, int y1, int x2, int y2, COLORREF color) {
    ScopedObject pen(CreatePen(PS_SOLID, 1, color));
    ASSERT_NE(pen.get(), 0u);
    const HGDIOBJ old = SelectObject(hdc_, pen.get());
    ASSERT_NE(old, 0u);
    ASSERT_TRUE(MoveToEx(hdc_, x1, y1, nullptr));
    ASSERT_TRUE(LineTo(hdc_, x2, y2));
    SelectObject(hdc_, old);
  }

  // Every pixel: `color` at the listed ones, white elsewhere.
  void ExpectOnly(const Pixels& painted, COLORREF color) {
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        const COLORREF expected = painted.contains({x, y}) ? color : kWhite;
        ASSERT_EQ(GetPixel(hdc_, x, y), expected) << "at (" << x << ", " << y << ")";
      }
    }
  }

  HDC hdc_ = 0;
  int width_ = 0;
  int height_ = 0;
};

TEST_F(SurfaceTest, NewSurfaceIsWhiteAndReadsOutsideAreInvalid) {
  Open(4, 3);
  ExpectOnly({}, kWhite);
  EXPECT_EQ(GetPixel(hdc_, 4, 0), CLR_INVALID);
  EXPECT_EQ(GetPixel(hdc_, 0, 3), CLR_INVALID);
  EXPECT_EQ(GetPixel(hdc_, -1, 0), CLR_INVALID);
  EXPECT_EQ(GetPixel(0, 0, 0), CLR_INVALID);
}

TEST_F(SurfaceTest, LineLeavesOutItsEndPixel) {
  struct Case {
    const char* name;
    int x1, y1, x2, y2;
    Pixels expected;
  };
  const Case cases[] = {
      {"horizontal, left to right", 2, 3, 7, 3, {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}},
      {"horizontal, right to left", 7, 3, 2, 3, {{7, 3}, {6, 3}, {5, 3}, {4, 3}, {3, 3}}},
      {"vertical, downwards", 1, 0, 1, 4, {{1, 0}, {1, 1}, {1, 2}, {1, 3}}},
      {"the border's top line of a 10-pixel button, (3,0) to (W-3,0)",
       3,
       0,
       7,
       0,
       {{3, 0}, {4, 0}, {5, 0}, {6, 0}}},
      {"diagonal", 0, 0, 4, 4, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {"shallow slope", 0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {"zero length draws nothing", 5, 5, 5, 5, {}},
      {"running off the surface is clipped", 8, 6, 12, 6, {{8, 6}, {9, 6}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(10, 8);
    Line(c.x1, c.y1, c.x2, c.y2, kBorder);
    ExpectOnly(c.expected, kBorder);
    DeleteDC(hdc_);
    hdc_ = 0;
  }
}

TEST_F(SurfaceTest, LineEndBecomesTheCurrentPosition) {
  Open(6, 4);
  ScopedObject pen(CreatePen(PS_SOLID, 1, kRed));
  const HGDIOBJ old = SelectObject(hdc_, pen.get());
  POINT previous{-1, -1};
  ASSERT_TRUE(MoveToEx(hdc_, 0, 1, &previous));
  EXPECT_EQ(previous.x, 0);  // a new surface starts at the origin
  EXPECT_EQ(previous.y, 0);
  LineTo(hdc_, 3, 1);
  LineTo(hdc_, 3, 3);  // continues at (3,1), the first line's end, which it now draws
  ExpectOnly({{0, 1}, {1, 1}, {2, 1}, {3, 1}, {3, 2}}, kRed);
  MoveToEx(hdc_, 5, 0, &previous);
  EXPECT_EQ(previous.x, 3);
  EXPECT_EQ(previous.y, 3);
  SelectObject(hdc_, old);
}

// Every pixel of x = left .. right, y = top .. bottom.
Pixels Block(int left, int top, int right, int bottom) {
  Pixels block;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) block.emplace(x, y);
  }
  return block;
}

TEST_F(SurfaceTest, WidePenStampsASquareAroundEachPointOfTheLine) {
  // A pen w pixels wide covers offsets -(w - 1) / 2 .. w / 2 around each point.
  struct Case {
    const char* name;
    int width;
    int x1, y1, x2, y2;
    Pixels expected;
  };
  Pixels diagonal = Block(0, 0, 1, 1);
  diagonal.merge(Block(1, 1, 2, 2));
  diagonal.merge(Block(2, 2, 3, 3));
  const Case cases[] = {
      {"three wide, horizontal: points 2..4, one more on every side", 3, 2, 3, 5, 3,
       Block(1, 2, 5, 4)},
      {"two wide, vertical upwards: points 5..3, one more right and down", 2, 4, 5, 4, 2,
       Block(4, 3, 5, 6)},
      {"three wide at the top left corner: clipped", 3, 0, 0, 3, 0, Block(0, 0, 3, 1)},
      {"two wide, diagonal: points (0,0), (1,1), (2,2)", 2, 0, 0, 3, 3, diagonal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(8, 8);
    ScopedObject pen(CreatePen(PS_SOLID, c.width, kBorder));
    const HGDIOBJ old = SelectObject(hdc_, pen.get());
    MoveToEx(hdc_, c.x1, c.y1, nullptr);
    EXPECT_TRUE(LineTo(hdc_, c.x2, c.y2));
    SelectObject(hdc_, old);
    ExpectOnly(c.expected, kBorder);
    DeleteDC(hdc_);
    hdc_ = 0;
  }
}

TEST_F(SurfaceTest, PenSelectionReturnsThePreviousPenAndADeletedPenDrawsBlack) {
  Open(4, 2);
  const HPEN red = CreatePen(PS_SOLID, 1, kRed);
  const HPEN blue = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
  const HGDIOBJ stock = SelectObject(hdc_, red);
  EXPECT_NE(stock, 0u);
  EXPECT_EQ(SelectObject(hdc_, blue), red);
  EXPECT_EQ(SelectObject(hdc_, stock), blue);
  EXPECT_EQ(SelectObject(hdc_, 0), 0u);
  EXPECT_EQ(SelectObject(0, red), 0u);
  EXPECT_EQ(CreatePen(1, 1, kRed), 0u);  // only solid pens
  EXPECT_TRUE(DeleteObject(blue));
  EXPECT_FALSE(DeleteObject(blue));

  SelectObject(hdc_, red);
  EXPECT_TRUE(DeleteObject(red));
  MoveToEx(hdc_, 0, 0, nullptr);
  EXPECT_TRUE(LineTo(hdc_, 2, 0));
  ExpectOnly({{0, 0}, {1, 0}}, RGB(0, 0, 0));
}

// A surface holds one pen and one brush: selecting a brush leaves the pen alone, and each
// selection hands back what was selected of the same kind before.
TEST_F(SurfaceTest, BrushSelectionReturnsThePreviousBrushAndKeepsThePen) {
  Open(4, 2);
  const HPEN red = CreatePen(PS_SOLID, 1, kRed);
  const HBRUSH green = CreateSolidBrush(RGB(0, 160, 0));
  const HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  const HGDIOBJ stockPen = SelectObject(hdc_, red);
  const HGDIOBJ stockBrush = SelectObject(hdc_, green);
  EXPECT_NE(stockBrush, 0u);
  EXPECT_NE(stockBrush, red) << "the brush took the pen's place";
  EXPECT_NE(stockBrush, stockPen);
  EXPECT_EQ(SelectObject(hdc_, blue), green);
  EXPECT_EQ(SelectObject(hdc_, stockBrush), blue);
  MoveToEx(hdc_, 0, 0, nullptr);
  EXPECT_TRUE(LineTo(hdc_, 2, 0));
  ExpectOnly({{0, 0}, {1, 0}}, kRed);
  EXPECT_EQ(SelectObject(hdc_, stockPen), red);
  DeleteObject(red);
  DeleteObject(green);
  DeleteObject(blue);
}

TEST_F(SurfaceTest, FillLeavesOutTheRightColumnAndBottomRow) {
  struct Case {
    const char* name;
    RECT rect;
    Pixels expected;
  };
  const Case cases[] = {
      {"inside", {1, 2, 4, 4}, {{1, 2}, {2, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}}},
      {"one pixel", {0, 0, 1, 1}, {{0, 0}}},
      {"empty", {2, 2, 2, 5}, {}},
      {"inverted", {4, 4, 1, 1}, {}},
      {"clipped at the edges", {-2, 3, 2, 9}, {{0, 3}, {1, 3}, {0, 4}, {1, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(6, 5);
    ScopedObject brush(CreateSolidBrush(0x00DEE3E7));
    EXPECT_TRUE(FillRect(hdc_, &c.rect, brush.get()));
    ExpectOnly(c.expected, 0x00DEE3E7);
    DeleteDC(hdc_);
    hdc_ = 0;
  }
}

TEST_F(SurfaceTest, FillRefusesMissingBrushOrRectangle) {
  Open(3, 3);
  RECT rect;
  ASSERT_TRUE(SetRect(&rect, 0, 0, 3, 3));
  const HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  EXPECT_FALSE(FillRect(hdc_, &rect, pen));
  EXPECT_FALSE(FillRect(hdc_, &rect, 0));
  EXPECT_FALSE(FillRect(hdc_, nullptr, pen));
  EXPECT_FALSE(SetRect(nullptr, 0, 0, 1, 1));
  ExpectOnly({}, kWhite);
  DeleteObject(pen);
}

TEST_F(SurfaceTest, SetPixelSetsOnePixel) {
  Open(5, 5);
  EXPECT_EQ(SetPixel(hdc_, 2, 3, 0x00AD967B), 0x00AD967Bu);
  EXPECT_EQ(SetPixel(hdc_, 5, 0, kRed), CLR_INVALID);
  EXPECT_EQ(SetPixel(hdc_, 0, -1, kRed), CLR_INVALID);
  ExpectOnly({{2, 3}}, 0x00AD967B);
}

TEST_F(SurfaceTest, SystemColourReferencesResolveThroughTheTable) {
  struct Case {
    const char* name;
    COLORREF color;
    COLORREF expected;
  };
  const Case cases[] = {
      {"5 window background", 0x80000005, RGB(255, 255, 255)},
      {"8 window text", 0x80000008, RGB(0, 0, 0)},
      {"15 button face", 0x8000000F, RGB(236, 233, 216)},
      {"16 button shadow", 0x80000010, RGB(172, 168, 153)},
      {"18 button text", 0x80000012, RGB(0, 0, 0)},
      {"19 inactive caption text", 0x80000013, RGB(216, 228, 248)},
      {"an ordinary colour stays", 0x00743C00, 0x00743C00},
      {"a number past the table is black", 0x80000040, RGB(0, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ResolveColor(c.color), c.expected);
  }
  Open(2, 1);
  EXPECT_EQ(SetPixel(hdc_, 1, 0, 0x80000013), RGB(216, 228, 248));
  EXPECT_EQ(GetPixel(hdc_, 1, 0), RGB(216, 228, 248));
  EXPECT_EQ(RGB(216, 228, 248), 0x00F8E4D8u);
}

COLORREF Pattern(int x, int y) {
  return RGB(10 * x, 7 * y, (x * y) & 0xFF);
}

TEST_F(SurfaceTest, FocusRectangleInvertsEveryOtherOutlinePixelAndTwiceRestores) {
  // A day cell of 33 x 28 pixels with its focus rectangle on (3, 3, 30, 25).
  Open(33, 28);
  for (int y = 0; y < 28; ++y) {
    for (int x = 0; x < 33; ++x) SetPixel(hdc_, x, y, Pattern(x, y));
  }
  const RECT rect{3, 3, 30, 25};
  ASSERT_TRUE(DrawFocusRect(hdc_, &rect));
  for (int y = 0; y < 28; ++y) {
    for (int x = 0; x < 33; ++x) {
      const bool onOutline =
          (x >= 3 && x <= 29 && (y == 3 || y == 24)) || (y >= 3 && y <= 24 && (x == 3 || x == 29));
      const bool dot = onOutline && (x - 3 + y - 3) % 2 == 0;
      const COLORREF expected = dot ? Pattern(x, y) ^ 0x00FFFFFF : Pattern(x, y);
      ASSERT_EQ(GetPixel(hdc_, x, y), expected) << "at (" << x << ", " << y << ")";
    }
  }
  ASSERT_TRUE(DrawFocusRect(hdc_, &rect));
  for (int y = 0; y < 28; ++y) {
    for (int x = 0; x < 33; ++x) ASSERT_EQ(GetPixel(hdc_, x, y), Pattern(x, y));
  }
  EXPECT_FALSE(DrawFocusRect(0, &rect));
  EXPECT_FALSE(DrawFocusRect(hdc_, nullptr));
}

TEST_F(SurfaceTest, FocusRectangleOfOneColumnInvertsEachPixelOnce) {
  Open(3, 5);
  const RECT rect{1, 0, 2, 5};
  DrawFocusRect(hdc_, &rect);
  ExpectOnly({{1, 0}, {1, 2}, {1, 4}}, RGB(0, 0, 0));
}

TEST_F(SurfaceTest, FocusRectangleOfOneRowOrPartlyOutsideInvertsEachPixelOnce) {
  struct Case {
    const char* name;
    RECT rect;
    Pixels expected;
  };
  const Case cases[] = {
      {"one row", {0, 1, 5, 2}, {{0, 1}, {2, 1}, {4, 1}}},
      // The outline runs through x = -1 .. 2 and y = -1 .. 2; its dots are where x + y is even.
      {"top and left edges outside the surface", {-1, -1, 3, 3}, {{0, 2}, {2, 2}, {2, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(6, 4);
    ASSERT_TRUE(DrawFocusRect(hdc_, &c.rect));
    ExpectOnly(c.expected, RGB(0, 0, 0));
    DeleteDC(hdc_);
    hdc_ = 0;
  }
}

// The pixels of the 0 .. width-1 x 0 .. height-1 area that a region leaves out.
Pixels LeftOut(HRGN region, int width, int height) {
  Pixels out;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (!PtInRegion(region, x, y)) out.emplace(x, y);
    }
  }
  return out;
}

TEST(Regions, ButtonShapeLeavesOutExactlyTheFourCornerPixels) {
  struct Case {
    const char* name;
    int width;
    int height;
  };
  const Case cases[] = {
      {"day cell", 33, 28}, {"navigation button", 65, 25}, {"small", 7, 5}, {"tiny", 3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int w = c.width;
    const int h = c.height;
    ScopedObject region(CreateRoundRectRgn(0, 0, w + 1, h + 1, 3, 3));
    ASSERT_NE(region.get(), 0u);
    EXPECT_EQ(LeftOut(region.get(), w, h),
              (Pixels{{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}}));
    for (int x = 0; x <= w; ++x) EXPECT_FALSE(PtInRegion(region.get(), x, h));
    for (int y = 0; y <= h; ++y) EXPECT_FALSE(PtInRegion(region.get(), w, y));
  }
}

TEST(Regions, LargerCornersLeaveOutTheCornersOfTheirEllipse) {
  // Corner ellipses of radius 2 centred at (2, 2) from each corner: of the pixels with both
  // distances below 2, (0,0), (1,0) and (0,1) have their centres outside, (1,1) inside.
  ScopedObject region(CreateRoundRectRgn(0, 0, 11, 9, 5, 5));
  EXPECT_EQ(LeftOut(region.get(), 10, 8), (Pixels{{0, 0},
                                                  {1, 0},
                                                  {0, 1},
                                                  {9, 0},
                                                  {8, 0},
                                                  {9, 1},
                                                  {0, 7},
                                                  {1, 7},
                                                  {0, 6},
                                                  {9, 7},
                                                  {8, 7},
                                                  {9, 6}}));
  ScopedObject square(CreateRoundRectRgn(2, 1, 6, 4, 0, 0));
  Pixels expectedOut;
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 7; ++x) {
      if (x < 2 || x > 4 || y < 1 || y > 2) expectedOut.emplace(x, y);
    }
  }
  EXPECT_EQ(LeftOut(square.get(), 7, 5), expectedOut);
  EXPECT_FALSE(PtInRegion(0, 0, 0));
}

// A shape asked for again, right after or after many others, covers the same pixels as the
// first time, also when the first one went to a window or was released meanwhile.
TEST(Regions, AShapeAskedForAgainCoversTheSamePixels) {
  ScopedObject first(CreateRoundRectRgn(0, 0, 34, 29, 3, 3));
  const Pixels out = LeftOut(first.get(), 33, 28);
  const HWND hWnd = CreateMessageWindow();
  ASSERT_NE(SetWindowRgn(hWnd, CreateRoundRectRgn(0, 0, 34, 29, 3, 3), true), 0);
  for (int w = 4; w < 24; ++w) DeleteObject(CreateRoundRectRgn(0, 0, w, w, 5, 5));
  ScopedObject again(CreateRoundRectRgn(0, 0, 34, 29, 3, 3));
  EXPECT_EQ(LeftOut(again.get(), 33, 28), out);
  DeleteObject(first.release());
  ScopedObject third(CreateRoundRectRgn(0, 0, 34, 29, 3, 3));
  EXPECT_EQ(LeftOut(third.get(), 33, 28), out);
  EXPECT_EQ(LeftOut(again.get(), 33, 28), out);
  ScopedObject moved(CreateRoundRectRgn(1, 0, 35, 29, 3, 3));
  EXPECT_FALSE(PtInRegion(moved.get(), 1, 0));
  EXPECT_TRUE(PtInRegion(moved.get(), 2, 0));
  EXPECT_FALSE(PtInRegion(moved.get(), 0, 5));
  DestroyWindow(hWnd);
}

// Regions held at once keep their own shapes while pens and brushes come and go between them and
// one of them is released or handed to a window; pens, brushes and regions are no stand-ins for
// each other.
// The remembered outlines and the pictures of drawn text keep the last few, each new one in
// place of the oldest.
TEST(KeptRing, KeepsTheLastFewEachInPlaceOfTheOldest) {
  internal::KeptRing<int, 3> ring;
  const auto kept = [&] { return std::vector<int>(ring.begin(), ring.end()); };
  EXPECT_TRUE(kept().empty());
  for (int i = 1; i <= 3; ++i) ring.Keep(i);
  EXPECT_EQ(kept(), (std::vector<int>{1, 2, 3}));
  ring.Keep(4);
  EXPECT_EQ(kept(), (std::vector<int>{4, 2, 3}));
  for (int i = 5; i <= 7; ++i) ring.Keep(i);
  EXPECT_EQ(kept(), (std::vector<int>{7, 5, 6}));
}

TEST(Regions, HeldRegionsKeepTheirShapesWhileOtherObjectsComeAndGo) {
  struct Shape {
    RECT box;
    POINT inside;
    POINT outside;
  };
  const Shape shapes[] = {
      {{0, 0, 10, 10}, {5, 5}, {10, 5}},
      {{20, 0, 30, 10}, {25, 5}, {15, 5}},
      {{0, 20, 40, 30}, {35, 25}, {35, 15}},
      {{50, 50, 60, 60}, {55, 55}, {45, 55}},
  };
  std::vector<HRGN> regions;
  for (const Shape& s : shapes) {
    regions.push_back(
        CreateRoundRectRgn(s.box.left, s.box.top, s.box.right + 1, s.box.bottom + 1, 0, 0));
    for (int i = 0; i < 40; ++i) DeleteObject(CreatePen(PS_SOLID, 1 + i % 3, RGB(i, 0, 0)));
    DeleteObject(CreateSolidBrush(kRed));
  }
  ASSERT_TRUE(DeleteObject(regions[1]));
  const HWND hWnd = CreateMessageWindow();
  ASSERT_NE(SetWindowRgn(hWnd, regions[2], false), 0);
  const HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  const HDC hdc = CreateMemoryDC(4, 4);
  for (std::size_t k = 0; k < regions.size(); ++k) {
    SCOPED_TRACE(k);
    const Shape& s = shapes[k];
    // Only the first and the last are still the caller's.
    const bool held = k == 0 || k == 3;
    EXPECT_EQ(PtInRegion(regions[k], s.inside.x, s.inside.y), held);
    EXPECT_FALSE(PtInRegion(regions[k], s.outside.x, s.outside.y));
    EXPECT_EQ(SelectObject(hdc, regions[k]), 0u);
  }
  EXPECT_TRUE(WindowShapeContains(hWnd, 35, 25));
  EXPECT_FALSE(WindowShapeContains(hWnd, 35, 15));
  EXPECT_FALSE(PtInRegion(pen, 0, 0));
  EXPECT_TRUE(DeleteObject(regions[0]));
  EXPECT_FALSE(PtInRegion(regions[0], 5, 5));
  EXPECT_TRUE(PtInRegion(regions[3], 55, 55));
  EXPECT_TRUE(DeleteObject(regions[3]));
  EXPECT_TRUE(DeleteObject(pen));
  DeleteDC(hdc);
  DestroyWindow(hWnd);
}

TEST(Regions, WindowTakesOverTheRegionAndItsShape) {
  const HWND hWnd = CreateMessageWindow();
  EXPECT_TRUE(WindowShapeContains(hWnd, 0, 0));
  const HRGN region = CreateRoundRectRgn(0, 0, 34, 29, 3, 3);
  EXPECT_NE(SetWindowRgn(hWnd, region, true), 0);
  EXPECT_FALSE(WindowShapeContains(hWnd, 0, 0));
  EXPECT_FALSE(WindowShapeContains(hWnd, 32, 27));
  EXPECT_TRUE(WindowShapeContains(hWnd, 1, 0));
  EXPECT_TRUE(WindowShapeContains(hWnd, 16, 14));
  EXPECT_FALSE(WindowShapeContains(hWnd, 33, 14));
  EXPECT_FALSE(DeleteObject(region));  // it belongs to the window now
  EXPECT_EQ(SetWindowRgn(hWnd, region, true), 0);
  EXPECT_NE(SetWindowRgn(hWnd, 0, false), 0);
  EXPECT_TRUE(WindowShapeContains(hWnd, 0, 0));
  DestroyWindow(hWnd);
  EXPECT_FALSE(WindowShapeContains(hWnd, 5, 5));
  const HRGN another = CreateRoundRectRgn(0, 0, 4, 4, 3, 3);
  EXPECT_EQ(SetWindowRgn(hWnd, another, true), 0);
  EXPECT_TRUE(DeleteObject(another));  // a refused region stays the caller's
}

// Handles are never issued twice: one released stays unknown while thousands of others come and
// go, and many held at once each keep their own object.
TEST(Handles, ReleasedHandlesStayUnknownAndHeldOnesKeepTheirObjects) {
  const HDC hdc = CreateMemoryDC(1, 1);
  const HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  ASSERT_TRUE(DeleteObject(pen));
  const HDC goneSurface = CreateMemoryDC(2, 2);
  ASSERT_TRUE(DeleteDC(goneSurface));
  const HWND goneWindow = CreateMessageWindow();
  ASSERT_TRUE(DestroyWindow(goneWindow));

  for (int i = 0; i < 5000; ++i) DeleteObject(CreatePen(PS_SOLID, 1, kRed));
  std::vector<HBRUSH> held;
  std::vector<HDC> surfaces;
  std::vector<HWND> windows;
  for (int i = 0; i < 300; ++i) {
    held.push_back(CreateSolidBrush(RGB(i % 256, i / 256, 7)));
    surfaces.push_back(CreateMemoryDC(1, 1 + i % 3));
    windows.push_back(CreateMessageWindow(MakeWindowProc(
        [i](HWND, UINT, WPARAM, LPARAM) { return static_cast<LRESULT>(5000 + i); })));
  }
  EXPECT_FALSE(DeleteObject(pen));
  EXPECT_EQ(SelectObject(hdc, pen), 0u);
  EXPECT_EQ(GetPixel(goneSurface, 0, 0), CLR_INVALID);
  EXPECT_FALSE(DeleteDC(goneSurface));
  EXPECT_FALSE(IsWindow(goneWindow));
  EXPECT_EQ(SendMessageA(goneWindow, WM_PAINT, 0, 0), 0);

  const RECT all{0, 0, 1, 1};
  for (int i = 0; i < 300; ++i) {
    const auto k = static_cast<std::size_t>(i);
    EXPECT_NE(held[k], pen);
    EXPECT_NE(surfaces[k], goneSurface);
    EXPECT_NE(windows[k], goneWindow);
    ASSERT_TRUE(FillRect(hdc, &all, held[k]));
    EXPECT_EQ(GetPixel(hdc, 0, 0), RGB(i % 256, i / 256, 7)) << i;
    EXPECT_EQ(GetPixel(surfaces[k], 0, i % 3), kWhite) << i;
    EXPECT_EQ(GetPixel(surfaces[k], 0, 1 + i % 3), CLR_INVALID) << i;
    EXPECT_EQ(SendMessageA(windows[k], WM_PAINT, 0, 0), 5000 + i);
  }
  EXPECT_EQ(std::set<HBRUSH>(held.begin(), held.end()).size(), held.size());
  for (int i = 0; i < 300; ++i) {
    const auto k = static_cast<std::size_t>(i);
    EXPECT_TRUE(DeleteObject(held[k]));
    EXPECT_TRUE(DeleteDC(surfaces[k]));
    EXPECT_TRUE(DestroyWindow(windows[k]));
  }
  DeleteDC(hdc);
}

// Text: the expectations are properties of the image (where pixels changed and where not),
// since exact glyph shapes are the font's.
class TextTest : public SurfaceTest {
 protected:
  static constexpr COLORREF kGround = RGB(0, 128, 0);

  void OpenFilled(int width, int height) {
    Open(width, height);
    ASSERT_TRUE(internal::ClearSurface(hdc_, kGround));
    ASSERT_TRUE(internal::SetSurfaceFont(hdc_, FontDesc{"Verdana", 12, true}));
  }

  struct Ink {
    int count = 0;
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;  // inclusive bounds
  };
  Ink InkOf() const {
    Ink ink;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        if (GetPixel(hdc_, x, y) == kGround) continue;
        ++ink.count;
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y);
      }
    }
    return ink;
  }
  std::vector<COLORREF> Image() const {
    std::vector<COLORREF> pixels;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) pixels.push_back(GetPixel(hdc_, x, y));
    }
    return pixels;
  }
  std::vector<COLORREF> Draw(std::string_view text, RECT rect, std::uint32_t format) {
    internal::ClearSurface(hdc_, kGround);
    EXPECT_GT(DrawTextA(hdc_, text, &rect, format), 0);
    return Image();
  }
};

TEST_F(TextTest, TextDrawsGlyphsOnlyInItsColourAndIsClippedToTheRectangle) {
  OpenFilled(60, 30);
  EXPECT_EQ(SetTextColor(hdc_, kRed), RGB(0, 0, 0));
  EXPECT_EQ(SetTextColor(hdc_, kRed), kRed);
  RECT rect{10, 5, 40, 25};
  EXPECT_GT(DrawTextA(hdc_, "WWWWWWWWWW", &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE), 0);
  const Ink ink = InkOf();
  ASSERT_GT(ink.count, 0);
  // Ten wide letters do not fit into 30 pixels: they reach both sides and stop there.
  EXPECT_EQ(ink.left, 10);
  EXPECT_EQ(ink.right, 39);
  EXPECT_GE(ink.top, 5);
  EXPECT_LE(ink.bottom, 24);
  // No background box: the rows above and below the glyphs keep the ground.
  EXPECT_GT(ink.top, 5);
  EXPECT_LT(ink.bottom, 24);
  bool sawTextColour = false;
  for (int y = ink.top; y <= ink.bottom; ++y) {
    for (int x = ink.left; x <= ink.right; ++x) {
      const COLORREF c = GetPixel(hdc_, x, y);
      if (c == kRed) sawTextColour = true;
      // Smoothed edges mix the text colour into the ground, never anything else.
      EXPECT_EQ(c & 0xFF0000, 0u);
    }
  }
  EXPECT_TRUE(sawTextColour);
}

TEST_F(TextTest, AlignmentPlacesTheTextInTheRectangle) {
  OpenFilled(100, 20);
  const RECT rect{0, 0, 100, 20};
  Draw("I", rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  const Ink centred = InkOf();
  ASSERT_GT(centred.count, 0);
  EXPECT_LE(std::abs((centred.left + centred.right) - 99), 3);
  EXPECT_LE(std::abs((centred.top + centred.bottom) - 19), 5);
  Draw("I", rect, DT_LEFT | DT_SINGLELINE);
  const Ink left = InkOf();
  EXPECT_LT(left.right, 10);
  EXPECT_LT(left.top, centred.top);
  Draw("I", rect, DT_RIGHT | DT_SINGLELINE);
  EXPECT_GT(InkOf().left, 90);
}

TEST_F(TextTest, AmpersandUnderlinesTheNextCharacterAndTwoDrawOne) {
  OpenFilled(80, 24);
  const RECT rect{0, 0, 80, 24};
  const std::uint32_t centred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  EXPECT_EQ(Draw("a&&b", rect, centred), Draw("a&b", rect, centred | DT_NOPREFIX));
  EXPECT_NE(Draw("a&b", rect, centred | DT_NOPREFIX), Draw("ab", rect, centred | DT_NOPREFIX));

  const std::vector<COLORREF> plain = Draw("OK", rect, centred | DT_NOPREFIX);
  const Ink plainInk = InkOf();
  const std::vector<COLORREF> marked = Draw("&OK", rect, centred);
  ASSERT_NE(plain, marked);
  // What the marker adds is an underline below the letters, under the first one only.
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                            static_cast<std::size_t>(x);
      if (plain[i] == marked[i]) continue;
      EXPECT_GT(y, plainInk.bottom - 1) << "at (" << x << ", " << y << ")";
      EXPECT_LT(x, (plainInk.left + plainInk.right) / 2 + 1) << "at (" << x << ", " << y << ")";
    }
  }
}

TEST_F(TextTest, EightBitTextIsUtf8) {
  OpenFilled(60, 24);
  const RECT rect{0, 0, 60, 24};
  // One character of two bytes draws one glyph: narrower than two glyphs of its bytes would be.
  Draw("\xC3\xA4", rect, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
  const Ink umlaut = InkOf();
  Draw("a", rect, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
  const Ink a = InkOf();
  ASSERT_GT(umlaut.count, a.count);
  EXPECT_LE(umlaut.right - umlaut.left, a.right - a.left + 1);
  EXPECT_LT(umlaut.top, a.top);
}

// Text drawn again with one thing changed must be drawn anew, not be the picture of the last
// time: each row changes one thing between two drawings and checks what only a new drawing shows.
TEST_F(TextTest, TextDrawnAgainWithOneThingChangedIsDrawnAnew) {
  constexpr COLORREF kBlue = RGB(0, 0, 255);
  constexpr COLORREF kOtherGround = RGB(0, 0, 128);
  struct Case {
    const char* name;
    std::function<void(std::string&, RECT&)> change;
    std::function<void(const Ink& first)> check;
  };
  const Case cases[] = {
      {"the pixels under it: none of the old ground is left",
       [&](std::string&, RECT&) { internal::ClearSurface(hdc_, kOtherGround); },
       [&](const Ink&) {
         for (int y = 0; y < height_; ++y) {
           for (int x = 0; x < width_; ++x) ASSERT_NE(GetPixel(hdc_, x, y), kGround);
         }
       }},
      {"the text colour: no red left in the glyphs",
       [&](std::string&, RECT&) { SetTextColor(hdc_, kBlue); },
       [&](const Ink& first) {
         const Ink ink = InkOf();
         EXPECT_EQ(ink.count, first.count);
         for (int y = 0; y < height_; ++y) {
           for (int x = 0; x < width_; ++x) ASSERT_EQ(GetPixel(hdc_, x, y) & 0xFF, 0u);
         }
       }},
      {"the text: wider ink", [](std::string& text, RECT&) { text = "WWW"; },
       [&](const Ink& first) {
         EXPECT_GT(InkOf().right - InkOf().left, first.right - first.left);
       }},
      {"the text, as long as before: narrower ink", [](std::string& text, RECT&) { text = "II"; },
       [&](const Ink& first) {
         EXPECT_LT(InkOf().right - InkOf().left, first.right - first.left);
         EXPECT_LT(InkOf().count, first.count);
       }},
      {"the rectangle: the ink moves with it",
       [](std::string&, RECT& rect) {
         rect = {40, 0, 80, 24};
       },
       [&](const Ink& first) {
         EXPECT_GE(InkOf().left, 40);
         EXPECT_EQ(InkOf().count, first.count);
       }},
      {"the font: taller ink",
       [&](std::string&, RECT&) {
         internal::SetSurfaceFont(hdc_, FontDesc{"Verdana", 14, true});
       },
       [&](const Ink& first) {
         EXPECT_GT(InkOf().bottom - InkOf().top, first.bottom - first.top);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenFilled(80, 24);
    SetTextColor(hdc_, kRed);
    std::string text = "OK";
    RECT rect{0, 0, 40, 24};
    Draw(text, rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    const Ink first = InkOf();
    ASSERT_GT(first.count, 0);
    ASSERT_LT(first.right, 40);
    internal::ClearSurface(hdc_, kGround);
    c.change(text, rect);
    EXPECT_GT(DrawTextA(hdc_, text, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE), 0);
    c.check(first);
    DeleteDC(hdc_);
    hdc_ = 0;
  }
}

// A surface keeps the last few captions it drew; drawn again over the same pixels, each comes
// out as it did the first time, with the same height, also after more captions than it keeps.
TEST_F(TextTest, TextDrawnAgainOverTheSamePixelsComesOutTheSame) {
  OpenFilled(60, 24);
  RECT rect{0, 0, 60, 24};
  const std::uint32_t centred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  const std::vector<COLORREF> first = Draw("&OK", rect, centred);
  const int height = DrawTextA(hdc_, "&OK", &rect, centred);
  for (const char* other : {"1", "22", "&Apply", "Cancel", "x&&y", "&OK"}) {
    SCOPED_TRACE(other);
    Draw(other, rect, centred);
  }
  // More day numbers than any number of months shows, so that every kept picture is replaced.
  for (int day = 1; day <= 200; ++day) Draw(std::to_string(day), rect, centred);
  internal::ClearSurface(hdc_, kGround);
  EXPECT_EQ(DrawTextA(hdc_, "&OK", &rect, centred), height);
  EXPECT_EQ(Image(), first);
  EXPECT_EQ(Draw("&OK", rect, centred), first);
}

// A text's picture is taken again only over exactly the ground it was drawn on: over the same
// ground, on the same surface or another, it comes out as drawn the first time, whatever the
// pattern of the ground; over a ground that differs only in one row under the ink it is drawn
// anew, so its ink blends with that row.
TEST_F(TextTest, APictureIsTakenAgainOnlyOverExactlyItsGround) {
  struct Ground {
    const char* name;
    COLORREF (*colour)(int x, int y);
  };
  const Ground grounds[] = {
      {"one colour", [](int, int) { return kGround; }},
      {"one colour to each row, as a button face",
       [](int, int y) { return RGB(200, 250 - 5 * y, 180); }},
      {"one colour to each column", [](int x, int) { return RGB((9 * x) % 256, 60, 90); }},
      {"every pixel unlike its neighbours",
       [](int x, int y) { return (x + y) % 2 != 0 ? RGB(250, 250, 250) : RGB(200, 210, 220); }},
  };
  constexpr int kWidth = 60;
  constexpr int kHeight = 24;
  constexpr int kOddRow = 12;  // through the middle of the glyphs
  const std::uint32_t centred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  const auto drawOver = [&](HDC hdc, const Ground& ground, bool oddRow) {
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        SetPixel(hdc, x, y, oddRow && y == kOddRow ? RGB(0, 0, 255) : ground.colour(x, y));
      }
    }
    RECT rect{0, 0, kWidth, kHeight};
    EXPECT_GT(DrawTextA(hdc, "OK", &rect, centred), 0);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) pixels.push_back(GetPixel(hdc, x, y));
    }
    return pixels;
  };
  for (const Ground& ground : grounds) {
    SCOPED_TRACE(ground.name);
    OpenFilled(kWidth, kHeight);
    SetTextColor(hdc_, kRed);
    const std::vector<COLORREF> first = drawOver(hdc_, ground, false);
    EXPECT_EQ(drawOver(hdc_, ground, false), first) << "the same surface";
    const HDC other = CreateMemoryDC(kWidth, kHeight);
    ASSERT_TRUE(internal::SetSurfaceFont(other, FontDesc{"Verdana", 12, true}));
    SetTextColor(other, kRed);
    EXPECT_EQ(drawOver(other, ground, false), first) << "another surface";

    const std::vector<COLORREF> odd = drawOver(other, ground, true);
    int inkThatBlends = 0;
    for (int x = 0; x < kWidth; ++x) {
      const std::size_t i = static_cast<std::size_t>(kOddRow) * static_cast<std::size_t>(kWidth) +
                            static_cast<std::size_t>(x);
      if (first[i] != ground.colour(x, kOddRow) && odd[i] != first[i]) ++inkThatBlends;
    }
    EXPECT_GT(inkThatBlends, 0) << "ink over the other row looks as over the first ground";
    DeleteDC(other);
    DeleteDC(hdc_);
    hdc_ = 0;
  }
}

// Another surface drawing the same caption over the same pixels gets the same picture; one with
// another ground, colour or font under the same caption draws its own.
TEST_F(TextTest, SurfacesOfOneGroundGetOnePictureAndOthersTheirOwn) {
  OpenFilled(60, 24);
  SetTextColor(hdc_, kRed);
  RECT rect{0, 0, 60, 24};
  const std::uint32_t centred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  const std::vector<COLORREF> first = Draw("&OK", rect, centred);
  const int height = DrawTextA(hdc_, "&OK", &rect, centred);
  const auto drawnOn = [&](COLORREF ground, COLORREF ink, double points) {
    const HDC other = CreateMemoryDC(60, 24);
    EXPECT_TRUE(internal::ClearSurface(other, ground));
    EXPECT_TRUE(internal::SetSurfaceFont(other, FontDesc{"Verdana", points, true}));
    SetTextColor(other, ink);
    EXPECT_EQ(DrawTextA(other, "&OK", &rect, centred) == height, points == 12);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 60; ++x) pixels.push_back(GetPixel(other, x, y));
    }
    DeleteDC(other);
    return pixels;
  };
  EXPECT_EQ(drawnOn(kGround, kRed, 12), first);
  for (const COLORREF pixel : drawnOn(RGB(0, 0, 128), kRed, 12)) ASSERT_NE(pixel, kGround);
  for (const COLORREF pixel : drawnOn(kGround, RGB(0, 0, 255), 12)) ASSERT_EQ(pixel & 0xFF, 0u);
  EXPECT_NE(drawnOn(kGround, kRed, 16), first);
}

TEST_F(TextTest, LargerFontDrawsTallerText) {
  OpenFilled(80, 40);
  const RECT rect{0, 0, 80, 40};
  ASSERT_TRUE(internal::SetSurfaceFont(hdc_, FontDesc{"Verdana", 8.25}));
  Draw("H", rect, DT_LEFT | DT_SINGLELINE);
  const Ink small = InkOf();
  ASSERT_TRUE(internal::SetSurfaceFont(hdc_, FontDesc{"Verdana", 18}));
  Draw("H", rect, DT_LEFT | DT_SINGLELINE);
  const Ink large = InkOf();
  EXPECT_GT(large.bottom - large.top, small.bottom - small.top + 5);
  RECT none{0, 0, 10, 10};
  EXPECT_EQ(DrawTextA(0, "x", &none, 0), 0);
  EXPECT_EQ(DrawTextA(hdc_, "x", nullptr, 0), 0);
}

}  // namespace
}  // namespace platform
