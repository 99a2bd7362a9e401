// What the program does on each kind of desktop, from the platform's name and the globals a
// Wayland compositor offers (as KWin, sway, mutter and weston offer them).
#include "platform/desktop_policy.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace platform::internal {
namespace {

struct PolicyCase {
  const char* name;
  const char* platform;
  std::vector<std::string> globals;
  WindowSystem system;
  bool framed;
  bool places;
  bool tellsOfMinimise;
};

TEST(DesktopPolicy, FramesWhereAStockWindowIsFramedAndPlacesOnX11Only) {
  const std::vector<std::string> kwin = {"wl_compositor", "xdg_wm_base",
                                         "org_kde_kwin_server_decoration_manager",
                                         "zxdg_decoration_manager_v1"};
  const std::vector<std::string> mutter = {"wl_compositor", "xdg_wm_base", "wl_seat"};
  const PolicyCase cases[] = {
      {"X11: the window manager frames, the client places, minimises are told",
       "xcb",
       {},
       WindowSystem::kX11,
       true,
       true,
       true},
      {"Wayland with server-side frames (KWin, sway)", "wayland", kwin, WindowSystem::kWayland,
       true, false, false},
      {"the toolkit's EGL flavour of Wayland", "wayland-egl", kwin, WindowSystem::kWayland, true,
       false, false},
      {"Wayland without them (mutter, weston): the program's own frame", "wayland", mutter,
       WindowSystem::kWayland, false, false, false},
      {"KDE's older protocol alone, which the toolkit does not speak",
       "wayland",
       {"xdg_wm_base", "org_kde_kwin_server_decoration_manager"},
       WindowSystem::kWayland,
       false,
       false,
       false},
      {"offscreen: no window on a screen",
       "offscreen",
       {},
       WindowSystem::kOther,
       true,
       false,
       false},
  };
  for (const PolicyCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DesktopPolicy policy = PolicyFor(c.platform, c.globals);
    EXPECT_EQ(policy.system, c.system);
    EXPECT_EQ(policy.framedByWindowSystem, c.framed);
    EXPECT_EQ(policy.clientPlaces, c.places);
    EXPECT_EQ(policy.tellsOfMinimise, c.tellsOfMinimise);
  }
}

// The list is read from a real compositor, a headless weston, through the client library the
// program opens at run time: weston offers the core globals and no server-side frames, so the
// program draws its own frame there. With the compositor gone, nothing answers.
TEST(WaylandGlobals, AreTheCompositorsOwn) {
  if (!std::filesystem::exists("/usr/bin/weston")) GTEST_SKIP() << "weston is not installed";
  QTemporaryDir runtime;
  ASSERT_TRUE(runtime.isValid());
  std::filesystem::permissions(runtime.path().toStdString(), std::filesystem::perms::owner_all);
  QProcess weston;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("XDG_RUNTIME_DIR", runtime.path());
  weston.setProcessEnvironment(environment);
  weston.start("/usr/bin/weston",
               {"--backend=headless-backend.so", "--socket=orvalen-test", "--idle-time=0"});
  ASSERT_TRUE(weston.waitForStarted());
  const std::filesystem::path socket = runtime.path().toStdString() + "/orvalen-test";
  for (int i = 0; i < 200 && !std::filesystem::exists(socket); ++i) QThread::msleep(50);
  ASSERT_TRUE(std::filesystem::exists(socket)) << "weston made no socket";
  setenv("XDG_RUNTIME_DIR", runtime.path().toUtf8().constData(), 1);
  setenv("WAYLAND_DISPLAY", "orvalen-test", 1);

  const std::vector<std::string> globals = WaylandGlobals();
  EXPECT_NE(std::ranges::find(globals, "wl_compositor"), globals.end());
  EXPECT_NE(std::ranges::find(globals, "xdg_wm_base"), globals.end());
  EXPECT_FALSE(PolicyFor("wayland", globals).framedByWindowSystem);

  weston.kill();
  weston.waitForFinished();
  std::filesystem::remove(socket);
  EXPECT_TRUE(WaylandGlobals().empty());
  unsetenv("WAYLAND_DISPLAY");
}

}  // namespace
}  // namespace platform::internal
