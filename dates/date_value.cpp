#include "dates/date_value.h"

#include <cmath>
#include <limits>

namespace dates {

Result<CalendarDate> AddDays(CalendarDate date, double count) {
  if (!std::isfinite(count)) return std::unexpected(Failure::Range);
  const double rounded = std::round(count);
  // Compared as doubles before any conversion, so that no count can overflow an integer.
  if (rounded < std::numeric_limits<std::int32_t>::min() ||
      rounded > std::numeric_limits<std::int32_t>::max()) {
    return std::unexpected(Failure::Range);
  }
  const std::int64_t n = std::int64_t{date.DayNumber()} + static_cast<std::int32_t>(rounded);
  if (n < FirstValidDate.DayNumber() || n > LastValidDate.DayNumber()) {
    return std::unexpected(Failure::Range);
  }
  return CalendarDate(static_cast<std::int32_t>(n));
}

}  // namespace dates
