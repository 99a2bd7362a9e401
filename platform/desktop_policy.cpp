#include "platform/desktop_policy.h"

#include <wayland-client.h>

#include <QGuiApplication>
#include <algorithm>
#include <optional>

namespace platform::internal {
namespace {

// The one way the toolkit asks a Wayland compositor to frame its windows. KDE's older protocol
// for it is one the toolkit does not speak: where a compositor offers that alone, a stock window
// gets the toolkit's own title bar, and so the program draws its own.
constexpr std::string_view kDecorationManager = "zxdg_decoration_manager_v1";

void OnGlobal(void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
  static_cast<std::vector<std::string>*>(data)->emplace_back(interface);
}
void OnGlobalRemoved(void*, wl_registry*, std::uint32_t) {}

// The interfaces the compositor offers, from a connection of this function's own: the toolkit's
// does not tell them. Empty where no compositor answers.
std::vector<std::string> WaylandGlobals() {
  std::vector<std::string> globals;
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return globals;
  if (wl_registry* registry = wl_display_get_registry(display)) {
    static constexpr wl_registry_listener kListener{&OnGlobal, &OnGlobalRemoved};
    wl_registry_add_listener(registry, &kListener, &globals);
    wl_display_roundtrip(display);
    wl_registry_destroy(registry);
  }
  wl_display_disconnect(display);
  return globals;
}

}  // namespace

DesktopPolicy PolicyFor(std::string_view platformName, const std::vector<std::string>& globals) {
  DesktopPolicy policy;
  if (platformName == "xcb") {
    policy.system = WindowSystem::kX11;
    policy.clientPlaces = true;
    policy.tellsOfMinimise = true;
  } else if (platformName.starts_with("wayland")) {
    policy.system = WindowSystem::kWayland;
    policy.framedByWindowSystem = std::ranges::find(globals, kDecorationManager) != globals.end();
  }
  return policy;
}

const DesktopPolicy& Desktop() {
  static std::optional<DesktopPolicy> asked;
  if (!asked && QGuiApplication::instance() != nullptr) {
    const std::string name = QGuiApplication::platformName().toStdString();
    asked = PolicyFor(name,
                      name.starts_with("wayland") ? WaylandGlobals() : std::vector<std::string>{});
  }
  static const DesktopPolicy kNone;
  return asked ? *asked : kNone;
}

}  // namespace platform::internal
