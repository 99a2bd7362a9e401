// The shortcut past a run of stubs for a message none of them watches, so that a message to the
// window costs one call, not one per button (docs/performance.md, "A run of stubs").
#include "button/subclass.h"

namespace button {

std::uint64_t SubclassStub::chainsVersion_ = 1;

platform::LRESULT SubclassStub::operator()(platform::HWND hWnd, platform::UINT uMsg,
                                           platform::WPARAM wParam, platform::LPARAM lParam) {
  if (runVersion_ != chainsVersion_) SurveyRun();
  const std::uint64_t bit = Bit(uMsg);
  if ((runWatched_ & bit) == 0) return (*below_)(hWnd, uMsg, wParam, lParam);
  if ((watched_ & bit) == 0) return (*prevWndProc_)(hWnd, uMsg, wParam, lParam);
  return Deliver(hWnd, uMsg, wParam, lParam);
}

void SubclassStub::SurveyRun() {
  // Down the run as far as a stub whose survey still holds, or to its end.
  std::vector<SubclassStub*> stale{this};
  std::uint64_t watched = 0;
  platform::WindowProcedure* below = nullptr;
  for (SubclassStub* stub = this;;) {
    auto* next = dynamic_cast<SubclassStub*>(stub->prevWndProc_.get());
    if (next == nullptr) {
      below = stub->prevWndProc_.get();
      break;
    }
    if (next->runVersion_ == chainsVersion_) {
      watched = next->runWatched_;
      below = next->below_;
      break;
    }
    stale.push_back(next);
    stub = next;
  }
  for (auto it = stale.rbegin(); it != stale.rend(); ++it) {
    watched |= (*it)->watched_;
    (*it)->runWatched_ = watched;
    (*it)->below_ = below;
    (*it)->runVersion_ = chainsVersion_;
  }
}

}  // namespace button
