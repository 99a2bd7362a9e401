// Every colour the button is painted with, as BGR values: the per-state tables InitColors copies
// into the control and the fixed colours of the face, the disabled caption and the focus
// rectangle. Only the painting reads them.
#pragma once

#include <array>

#include "platform/win32.h"

namespace button::colors {

using platform::COLORREF;

// Indexed by state, StateDisabled (0) to StatePressed (4).
inline constexpr std::array<COLORREF, 5> kBorder{0x00BAC7C9, 0x00743C00, 0x00743C00, 0x00743C00,
                                                 0x00743C00};
// The states 0 and 4 draw a flat face: their top and bottom lines are never read.
inline constexpr std::array<COLORREF, 5> kTopLine1{0, 0x00FFFFFF, 0x00FFE7CE, 0x00CEF3FF, 0};
inline constexpr std::array<COLORREF, 5> kTopLine2{0, 0x00FEFEFE, 0x00F7D7BD, 0x008CDBFF, 0};
inline constexpr std::array<COLORREF, 5> kBottomLine1{0, 0x00D6DFE2, 0x00E7AE8C, 0x0031B2FF, 0};
inline constexpr std::array<COLORREF, 5> kBottomLine2{0, 0x00C5D0D6, 0x00EF826B, 0x000096E6, 0};
inline constexpr std::array<COLORREF, 5> kCornerMid{0x008CB1C4, 0x00845521, 0x00845521, 0x00845521,
                                                    0x00845521};
inline constexpr std::array<COLORREF, 5> kCornerOuter{0x00BDC7CE, 0x00AD967B, 0x00AD967B,
                                                      0x00AD967B, 0x00AD967B};
inline constexpr std::array<COLORREF, 5> kCornerInner{0x008CB1C4, 0x00A57D52, 0x00A57D52,
                                                      0x00A57D52, 0x00A57D52};
// The side band has colours for the states 1 to 3 only, at index state - 1.
inline constexpr std::array<COLORREF, 3> kSideTop{0x00FBFCFC, 0x00F7D3BD, 0x009CDFE1};
inline constexpr std::array<COLORREF, 3> kSideBottom{0x00E6EBEC, 0x00E7AE8C, 0x0030B6FF};

inline constexpr COLORREF kFaceTop = 0x00FBFCFC;
inline constexpr COLORREF kFaceBottom = 0x00E6EBEC;
inline constexpr COLORREF kDisabledFace = 0x00EAF4F5;
inline constexpr COLORREF kPressedFace = 0x00DEE3E7;
inline constexpr COLORREF kDisabledText = 0x0092A1A1;
inline constexpr COLORREF kFocusRectText = 0x00000000;

}  // namespace button::colors
