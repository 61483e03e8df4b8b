// Numeric and composite patterns, and money in three locales.
#include "engine/core/text_format.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

using eng::formatComposite;
using eng::formatMoney;
using eng::formatNumber;
using eng::MoneyStyle;

// glibc's newlocale keeps the list it splits LOCPATH into (allocated in __argz_add_sep, never
// freed): not ours, and only this test sets LOCPATH. The leak checker of the sanitizer build
// reads this hook; other builds ignore it.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:__argz_add_sep\n";
}

namespace {

TEST(TextFormat, NumericPatternsRoundHalfAwayFromZeroAndPadAsWritten) {
  struct Case {
    double value;
    const char* pattern;
    const char* expected;
  };
  const Case cases[] = {
      {2.5, "0", "3"},           {-2.5, "0", "-3"},       {0.4999, "0", "0"},
      {-0.4, "0", "0"},  // rounds to zero: no sign
      {7, "00", "07"},           {123, "00", "123"},      {16.66, "0.0", "16.7"},
      {0.04, "0.0", "0.0"},      {59.94, "0.", "60"},     {3.1, "0.##", "3.1"},
      {3.14159, "0.##", "3.14"}, {3, "0.00#", "3.00"},    {1234567.891, "#,##0.00", "1,234,567.89"},
      {999, "#,##0", "999"},     {5, "0 km/h", "5 km/h"}, {1.5, "", "1.5"},
      {0.25, "#.##", ".25"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(formatNumber(c.value, c.pattern), c.expected) << c.value << " with " << c.pattern;
  // A huge value shows every digit, without an exponent and without overflowing.
  std::string huge = formatNumber(1e300, "0.0");
  EXPECT_EQ(huge.size(), 303u);
  EXPECT_EQ(huge.substr(0, 1), "1");
}

TEST(TextFormat, CompositePatternsFillNumberedPlaces) {
  EXPECT_EQ(formatComposite("{0:00}:{1:00}", {3.0, 7.0}), "03:07");
  EXPECT_EQ(formatComposite("{0:0.0} ms ({1:0.} FPS)", {16.6667, 59.99}), "16.7 ms (60 FPS)");
  EXPECT_EQ(formatComposite("{1} {0} fps", {58.0, std::string_view("Frame")}), "Frame 58 fps");
  EXPECT_EQ(formatComposite("{{0}} is {0:0}", {2.0}), "{0} is 2");
  // Places that name no argument stay visible instead of reading past the list.
  EXPECT_EQ(formatComposite("{0}/{2}/{x}/{", {1.0}), "1/{2}/{x}/{");
}

TEST(TextFormat, MoneyHasNoDecimalsAndNegativeAmountsTakeAMinus) {
  const MoneyStyle fallback = MoneyStyle::fallback();
  const MoneyStyle us{"$", true, false, ",", "\3\3"};
  const MoneyStyle de{"\u20ac", false, true, ".", "\3\3"};
  const MoneyStyle ungrouped{"kr", false, true, "", ""};
  struct Case {
    const MoneyStyle* style;
    double amount;
    const char* expected;
  };
  const Case cases[] = {
      {&fallback, 1500, "R$ 1.500"},
      {&fallback, -1500, "-R$ 1.500"},
      {&fallback, 1234567.5, "R$ 1.234.568"},
      {&fallback, 999, "R$ 999"},
      {&fallback, -0.4, "R$ 0"},
      {&fallback, std::nan(""), "R$ 0"},
      {&us, 1500, "$1,500"},
      {&us, -25000.49, "-$25,000"},
      {&de, 1500, "1.500 \u20ac"},
      {&ungrouped, 1500, "1500 kr"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatMoney(c.amount, *c.style), c.expected) << c.amount;
}

// The styles read from real locales. Only the C locales are installed on a bare machine, so
// the three are compiled from the system's locale sources into a folder of their own.
class MoneyInLocales : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = std::filesystem::temp_directory_path() /
           ("text_format_locales_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    for (const char* name : {"pt_BR", "en_US", "de_DE"}) {
      std::string out = (dir_ / (std::string(name) + ".UTF-8")).string();
      std::string cmd =
          std::string("localedef -i ") + name + " -f UTF-8 \"" + out + "\" >/dev/null 2>&1";
      compiled_ = compiled_ && std::system(cmd.c_str()) == 0;
    }
    setenv("LOCPATH", dir_.c_str(), 1);
  }
  static void TearDownTestSuite() {
    unsetenv("LOCPATH");
    std::filesystem::remove_all(dir_);
  }
  void SetUp() override {
    if (!compiled_) GTEST_SKIP() << "localedef could not compile the test locales";
  }
  static inline std::filesystem::path dir_;
  static inline bool compiled_ = true;
};

TEST_F(MoneyInLocales, EachLocaleWritesItsOwnCurrencyAndTheCLocaleFallsBack) {
  struct Case {
    const char* locale;
    const char* positive;
    const char* negative;
  };
  const Case cases[] = {
      {"pt_BR.UTF-8", "R$ 1.500", "-R$ 1.500"},
      {"en_US.UTF-8", "$1,500", "-$1,500"},
      {"de_DE.UTF-8", "1.500 \u20ac", "-1.500 \u20ac"},
      {"C", "R$ 1.500", "-R$ 1.500"},                 // no currency in the C locale
      {"xx_NOWHERE.UTF-8", "R$ 1.500", "-R$ 1.500"},  // not installed
  };
  for (const Case& c : cases) {
    MoneyStyle style = MoneyStyle::forLocale(c.locale);
    EXPECT_EQ(formatMoney(1500, style), c.positive) << c.locale;
    EXPECT_EQ(formatMoney(-1500, style), c.negative) << c.locale;
  }
}

}  // namespace
