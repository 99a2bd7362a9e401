// Shows that reading a text and the date arithmetic never touch the heap, by counting every call
// of the global operator new in this test program. The replacements forward to malloc and free,
// which is also what the sanitizer build intercepts, so both builds count the same way.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

#include "dates/calendar_date.h"
#include "dates/month_grid.h"

namespace {
std::size_t allocations = 0;

void* Allocate(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++allocations;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  ++allocations;
  return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}

namespace dates {
namespace {

// Keeps the compiler from dropping a call whose result is otherwise unused.
template <class T>
void Keep(const T& value) {
  asm volatile("" : : "g"(&value) : "memory");
}

TEST(NoAllocationTest, TheCounterSeesAllocations) {
  const std::size_t before = allocations;
  std::string* text = new std::string(100, 'x');
  Keep(*text);
  delete text;
  EXPECT_GE(allocations - before, 2u) << "the string object and its characters";
}

TEST(NoAllocationTest, ParseDateAllocatesNothing) {
  const std::string_view texts[] = {
      "July/2005",
      "Jul/2005",
      "07/2005",
      "16-Jul-2005",
      "1-july-2005",
      "2005-07-16",
      "16 Jul 2005",
      "July 16, 2005",
      "  7/2005  ",
      "--/---/----",
      "",
      "Julyy/2005",
      "29-Feb-2005",
      "1 1 1 1 1 1 1 1",
      "September/9999",
      "123456789/2005",
  };
  const std::size_t before = allocations;
  for (const std::string_view text : texts) Keep(ParseDate(text));
  EXPECT_EQ(allocations, before);
}

TEST(NoAllocationTest, DateArithmeticAllocatesNothing) {
  const CalendarDate date(38549);
  const std::size_t before = allocations;
  Keep(DateFromParts(2005, 2, 29));
  Keep(AddDays(date, 1.6));
  Keep(AddDays(LastValidDate, 1));
  Keep(AddMonths(date, -7));
  Keep(AddMonths(FirstValidDate, -1));
  Keep(AddYears(date, 3));
  Keep(DaysBetween(date, LastValidDate));
  Keep(MonthsBetween(date, FirstValidDate));
  Keep(YearsBetween(date, LastValidDate));
  Keep(WeekdayOf(date) + YearOf(date) + MonthOf(date) + DayOf(date));
  Keep(CurrentDate());
  Keep(MonthGrid(2005, 7));
  EXPECT_EQ(allocations, before);
}

}  // namespace
}  // namespace dates
