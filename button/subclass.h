// Message interception for the push button: one stub in front of a window's procedure per hook,
// handing the messages its owner registered to the owner's call-back. The owner decides what the
// messages mean; this file only delivers them and keeps every window's chain whole.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "platform/win32.h"

namespace button {

// When-flags of a registration; both may be given.
inline constexpr std::int32_t HookAfter = 1;   // after the window's own procedure
inline constexpr std::int32_t HookBefore = 2;  // before it

// The owner's call-back, with the parameters of zSubclass_Proc.
using SubclassCallback = std::function<void(
    bool bBefore, bool& bHandled, platform::LRESULT& lReturn, platform::HWND& lng_hWnd,
    platform::UINT& uMsg, platform::WPARAM& wParam, platform::LPARAM& lParam)>;

// A stub is an ordinary window procedure object: no generated code, no executable memory, so
// nothing here builds instructions, resolves entry points or patches bytes. It holds what it
// needs to deliver a message and is shared by the window's chain and its record, so a stub that
// is still running (re-entrantly, or below one that is) is never freed under its own feet.
class SubclassStub final : public platform::WindowProcedure {
 public:
  SubclassStub(const SubclassCallback* owner, platform::WNDPROC prevWndProc)
      : prevWndProc_(std::move(prevWndProc)), owner_(owner) {}

  // Every message of the window comes here, and nearly all of them are registered by nobody.
  // Such a message goes straight past the whole run of stubs below this one to the first
  // procedure that is not a stub: each of them would only have handed it on, so a chain of 55
  // stubs costs one call, not 55.
  platform::LRESULT operator()(platform::HWND hWnd, platform::UINT uMsg, platform::WPARAM wParam,
                               platform::LPARAM lParam) override;

  const platform::WNDPROC& PrevWndProc() const { return prevWndProc_; }
  std::span<const std::int32_t> BeforeMsgs() const { return beforeMsgs_; }
  std::span<const std::int32_t> AfterMsgs() const { return afterMsgs_; }

 private:
  friend class Subclasser;

  static constexpr std::uint64_t Bit(platform::UINT uMsg) {
    return std::uint64_t{1} << (uMsg & 63);
  }
  // The delivery of a message that may stand in a list: before phase, the previous procedure,
  // after phase.
  platform::LRESULT Deliver(platform::HWND hWnd, platform::UINT uMsg, platform::WPARAM wParam,
                            platform::LPARAM lParam);
  void SetLists(std::vector<std::int32_t> before, std::vector<std::int32_t> after);
  // Works out the run again, for this stub and the stubs below it.
  void SurveyRun();

  // Counts every change to any stub's lists or previous procedure: a stub's survey of its run
  // holds only while it was made at the current count.
  static std::uint64_t chainsVersion_;

  // What every message reads comes first, in one cache line. The run is this stub and each stub
  // that is the previous procedure of one in the run; it ends above the first procedure that is
  // not a SubclassStub (the window's own, or a foreign one), which is `below_`. The survey holds
  // while `runVersion_` equals the version of all chains, which every change of a list or of a
  // previous procedure counts up.
  std::uint64_t runVersion_ = 0;
  // One bit per message number modulo 64: a clear bit means in neither list of this stub
  // (`watched_`) or of any stub of the run (`runWatched_`).
  std::uint64_t runWatched_ = 0;
  std::uint64_t watched_ = 0;
  // Kept alive by the last stub of the run, which this stub keeps alive through the chain: no
  // stub ever lets go of a procedure that is not a stub.
  platform::WindowProcedure* below_ = nullptr;
  platform::WNDPROC prevWndProc_;  // never null
  const SubclassCallback* owner_;
  std::vector<std::int32_t> beforeMsgs_;
  std::vector<std::int32_t> afterMsgs_;
};

// One hooked window of one owner; free while HookedWnd is 0. The previous procedure lives in the
// stub alone, because unhooking a stub further down the chain re-links the one above it.
struct SubclassRecord {
  platform::HWND HookedWnd = 0;
  std::shared_ptr<SubclassStub> StubPtr;
  std::int32_t AfterCount = 0;
  std::int32_t BeforeCount = 0;
  std::vector<std::int32_t> AfterMsgs;
  std::vector<std::int32_t> BeforeMsgs;
};

// The records of one owner and the routines over them. Every routine stops quietly at its first
// failing step; none reports an error. Whatever is still hooked is unhooked on destruction, so
// no stub can call an owner that is gone.
class Subclasser {
 public:
  explicit Subclasser(SubclassCallback callback) : callback_(std::move(callback)) {}
  Subclasser(const Subclasser&) = delete;
  Subclasser& operator=(const Subclasser&) = delete;
  ~Subclasser();

  // Installs a new stub in front of the window's current procedure and returns the index of the
  // record used, or -1 when the window takes no procedure (it then stays as it was).
  std::int32_t HookWindow(platform::HWND hWnd);
  void WatchMessage(platform::HWND hWnd, std::int32_t uMsg, std::int32_t when);
  void UnhookWindow(platform::HWND hWnd);
  // Searches from the highest index down: for adding, the first free record; otherwise the
  // first record of hWnd. -1 when there is none.
  std::int32_t FindSubclassRecord(platform::HWND hWnd, bool forAdding) const;

  std::span<const SubclassRecord> SubclassData() const { return subclassData_; }

 private:
  static void AddToMessageList(std::int32_t uMsg, std::vector<std::int32_t>& list,
                               std::int32_t& count, const SubclassRecord& record);
  static void Unlink(platform::HWND hWnd, SubclassStub& stub);

  SubclassCallback callback_;
  std::vector<SubclassRecord> subclassData_;
};

}  // namespace button
