#include "dates/clock.h"

#include <ctime>

namespace dates {
namespace {

// The program runs on one thread; only tests write this.
std::optional<CalendarDate> fixedToday;

}  // namespace

CalendarDate CurrentDate() {
  if (fixedToday) return *fixedToday;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) != nullptr) {
    const int year = local.tm_year + 1900;
    if (auto today = DateFromParts(year, local.tm_mon + 1, local.tm_mday)) return *today;
    // A clock set outside the valid range gives the nearest valid day, so that every later step
    // stays inside the range.
    return year < 100 ? FirstValidDate : LastValidDate;
  }
  return now < 0 ? FirstValidDate : LastValidDate;  // beyond what localtime_r can convert
}

void SetCurrentDateForTesting(std::optional<CalendarDate> today) {
  fixedToday = today;
}

}  // namespace dates
