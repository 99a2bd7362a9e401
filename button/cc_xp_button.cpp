#include "button/cc_xp_button.h"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "button/colors.h"
#include "platform/application.h"
#include "platform/form.h"
#include "text/characters.h"

namespace button {
namespace {

using platform::COLORREF;

constexpr std::int16_t LeftButton = 1;

// The caption's characters as the caption shows them, so that the access key is the character
// drawn underlined.
std::vector<std::string_view> Characters(std::string_view caption) {
  std::vector<std::string_view> characters;
  for (std::size_t at = 0; at < caption.size();) {
    const std::size_t length = text::CharacterLength(caption, at);
    characters.push_back(caption.substr(at, length));
    at += length;
  }
  return characters;
}

}  // namespace

void ccXPButton::zSubclass_Proc(bool /*bBefore*/, bool& /*bHandled*/,
                                platform::LRESULT& /*lReturn*/, platform::HWND& /*lng_hWnd*/,
                                platform::UINT& uMsg, platform::WPARAM& wParam,
                                platform::LPARAM& /*lParam*/) {
  // Told apart by the message alone: only the own window registers WM_MOUSELEAVE, only the
  // parent form the activation message.
  switch (uMsg) {
    case platform::WM_MOUSELEAVE:
      MouseLeft();
      break;
    case platform::WM_ACTIVATE:
    case platform::WM_NCACTIVATE:
      if (wParam != 0) {
        ParentActivated();
      } else {
        ParentDeactivated();
      }
      break;
    default:
      break;
  }
}

void ccXPButton::SnapMouseTo() {
  if (!HasBase()) return;
  platform::POINT point{0, 0};
  platform::ClientToScreen(hWnd_, &point);
  // Halves round to the even number in the default rounding mode: a 33 pixel wide button at screen
  // x 100 gives 116.5 and so 116.
  const int x = static_cast<int>(std::nearbyint(point.x + Base().ScaleWidth() / 2.0));
  const int y = static_cast<int>(std::nearbyint(point.y + Base().ScaleHeight() / 2.0));
  platform::SetCursorPos(x, y);
}

platform::HWND ccXPButton::hWnd() const {
  return hWnd_;
}

const std::string& ccXPButton::Caption() const {
  return Caption_;
}

platform::Status ccXPButton::SetCaption(std::string_view caption) {
  if (auto status = RequireBase(); !status) return status;
  Caption_ = caption;
  Base().SetAccessKeys(GetAccessKey());
  // The state is the same as before, so ShowState would paint nothing; the new text needs
  // DrawButton.
  DrawButton(CurState_);
  Base().PropertyChanged("Caption");
  return {};
}

bool ccXPButton::Enabled() const {
  return Enabled_;
}

platform::Status ccXPButton::SetEnabled(bool enabled) {
  if (auto status = RequireBase(); !status) return status;
  Enabled_ = enabled;
  Base().SetEnabled(enabled);
  // One of the two places where suppressed drawing is released.
  NoRedraw = false;
  // The pointer outranks the default mark, and both count only while enabled; a disabled button
  // always ends in the last branch.
  if (Flags.MouseOver && Enabled_) {
    DrawButton(StateHot);
  } else if (Flags.IsDefault && enabled) {
    DrawButton(StateFocused);
  } else {
    ShowState(enabled ? StateNormal : StateDisabled);
  }
  Base().PropertyChanged("Enabled");
  return {};
}

platform::FontRef ccXPButton::Font() const {
  return pFONT;
}

platform::Status ccXPButton::SetFont(platform::FontRef font) {
  if (auto status = RequireBase(); !status) return status;
  if (!font) return std::unexpected(platform::Error::InvalidArgument);
  // Must come before the assignment, because the listener's number belongs to the old font object.
  StopListeningToFont();
  pFONT = std::move(font);
  ListenToFont();
  // Replacing the reference changes no font object, so no listener fires; the handler is called
  // directly to pass the font to the base, repaint and notify.
  pFONT_FontChanged({});
  return {};
}

// Runs for every change of the font object, whoever holds the reference that changed it.
void ccXPButton::pFONT_FontChanged(std::string_view /*PropertyName*/) {
  if (!HasBase()) return;
  Base().SetFont(pFONT);
  DrawButton(CurState_);
  Base().PropertyChanged("Font");
}

COLORREF ccXPButton::ForeColor() const {
  return ForeColor_;
}

platform::Status ccXPButton::SetForeColor(COLORREF color) {
  if (auto status = RequireBase(); !status) return status;
  ForeColor_ = color;
  Base().SetForeColor(color);
  DrawButton(CurState_);
  Base().PropertyChanged("ForeColor");
  return {};
}

bool ccXPButton::FocusRect() const {
  return FocusRect_;
}

platform::Status ccXPButton::SetFocusRect(bool focusRect) {
  if (auto status = RequireBase(); !status) return status;
  FocusRect_ = focusRect;
  if (Flags.HasFocus) DrawButton(CurState_);
  Base().PropertyChanged("FocusRect");
  return {};
}

ButtonState ccXPButton::CurState() const {
  return CurState_;
}

std::string ccXPButton::UserControl_AccessibleText() const {
  return Caption_;
}

bool ccXPButton::UserControl_AccessiblePressed() const {
  // Reports the look and not Flags.Pressed, so a press dragged off the button, which shows
  // Focused, is not reported as pressed.
  return CurState_ == StatePressed;
}

ccXPButton::~ccXPButton() {
  // The listener captures `this` and the font is shared, so it could outlive the button and call
  // into a dead object. After Terminate this does nothing.
  StopListeningToFont();
}

void ccXPButton::InitColors() {
  BorderColors = colors::kBorder;
  TopLine1Colors = colors::kTopLine1;
  TopLine2Colors = colors::kTopLine2;
  BottomLine1Colors = colors::kBottomLine1;
  BottomLine2Colors = colors::kBottomLine2;
  CornerMidColors = colors::kCornerMid;
  CornerOuterColors = colors::kCornerOuter;
  CornerInnerColors = colors::kCornerInner;
  SideTopColors = colors::kSideTop;
  SideBottomColors = colors::kSideBottom;
}

// Spares a repaint for events that repeat, such as mouse moves. Where the picture must change
// though the state does not, callers use DrawButton.
void ccXPButton::ShowState(ButtonState state) {
  if (CurState_ != state) DrawButton(state);
}

// Returns false when the handler destroyed the button; the caller must then leave without touching
// a member. The handler is copied before the call, so it may replace Click or delete the button
// while it runs. With no handler set the result is true.
bool ccXPButton::RaiseClick() {
  const std::weak_ptr<const int> alive = lifetime_;
  if (auto handler = Click) handler();
  return !alive.expired();
}

// Guarded like RaiseClick. Its callers invoke it as their last step, so they need not look at the
// result.
bool ccXPButton::RaiseFormActivate(std::int32_t State) {
  const std::weak_ptr<const int> alive = lifetime_;
  if (auto handler = FormActivate) handler(State);
  return !alive.expired();
}

void ccXPButton::TrackMouseLeave(platform::HWND window) {
  // cbSize must equal the size of the structure; the assertion stops the build if the fixed 16 no
  // longer fits.
  static_assert(sizeof(platform::TRACKMOUSEEVENT) == 16);
  platform::TRACKMOUSEEVENT request;
  request.cbSize = 16;
  request.dwFlags = platform::TME_LEAVE;
  request.hwndTrack = window;
  request.dwHoverTime = 0;
  platform::TrackMouseEvent(&request);
}

std::string ccXPButton::GetAccessKey() const {
  // Positions count characters from 1, as the loop's condition P + 1 < L is meant over them.
  const std::vector<std::string_view> caption = Characters(Caption_);
  const std::size_t L = caption.size();
  if (L == 0) return {};
  std::size_t P = 1;
  while (P + 1 < L) {
    std::size_t marker = 0;
    for (std::size_t q = P; q <= L; ++q) {
      if (caption[q - 1] == "&") {
        marker = q;
        break;
      }
    }
    if (marker == 0 || marker == L) return {};
    std::string next(caption[marker]);
    if (next.size() == 1) next[0] = text::LowerAscii(next[0]);
    if (next != "&") return next;
    P = marker + 2;
  }
  return {};
}

void ccXPButton::ListenToFont() {
  if (pFONT) {
    fontListener_ = pFONT->AddListener(
        [this](std::string_view propertyName) { pFONT_FontChanged(propertyName); });
  }
}

void ccXPButton::StopListeningToFont() {
  if (pFONT && fontListener_ != 0) pFONT->RemoveListener(fontListener_);
  // Zero means not listening, which makes a second call harmless: Terminate and the destructor
  // both come here.
  fontListener_ = 0;
}

platform::Status ccXPButton::RequireBase() const {
  if (!HasBase()) return std::unexpected(platform::Error::InvalidHandle);
  return {};
}

void ccXPButton::UserControl_Initialize() {
  // Keeps the setters called during loading from painting one by one.
  NoRedraw = true;
  InitColors();
  if (!HasBase()) return;
  pFONT = Base().Font();
  ListenToFont();
  hWnd_ = Base().hWnd();
}

// Picks the first of &OK, &Cancel and &Apply that no button on the form carries, and the control's
// own name when all three are taken.
void ccXPButton::UserControl_InitProperties() {
  if (!HasBase()) return;
  // Bars on both sides make the searches match whole captions: with "|&OK now|" on the form,
  // "|&OK|" is not found and &OK is still free.
  std::string S = "|";
  for (const platform::Control* control : Base().Parent().Controls()) {
    if (control == nullptr) continue;
    // Controls of other classes, or without an object, give null here and are skipped.
    if (const auto* other = dynamic_cast<const ccXPButton*>(control->Object())) {
      S += other->Caption();
      S += '|';
    }
  }
  std::string caption;
  if (!S.contains("|&OK|")) {
    caption = "&OK";
  } else if (!S.contains("|&Cancel|")) {
    caption = "&Cancel";
  } else if (!S.contains("|&Apply|")) {
    caption = "&Apply";
  } else {
    caption = Base().ExtenderName();
  }
  if (!SetCaption(caption) || !SetForeColor(0) || !SetEnabled(true)) return;
  SetFocusRect(true);
}

// Stops at the first setting that cannot be read or applied; those before it stay in force, and
// the windows are not hooked.
platform::Status ccXPButton::UserControl_ReadProperties(const platform::PropertyBag& bag) {
  if (auto status = RequireBase(); !status) return status;
  hWndParent = Base().Parent().hWnd();

  const auto caption = bag.ReadText("Caption", "&OK");
  if (!caption) return std::unexpected(caption.error());
  if (auto status = SetCaption(*caption); !status) return status;

  const auto foreColor = bag.ReadLong("ForeColor", 0);
  if (!foreColor) return std::unexpected(foreColor.error());
  if (auto status = SetForeColor(static_cast<COLORREF>(*foreColor)); !status) return status;

  const auto font = bag.ReadFont("Font", pFONT);
  if (!font) return std::unexpected(font.error());
  // The read can succeed and still hold a null font, which is refused here as a wrong type before
  // SetFont sees it.
  if (!*font) return std::unexpected(platform::Error::TypeMismatch);
  if (auto status = SetFont(*font); !status) return status;

  const auto focusRect = bag.ReadBoolean("FocusRect", true);
  if (!focusRect) return std::unexpected(focusRect.error());
  if (auto status = SetFocusRect(*focusRect); !status) return status;

  // Enabled is applied last because SetEnabled lifts NoRedraw; any setter placed after it would
  // paint on its own.
  const auto enabled = bag.ReadBoolean("Enabled", true);
  if (!enabled) return std::unexpected(enabled.error());
  if (auto status = SetEnabled(*enabled); !status) return status;

  // Only a running form is intercepted; a form in a design surface is left alone.
  if (Base().AmbientUserMode()) {
    SubclassData.HookWindow(hWnd_);
    SubclassData.WatchMessage(hWnd_, platform::WM_MOUSELEAVE, HookAfter);
    SubclassData.HookWindow(hWndParent);
    // Windows sends WM_ACTIVATE to top-level windows only, so an MDI child's activation is
    // followed through WM_NCACTIVATE.
    SubclassData.WatchMessage(
        hWndParent, Base().Parent().MDIChild() ? platform::WM_NCACTIVATE : platform::WM_ACTIVATE,
        HookAfter);
  }

  NoRedraw = false;
  // CurState_ may already hold this state from the setters, in which case ShowState would leave
  // the button unpainted.
  DrawButton(CurState_);
  return {};
}

platform::Status ccXPButton::UserControl_WriteProperties(platform::PropertyBag& bag) {
  // The defaults here equal those in ReadProperties; if they differed, a setting omitted for being
  // at its default could read back as another value.
  bag.WriteText("Caption", Caption_, "&OK");
  bag.WriteBoolean("Enabled", Enabled_, true);
  bag.WriteLong("ForeColor", static_cast<std::int32_t>(ForeColor_), 0);
  if (!pFONT) return std::unexpected(platform::Error::InvalidArgument);
  bag.WriteFont("Font", *pFONT);
  bag.WriteBoolean("FocusRect", FocusRect_, true);
  return {};
}

void ccXPButton::UserControl_Resize() {
  if (!HasBase()) return;
  // The assignments raise Resize again before they return; NoRedraw keeps those from drawing.
  // A corrected button is redrawn here at once, unless drawing was already suppressed before
  // (a button still being created stays undrawn until its settings are read).
  const bool suppressed = NoRedraw;
  bool corrected = false;
  if (Base().Height() < 100) {
    NoRedraw = true;
    corrected = true;
    Base().SetHeight(100);
  }
  if (Base().Width() < 100) {
    NoRedraw = true;
    corrected = true;
    Base().SetWidth(100);
  }
  // Restores what was found on entry. For 60 by 40 twips, SetHeight raises a nested Resize that
  // also corrects the width, with NoRedraw already set; back here the width is 100, drawing is
  // allowed again and the button is painted once.
  if (corrected) NoRedraw = suppressed;
  if (!NoRedraw) DrawButton(CurState_);
}

void ccXPButton::UserControl_Terminate() {
  StopListeningToFont();
  // Released only after the listener is gone, since StopListeningToFont reaches the font through
  // this reference.
  pFONT.reset();
  if (HasBase() && Base().AmbientUserMode()) {
    SubclassData.UnhookWindow(hWnd_);
    SubclassData.UnhookWindow(hWndParent);
  }
}

void ccXPButton::UserControl_MouseDown(std::int16_t Button, std::int16_t /*Shift*/, float /*x*/,
                                       float /*y*/) {
  // Kept for every button, because DblClick arrives without saying which one was used.
  LastButton = Button;
  if (Button == LeftButton) {
    // Set at the press itself, so the Click on release does not depend on a GotFocus event having
    // arrived.
    Flags.HasFocus = true;
    Flags.Pressed = true;
    Flags.MouseHeld = true;
    ShowState(StatePressed);
  }
}

void ccXPButton::UserControl_MouseUp(std::int16_t Button, std::int16_t /*Shift*/, float /*x*/,
                                     float /*y*/) {
  if (Button != LeftButton) return;
  // A Click needs an active parent, the pointer over the button, the focus and a press still under
  // way. Releasing outside shows Focused and raises nothing.
  if (Flags.ParentActive && Flags.MouseOver) {
    ShowState(StateHot);
    // The flags are cleared after Click returns, so they end False whatever its handler did.
    if (Flags.HasFocus && Flags.Pressed && !RaiseClick()) return;
  } else if (Flags.ParentActive && Flags.HasFocus) {
    DrawButton(StateFocused);
  }
  Flags.Pressed = false;
  Flags.MouseHeld = false;
}

void ccXPButton::UserControl_MouseMove(std::int16_t Button, std::int16_t Shift, float x, float y) {
  if (!HasBase()) return;
  // The far edges count as inside.
  if (x >= 0 && x <= static_cast<float>(Base().ScaleWidth()) && y >= 0 &&
      y <= static_cast<float>(Base().ScaleHeight())) {
    Flags.MouseOver = true;
    // A leave request is spent once WM_MOUSELEAVE arrives, so each move inside asks again.
    TrackMouseLeave(hWnd_);
  } else {
    Flags.MouseOver = false;
  }
  // MouseOver is already recorded, so later events can use it, but the look stays: a held Space
  // keeps it Pressed, and an inactive form shows no Hot.
  if (!Flags.ParentActive || Flags.SpaceHeld) return;
  // Pressed is tested before Hot, so a press dragged out and back in shows Pressed again.
  if (Flags.MouseOver && Flags.Pressed) {
    ShowState(StatePressed);
  } else if (Flags.MouseOver) {
    ShowState(StateHot);
  } else if (Flags.HasFocus) {
    ShowState(StateFocused);
  } else {
    ShowState(StateNormal);
  }
  if (auto handler = MouseMove) handler(Button, Shift, x, y);
}

void ccXPButton::UserControl_DblClick() {
  if (LastButton != LeftButton) return;
  // Flags.Pressed is not set here, so this look has no press behind it and the release that
  // follows raises no Click on its account.
  DrawButton(StatePressed);
  if (auto handler = DblClick) handler();
}

void ccXPButton::UserControl_KeyDown(std::int16_t KeyCode, std::int16_t /*Shift*/) {
  switch (KeyCode) {
    case platform::VK_RETURN:
      // Return clicks on the way down, whereas Space only arms the button and UserControl_KeyUp
      // raises its Click.
      RaiseClick();
      break;
    case platform::VK_SPACE:
      // A mouse press under way owns Pressed, so Space is ignored both here and on its release.
      if (Flags.MouseHeld) break;
      Flags.SpaceHeld = true;
      Flags.Pressed = true;
      ShowState(StatePressed);
      break;
    // Arrow keys move the focus like Tab; the "+" stands for Shift, so Left and Up go backwards.
    case platform::VK_LEFT:
    case platform::VK_UP:
      platform::SendKeys("+{TAB}", false);
      break;
    case platform::VK_RIGHT:
    case platform::VK_DOWN:
      platform::SendKeys("{TAB}", false);
      break;
    default:
      break;
  }
}

void ccXPButton::UserControl_KeyUp(std::int16_t KeyCode, std::int16_t /*Shift*/) {
  if (KeyCode != platform::VK_SPACE || Flags.MouseHeld) return;
  if (Flags.MouseOver) {
    ShowState(StateHot);
  } else {
    DrawButton(StateFocused);
  }
  // The look is already released when the handler runs. Pressed is false if losing the focus,
  // deactivating the form or an access key cancelled the press, and then there is no Click.
  if (Flags.Pressed && !RaiseClick()) return;
  Flags.SpaceHeld = false;
  Flags.Pressed = false;
}

void ccXPButton::UserControl_GotFocus() {
  Flags.HasFocus = true;
  // A mouse press can show Pressed before the focus arrives; without this return the next branch
  // would turn it to Hot.
  if (Flags.MouseOver && (CurState_ == StateHot || CurState_ == StatePressed)) return;
  if (Flags.MouseOver) {
    ShowState(StateHot);
  } else if (!Flags.Pressed) {
    DrawButton(StateFocused);
  }
}

void ccXPButton::UserControl_LostFocus() {
  Flags.HasFocus = false;
  // Leaving with Space down cancels the press, so its later release raises no Click.
  Flags.Pressed = false;
  Flags.SpaceHeld = false;
  if (!Enabled_) return;
  if (Flags.ParentActive && Flags.MouseOver) {
    // The form's default button keeps the Focused look even without the focus.
    ShowState(StateHot);
  } else if (Flags.ParentActive && Flags.IsDefault) {
    DrawButton(StateFocused);
  } else {
    ShowState(StateNormal);
  }
}

void ccXPButton::UserControl_AccessKeyPress(std::int16_t /*KeyAscii*/) {
  if (!Enabled_) return;
  if (Flags.SpaceHeld) {
    // The access key cancels a Space press: no Click now, and none on the Space release.
    Flags.SpaceHeld = false;
    Flags.Pressed = false;
    if (Flags.MouseOver) {
      ShowState(StateHot);
    } else {
      DrawButton(StateFocused);
    }
    return;
  }
  // Taken before DoEvents, because the pending events it handles may destroy the button.
  const std::weak_ptr<const int> alive = lifetime_;
  platform::DoEvents();
  if (!alive.expired()) RaiseClick();
}

void ccXPButton::UserControl_AmbientChanged(std::string_view PropertyName) {
  if (!HasBase()) return;
  // Updated for every ambient change, even while disabled, so that SetEnabled later finds the
  // current value; only a DisplayAsDefault change alters the look.
  Flags.IsDefault = Base().AmbientDisplayAsDefault();
  if (!Enabled_ || Flags.MouseOver || PropertyName != "DisplayAsDefault") return;
  if (Flags.IsDefault) {
    DrawButton(StateFocused);
  } else {
    ShowState(StateNormal);
  }
}

void ccXPButton::ParentActivated() {
  Flags.ParentActive = true;
  if (Enabled_) {
    if (Flags.MouseOver) {
      ShowState(StateHot);
    } else if (Flags.HasFocus || Flags.IsDefault) {
      // A button with neither focus nor default mark keeps the look it has.
      DrawButton(StateFocused);
    }
  }
  RaiseFormActivate(1);
}

void ccXPButton::ParentDeactivated() {
  // A press in progress ends here: its release raises no Click.
  Flags.ParentActive = false;
  Flags.Pressed = false;
  Flags.MouseHeld = false;
  Flags.SpaceHeld = false;
  // MouseOver and HasFocus are left alone, so ParentActivated can bring back the Hot or Focused
  // look.
  if (Enabled_) ShowState(StateNormal);
  RaiseFormActivate(0);
}

void ccXPButton::MouseLeft() {
  Flags.MouseOver = false;
  // While Space is held the button stays Pressed wherever the pointer goes, and a disabled one
  // keeps its look.
  if (Flags.SpaceHeld || CurState_ == StateDisabled) return;
  if (Flags.HasFocus || Flags.IsDefault) {
    if (CurState_ == StatePressed) {
      // A press dragged out keeps the focus it gave and shows Focused until the pointer comes
      // back; a Pressed look with no press under way (a double-click leaves one) has nothing to
      // come back to and falls to Normal.
      ShowState(Flags.Pressed ? StateFocused : StateNormal);
    } else if (CurState_ != StateFocused && Flags.ParentActive) {
      ShowState(StateFocused);
    }
    return;
  }
  ShowState(StateNormal);
}

void RegisterClass() {
  // Each call of the factory makes a separate button, found under the same ClassName that a form's
  // layout carries.
  platform::RegisterUserControlClass(ClassName, [] { return std::make_unique<ccXPButton>(); });
}

}  // namespace button
