/*
 * Splits a GoogleTest program's output into lines and searches backwards for its last closing
 * count line. If there is none, or a test's line follows it, the report goes back with summarised
 * false and its other fields at their defaults. Otherwise a pass over all lines gathers skip
 * reasons, and a pass over the lines after the count fills in the passed number and the names. The
 * lines are views into the caller's text, while the report holds its own strings.
 */
#include "tests/kit/GtestReport.h"

#include <cstdlib>
#include <map>

namespace test_kit {

namespace {

// All six markers are 13 characters long, trailing space included; ReadGtestReport cuts failed and
// skipped lines alike at kSkipped.size() and relies on this.
constexpr std::string_view kRun = "[ RUN      ] ";
constexpr std::string_view kSkipped = "[  SKIPPED ] ";
constexpr std::string_view kFailed = "[  FAILED  ] ";
constexpr std::string_view kPassed = "[  PASSED  ] ";
constexpr std::string_view kTotal = "[==========] ";
constexpr std::string_view kOk = "[       OK ] ";

// Empty lines are kept, but a final line end adds none: "a\r\n\nb\n" gives "a", "" and "b".
std::vector<std::string_view> LinesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// "Suite.Test (12 ms)" or "Suite.Test, where GetParam() = 3 (0 ms)": the name alone.
std::string TestName(std::string_view rest) {
  const std::size_t end = rest.find_first_of(" ,");
  return std::string(rest.substr(0, end));
}

// The copy gives atoi the terminating NUL a view lacks; "6 tests from 2 test suites" gives 6, and
// text without a leading number 0.
int LeadingNumber(std::string_view text) { return std::atoi(std::string(text).c_str()); }

// Each skipped test's reason: the lines between "<file>:<line>: Skipped" and its
// "[  SKIPPED ]" line, the last time it ran.
std::map<std::string, std::string> SkipReasons(const std::vector<std::string_view>& lines) {
  std::map<std::string, std::string> reasons;
  std::string running, reason;
  bool inReason = false;
  for (std::string_view line : lines) {
    if (StartsWith(line, kRun)) {
      running = TestName(line.substr(kRun.size()));
      reason.clear();
      inReason = false;
    } else if (StartsWith(line, kSkipped)) {
      // The closing list starts with the same marker; its heading "2 tests, listed below:" yields
      // the name "2", which matches no running test, so no stored reason is overwritten.
      if (!running.empty() && TestName(line.substr(kSkipped.size())) == running) {
        reasons[running] = reason;
      }
      running.clear();
      inReason = false;
    } else if (!running.empty() && line.size() >= 9 &&
               line.substr(line.size() - 9) == ": Skipped") {
      inReason = true;
    } else if (inReason && !line.empty()) {
      reason += (reason.empty() ? "" : " ") + std::string(line);
    }
  }
  return reasons;
}

}  // namespace

GtestReport ReadGtestReport(std::string_view output) {
  const std::vector<std::string_view> lines = LinesOf(output);
  GtestReport report;
  std::size_t summary = lines.size();
  for (std::size_t i = lines.size(); i-- > 0;) {
    if (StartsWith(lines[i], kTotal) && lines[i].find(" ran.") != std::string_view::npos) {
      summary = i;
      break;
    }
  }
  if (summary == lines.size()) return report;
  // A child's summary, with the program's own lines after it: the program
  // itself stopped before it could print one.
  for (std::size_t i = summary + 1; i < lines.size(); ++i) {
    // Failed and skipped markers are not tested here, since the summary's own lists use them.
    if (StartsWith(lines[i], kRun) || StartsWith(lines[i], kOk) || StartsWith(lines[i], kTotal)) {
      return report;
    }
  }
  report.summarised = true;
  report.ran = LeadingNumber(lines[summary].substr(kTotal.size()));
  const std::map<std::string, std::string> reasons = SkipReasons(lines);
  // After the count, a list of each kind: "[  SKIPPED ] 2 tests, listed below:"
  // and then one line for each test.
  std::string_view listing;
  for (std::size_t i = summary + 1; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (StartsWith(line, kPassed)) {
      report.passed = LeadingNumber(line.substr(kPassed.size()));
    } else if (StartsWith(line, kSkipped) || StartsWith(line, kFailed)) {
      const std::string_view kind = line.substr(0, kSkipped.size());
      const std::string_view rest = line.substr(kSkipped.size());
      // A heading switches the list; until one is seen, listing is empty and name lines are
      // ignored.
      if (rest.find("listed below:") != std::string_view::npos) {
        listing = kind;
      } else if (listing == kind && kind == kSkipped) {
        const std::string name = TestName(rest);
        const auto reason = reasons.find(name);
        report.skipped.push_back({name, reason != reasons.end() ? reason->second : ""});
      } else if (listing == kind && kind == kFailed) {
        report.failed.push_back(TestName(rest));
      }
    }
  }
  return report;
}

}  // namespace test_kit
