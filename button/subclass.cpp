#include "button/subclass.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace button {
namespace {

using platform::HWND;

// Our stubs of every hooked window, lowest (first installed) first. Unhooking a stub that is not
// the window's current procedure re-links the stub whose previous procedure it is, so hooks can
// be removed in any order.
std::unordered_map<HWND, std::vector<SubclassStub*>>& Chains() {
  static std::unordered_map<HWND, std::vector<SubclassStub*>> chains;
  return chains;
}

// A handler run from a stub may unhook stubs that are still on the call stack (its own, or one
// below it that is waiting for its previous procedure to return). Those are kept here until the
// outermost stub returns, so none is destroyed while it runs.
int dispatchDepth = 0;
std::vector<std::shared_ptr<SubclassStub>>& Unhooked() {
  static std::vector<std::shared_ptr<SubclassStub>> unhooked;
  return unhooked;
}

class DispatchScope {
 public:
  DispatchScope() { ++dispatchDepth; }
  DispatchScope(const DispatchScope&) = delete;
  DispatchScope& operator=(const DispatchScope&) = delete;
  ~DispatchScope() {
    if (--dispatchDepth == 0 && !Unhooked().empty()) {
      auto done = std::exchange(Unhooked(), {});
    }
  }
};

// The lists keep message numbers as WatchMessage takes them.
bool Contains(const std::vector<std::int32_t>& list, platform::UINT uMsg) {
  for (const std::int32_t entry : list) {
    if (static_cast<platform::UINT>(entry) == uMsg) return true;
  }
  return false;
}

}  // namespace

// Takes the stub out of the window's chain. When something that is not one of our stubs was
// installed above it, the stub cannot be bypassed; it stays where it is, owner-less and with
// empty lists, and only passes messages on.
void Subclasser::Unlink(platform::HWND hWnd, SubclassStub& stub) {
  auto chain = Chains().find(hWnd);
  if (chain == Chains().end()) return;
  std::vector<SubclassStub*>& stubs = chain->second;
  if (platform::GetWindowLongA(hWnd, platform::GWL_WNDPROC).get() == &stub) {
    platform::SetWindowLongA(hWnd, platform::GWL_WNDPROC, stub.PrevWndProc());
  } else {
    const auto above = std::ranges::find_if(
        stubs, [&stub](const SubclassStub* other) { return other->PrevWndProc().get() == &stub; });
    if (above != stubs.end()) (*above)->prevWndProc_ = stub.PrevWndProc();
  }
  ++SubclassStub::chainsVersion_;
  std::erase(stubs, &stub);
  if (stubs.empty()) Chains().erase(chain);
}

platform::LRESULT SubclassStub::Deliver(platform::HWND hWnd, platform::UINT uMsg,
                                        platform::WPARAM wParam, platform::LPARAM lParam) {
  const DispatchScope scope;
  platform::LRESULT lReturn = 0;
  bool bHandled = false;
  // The owner may rewrite the window, the message and its parameters before the phase after
  // it: the arguments are this call's own copies.
  if (!beforeMsgs_.empty() && owner_ != nullptr && Contains(beforeMsgs_, uMsg)) {
    (*owner_)(true, bHandled, lReturn, hWnd, uMsg, wParam, lParam);
    if (bHandled) return lReturn;
  }
  lReturn = platform::CallWindowProcA(prevWndProc_, hWnd, uMsg, wParam, lParam);
  if (!afterMsgs_.empty() && owner_ != nullptr && Contains(afterMsgs_, uMsg)) {
    (*owner_)(false, bHandled, lReturn, hWnd, uMsg, wParam, lParam);
  }
  return lReturn;
}

void SubclassStub::SetLists(std::vector<std::int32_t> before, std::vector<std::int32_t> after) {
  beforeMsgs_ = std::move(before);
  afterMsgs_ = std::move(after);
  watched_ = 0;
  for (const std::int32_t m : beforeMsgs_) watched_ |= Bit(static_cast<platform::UINT>(m));
  for (const std::int32_t m : afterMsgs_) watched_ |= Bit(static_cast<platform::UINT>(m));
  ++SubclassStub::chainsVersion_;
}

Subclasser::~Subclasser() {
  // UnhookWindow frees the highest record of a window, so walking down frees each record in
  // turn even where one window was hooked several times.
  for (std::size_t i = subclassData_.size(); i-- > 0;) {
    if (subclassData_[i].HookedWnd != 0) UnhookWindow(subclassData_[i].HookedWnd);
  }
}

std::int32_t Subclasser::HookWindow(platform::HWND hWnd) {
  std::int32_t index = subclassData_.empty() ? -1 : FindSubclassRecord(0, true);
  if (index < 0) {
    subclassData_.emplace_back();
    index = static_cast<std::int32_t>(subclassData_.size()) - 1;
  }
  SubclassRecord& record = subclassData_[static_cast<std::size_t>(index)];
  record.HookedWnd = hWnd;
  // The stub is complete before the window can call it: it is made with the procedure it is
  // about to replace (nothing is dispatched in between).
  platform::WNDPROC previous = platform::GetWindowLongA(hWnd, platform::GWL_WNDPROC);
  auto stub = previous ? std::make_shared<SubclassStub>(&callback_, previous) : nullptr;
  if (!stub || platform::SetWindowLongA(hWnd, platform::GWL_WNDPROC, stub) != previous) {
    record.HookedWnd = 0;
    return -1;
  }
  Chains()[hWnd].push_back(stub.get());
  record.StubPtr = std::move(stub);
  return index;
}

void Subclasser::WatchMessage(platform::HWND hWnd, std::int32_t uMsg, std::int32_t when) {
  const std::int32_t index = FindSubclassRecord(hWnd, false);
  if (index < 0) return;
  SubclassRecord& record = subclassData_[static_cast<std::size_t>(index)];
  if ((when & HookBefore) != 0) {
    AddToMessageList(uMsg, record.BeforeMsgs, record.BeforeCount, record);
  }
  if ((when & HookAfter) != 0) {
    AddToMessageList(uMsg, record.AfterMsgs, record.AfterCount, record);
  }
}

void Subclasser::AddToMessageList(std::int32_t uMsg, std::vector<std::int32_t>& list,
                                  std::int32_t& count, const SubclassRecord& record) {
  if (std::ranges::find(list, uMsg) != list.end()) return;
  ++count;
  list.push_back(uMsg);
  record.StubPtr->SetLists(record.BeforeMsgs, record.AfterMsgs);
}

void Subclasser::UnhookWindow(platform::HWND hWnd) {
  const std::int32_t index = FindSubclassRecord(hWnd, false);
  if (index < 0) return;
  SubclassRecord& record = subclassData_[static_cast<std::size_t>(index)];
  if (std::shared_ptr<SubclassStub> stub = std::move(record.StubPtr)) {
    Unlink(hWnd, *stub);
    stub->SetLists({}, {});
    stub->owner_ = nullptr;
    if (dispatchDepth > 0) Unhooked().push_back(std::move(stub));
  }
  record = SubclassRecord{};
}

std::int32_t Subclasser::FindSubclassRecord(platform::HWND hWnd, bool forAdding) const {
  // Window 0 is no window: without this a lookup for it would find a free record.
  if (!forAdding && hWnd == 0) return -1;
  const platform::HWND wanted = forAdding ? 0 : hWnd;
  for (auto i = static_cast<std::int32_t>(subclassData_.size()) - 1; i >= 0; --i) {
    if (subclassData_[static_cast<std::size_t>(i)].HookedWnd == wanted) return i;
  }
  return -1;
}

}  // namespace button
