// The date services against the standard library on the same random dates of the valid range:
// conversions against std::chrono, FormatDate against strftime, ParseDate against strptime and
// timegm. Prints each ratio (ours / peer) after the run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "dates/calendar_date.h"

namespace {

using dates::CalendarDate;

constexpr std::int64_t kCount = 4096;          // small enough to stay in cache
constexpr std::int32_t kUnixEpochDay = 25569;  // 1 January 1970

struct Samples {
  std::vector<CalendarDate> dates;
  std::vector<std::chrono::days> chronoDays;  // the same dates, counted from 1970
  std::vector<dates::CivilDate> parts;
  std::vector<std::tm> tms;
  std::vector<std::string> texts;  // "dd-mmm-yyyy"
};

const Samples& TheSamples() {
  static const Samples samples = [] {
    Samples s;
    std::mt19937 random(20050716);
    std::uniform_int_distribution<std::int32_t> day(dates::FirstValidDate.DayNumber(),
                                                    dates::LastValidDate.DayNumber());
    for (std::size_t i = 0; i < static_cast<std::size_t>(kCount); ++i) {
      const CalendarDate date(day(random));
      const dates::CivilDate civil = dates::CivilFromDays(date.DayNumber());
      s.dates.push_back(date);
      s.chronoDays.emplace_back(date.DayNumber() - kUnixEpochDay);
      s.parts.push_back(civil);
      std::tm tm{};
      tm.tm_year = civil.Year - 1900;
      tm.tm_mon = civil.Month - 1;
      tm.tm_mday = civil.Day;
      tm.tm_wday = dates::WeekdayOf(date) - 1;
      s.tms.push_back(tm);
      s.texts.push_back(dates::FormatDate(date, "dd-mmm-yyyy"));
    }
    return s;
  }();
  return samples;
}

// Both sides must compute the same dates, or the comparison means nothing.
bool PeersAgree() {
  const Samples& s = TheSamples();
  for (std::size_t i = 0; i < static_cast<std::size_t>(kCount); ++i) {
    const std::chrono::year_month_day ymd{std::chrono::sys_days{s.chronoDays[i]}};
    if (static_cast<int>(ymd.year()) != s.parts[i].Year ||
        static_cast<unsigned>(ymd.month()) != static_cast<unsigned>(s.parts[i].Month) ||
        static_cast<unsigned>(ymd.day()) != static_cast<unsigned>(s.parts[i].Day)) {
      std::fprintf(stderr, "chrono disagrees on day %d\n", s.dates[i].DayNumber());
      return false;
    }
    std::tm tm{};
    if (strptime(s.texts[i].c_str(), "%d-%b-%Y", &tm) == nullptr ||
        timegm(&tm) / 86400 != s.dates[i].DayNumber() - kUnixEpochDay ||
        dates::ParseDate(s.texts[i]) != s.dates[i]) {
      std::fprintf(stderr, "strptime or ParseDate disagrees on %s\n", s.texts[i].c_str());
      return false;
    }
  }
  return true;
}

// Each iteration walks the whole sample, so that one iteration lasts microseconds and the loop's
// own cost is shared alike by both sides.
void BM_DateFromParts(benchmark::State& state) {
  const Samples& s = TheSamples();
  for (auto _ : state) {
    for (const dates::CivilDate& p : s.parts) {
      // Kept as a number on both sides, so that neither result has to go through memory.
      int n = dates::DateFromParts(p.Year, p.Month, p.Day).value_or(CalendarDate(0)).DayNumber();
      benchmark::DoNotOptimize(n);
    }
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_DateFromParts);

void BM_ChronoSysDaysFromYearMonthDay(benchmark::State& state) {
  const Samples& s = TheSamples();
  for (auto _ : state) {
    for (const dates::CivilDate& p : s.parts) {
      const std::chrono::sys_days date{std::chrono::year{p.Year} /
                                       std::chrono::month{static_cast<unsigned>(p.Month)} /
                                       std::chrono::day{static_cast<unsigned>(p.Day)}};
      auto n = date.time_since_epoch().count();
      benchmark::DoNotOptimize(n);
    }
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_ChronoSysDaysFromYearMonthDay);

void BM_YearMonthDayOf(benchmark::State& state) {
  const Samples& s = TheSamples();
  for (auto _ : state) {
    for (const CalendarDate date : s.dates) {
      int year = dates::YearOf(date);
      int month = dates::MonthOf(date);
      int day = dates::DayOf(date);
      benchmark::DoNotOptimize(year);
      benchmark::DoNotOptimize(month);
      benchmark::DoNotOptimize(day);
    }
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_YearMonthDayOf);

void BM_ChronoYearMonthDayFromSysDays(benchmark::State& state) {
  const Samples& s = TheSamples();
  for (auto _ : state) {
    for (const std::chrono::days days : s.chronoDays) {
      const std::chrono::year_month_day ymd{std::chrono::sys_days{days}};
      int year = static_cast<int>(ymd.year());
      unsigned month = static_cast<unsigned>(ymd.month());
      unsigned day = static_cast<unsigned>(ymd.day());
      benchmark::DoNotOptimize(year);
      benchmark::DoNotOptimize(month);
      benchmark::DoNotOptimize(day);
    }
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_ChronoYearMonthDayFromSysDays);

void BM_FormatDate(benchmark::State& state) {
  const Samples& s = TheSamples();
  for (auto _ : state) {
    for (const CalendarDate date : s.dates) {
      std::string text = dates::FormatDate(date, "dd-mmm-yyyy");
      benchmark::DoNotOptimize(text.data());
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_FormatDate);

// The same text through the general token loop, which every other pattern takes.
void BM_FormatDateTokenLoop(benchmark::State& state) {
  const Samples& s = TheSamples();
  for (auto _ : state) {
    for (const CalendarDate date : s.dates) {
      std::string text = dates::FormatDate(date, "DD-MMM-YYYY");
      benchmark::DoNotOptimize(text.data());
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_FormatDateTokenLoop);

// The peer is handed its broken-down time ready made, while FormatDate starts from the day number.
void BM_Strftime(benchmark::State& state) {
  const Samples& s = TheSamples();
  char buffer[32];
  for (auto _ : state) {
    for (const std::tm& tm : s.tms) {
      std::size_t length = std::strftime(buffer, sizeof buffer, "%d-%b-%Y", &tm);
      benchmark::DoNotOptimize(length);
      benchmark::DoNotOptimize(buffer);
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_Strftime);

void BM_ParseDate(benchmark::State& state) {
  const Samples& s = TheSamples();
  for (auto _ : state) {
    for (const std::string& text : s.texts) {
      int n = dates::ParseDate(text).value_or(CalendarDate(0)).DayNumber();
      benchmark::DoNotOptimize(n);
    }
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_ParseDate);

void BM_StrptimeTimegm(benchmark::State& state) {
  const Samples& s = TheSamples();
  for (auto _ : state) {
    for (const std::string& text : s.texts) {
      std::tm tm{};
      strptime(text.c_str(), "%d-%b-%Y", &tm);
      std::time_t seconds = timegm(&tm);
      benchmark::DoNotOptimize(seconds);
    }
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_StrptimeTimegm);

// Shows every run as usual and keeps each benchmark's time (the median when repeated).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      times_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Prints ours / peer for each pair; returns false when a goal is missed.
  bool PrintRatios() const {
    struct Pair {
      const char* ours;
      const char* peer;
      double goal;  // the largest acceptable ratio; 0 for a figure shown for information
    } const pairs[] = {
        {"BM_DateFromParts", "BM_ChronoSysDaysFromYearMonthDay", 1.2},
        {"BM_YearMonthDayOf", "BM_ChronoYearMonthDayFromSysDays", 1.2},
        {"BM_FormatDate", "BM_Strftime", 1.0 / 3},
        {"BM_FormatDateTokenLoop", "BM_Strftime", 0},
        {"BM_ParseDate", "BM_StrptimeTimegm", 1.0 / 5},
    };
    bool allMet = true;
    std::printf("\nratio ours / peer (goal: at most)\n");
    for (const Pair& pair : pairs) {
      const auto ours = times_.find(pair.ours);
      const auto peer = times_.find(pair.peer);
      if (ours == times_.end() || peer == times_.end()) continue;  // filtered out
      const double ratio = ours->second / peer->second;
      if (pair.goal == 0) {
        std::printf("  %-22s / %-32s %6.3f  (for information)\n", pair.ours, pair.peer, ratio);
        continue;
      }
      const bool met = ratio <= pair.goal;
      allMet = allMet && met;
      std::printf("  %-22s / %-32s %6.3f  (%.3f) %s\n", pair.ours, pair.peer, ratio, pair.goal,
                  met ? "met" : "MISSED");
    }
    return allMet;
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  // This machine's speed drifts from minute to minute: by default every benchmark runs twelve
  // times in random order and the ratios compare medians. Flags given on the command line come
  // later and win.
  std::vector<char*> args{argv[0]};
  std::string defaults[] = {"--benchmark_repetitions=12",
                            "--benchmark_enable_random_interleaving=true",
                            "--benchmark_report_aggregates_only=true"};
  for (std::string& flag : defaults) args.push_back(flag.data());
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  if (!PeersAgree()) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter.PrintRatios() ? 0 : 2;
}
