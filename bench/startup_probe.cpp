// Launches one program on the current X display and reports, from outside the program, how long
// its window took to reach its final picture and how much resident memory it held then.
// Alternating runs, medians and ratios are left to the bench/startup script.
//
// With --until HASH the probe stops as soon as the window shows that picture (the final one of
// earlier launches) instead of waiting for it to settle: under an instruction counter, which
// slows the program some fifty times, this ends the count at the first finished frame rather
// than after seconds of idling and caret blinks.
//
// The window counts as fully drawn at the last moment its pixels changed before they stayed the
// same for the settle time: the window's content is read back from the server every millisecond
// or so, so every partial frame a user could see is caught, with no hook inside the program.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start, Clock::time_point now) {
  return std::chrono::duration<double, std::milli>(now - start).count();
}

std::optional<unsigned long> WindowPid(Display* display, Window window) {
  static const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                         &after, &data) != Success) {
    return std::nullopt;
  }
  std::optional<unsigned long> pid;
  if (data != nullptr && format == 32 && count == 1) {
    pid = *reinterpret_cast<unsigned long*>(data);
  }
  if (data != nullptr) XFree(data);
  return pid;
}

// Without a window manager the program's top-level window is a direct child of the root; the
// toolkit maps tiny helper windows of its own beside it (1 x 1, 3 x 3), often before the window.
std::optional<Window> MappedWindowOf(Display* display, pid_t pid) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
    return std::nullopt;
  }
  std::optional<Window> found;
  long foundArea = 64 * 64;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, children[i], &attributes) == 0) continue;
    if (attributes.map_state != IsViewable || attributes.c_class != InputOutput) continue;
    const long area = static_cast<long>(attributes.width) * attributes.height;
    if (area <= foundArea) continue;
    if (WindowPid(display, children[i]) != static_cast<unsigned long>(pid)) continue;
    found = children[i];
    foundArea = area;
  }
  if (children != nullptr) XFree(children);
  return found;
}

// FNV-1a over the window's pixels: enough to tell one frame from the next.
std::optional<std::uint64_t> PictureHash(Display* display, Window window) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes) == 0) return std::nullopt;
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) return std::nullopt;
  std::uint64_t hash = 14695981039346656037ull;
  const auto* bytes = reinterpret_cast<const unsigned char*>(image->data);
  const std::size_t size =
      static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(image->height);
  for (std::size_t i = 0; i < size; ++i) {
    hash = (hash ^ bytes[i]) * 1099511628211ull;
  }
  XDestroyImage(image);
  return hash;
}

long ResidentKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

int Ignore(Display*, XErrorEvent*) {
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<std::uint64_t> until;
  double timeoutMs = 20000;
  int first = 1;
  for (; first + 1 < argc; first += 2) {
    if (std::strcmp(argv[first], "--until") == 0) {
      until = std::strtoull(argv[first + 1], nullptr, 16);
    } else if (std::strcmp(argv[first], "--timeout-ms") == 0) {
      timeoutMs = std::strtod(argv[first + 1], nullptr);
    } else {
      break;
    }
  }
  if (argc - first < 3) {
    std::fputs(
        "usage: orvalen_startup_probe [--until HASH] [--timeout-ms MS] SETTLE_MS STDERR_FILE "
        "PROGRAM [ARGS...]\n",
        stderr);
    return 2;
  }
  const double settleMs = std::strtod(argv[first], nullptr);
  const char* stderrFile = argv[first + 1];
  char** command = argv + first + 2;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fputs("orvalen_startup_probe: no X display\n", stderr);
    return 2;
  }
  // The window may go away between listing and reading it.
  XSetErrorHandler(Ignore);

  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid < 0) return 2;
  if (pid == 0) {
    const int err = open(stderrFile, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err >= 0) dup2(err, STDERR_FILENO);
    execv(command[0], command);
    _exit(127);
  }

  std::optional<Window> window;
  std::optional<std::uint64_t> lastHash;
  Clock::time_point lastChange = start;
  bool settled = false;
  while (MillisecondsSince(start, Clock::now()) < timeoutMs) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      std::fputs("orvalen_startup_probe: the program ended before its window was drawn\n", stderr);
      return 1;
    }
    if (!window) window = MappedWindowOf(display, pid);
    if (window) {
      const std::optional<std::uint64_t> hash = PictureHash(display, *window);
      const Clock::time_point now = Clock::now();
      if (hash && hash != lastHash) {
        lastHash = hash;
        lastChange = now;
        if (until && *hash == *until) {
          settled = true;
          break;
        }
      } else if (hash && !until && MillisecondsSince(lastChange, now) >= settleMs) {
        settled = true;
        break;
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  const long rss = ResidentKilobytes(pid);
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  XCloseDisplay(display);
  if (!settled) {
    std::fputs(until ? "orvalen_startup_probe: the window never showed the awaited picture\n"
                     : "orvalen_startup_probe: the window never settled\n",
               stderr);
    return 1;
  }
  std::printf("%.2f %ld %016llx\n", MillisecondsSince(start, lastChange), rss,
              static_cast<unsigned long long>(*lastHash));
  return 0;
}
