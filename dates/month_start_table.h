// Where a month of a checked date begins, looked up rather than computed (docs/performance.md,
// "The date services"): a table of twelve, indexed by the month the checks have already bounded.
#pragma once

#include <array>
#include <cstdint>

namespace dates::detail {

// For January to December: how far the year to count from lies back (January and February end the
// year that begins on 1 March), and the month's first day counted from that 1 March.
struct MonthStart {
  std::uint32_t yearsBack;
  std::uint32_t daysFromMarch;
};
inline constexpr std::array<MonthStart, 12> kMonthStarts{{
    {1, 306},
    {1, 337},
    {0, 0},
    {0, 31},
    {0, 61},
    {0, 92},
    {0, 122},
    {0, 153},
    {0, 184},
    {0, 214},
    {0, 245},
    {0, 275},
}};

}  // namespace dates::detail
