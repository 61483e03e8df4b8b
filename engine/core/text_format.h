#pragma once
// Text formatting for what the game shows: the custom numeric patterns its displays use
// ("0", "00", "0.0", "0."), composite patterns with numbered places ("{0:00}:{1:00}",
// "{0:0.0} ms ({1:0.} FPS)") and money in the user's currency. Numbers are drawn by {fmt}.
//
// Numeric patterns: '0' is a digit that is always shown, '#' a digit shown only when it
// matters, '.' the decimal point (always '.', whatever the locale), ',' between digit places
// groups thousands with ','. Anything else before or after the digits is copied as it is.
// Rounding is half away from zero at the last place shown (2.5 with "0" is "3"). A pattern
// without digit places, or an empty one, shows the number in its shortest round-trip form.
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace eng {

std::string formatNumber(double value, std::string_view pattern);

// One argument of a composite pattern: a number (formatted by the place's pattern) or a text.
using FormatArg = std::variant<double, std::string_view>;
// Replaces "{i}" and "{i:pattern}" by argument i; "{{" and "}}" are literal braces. A place
// naming a missing argument is left as it is written, so the fault shows on screen.
std::string formatComposite(std::string_view pattern, std::initializer_list<FormatArg> args);

// How a locale writes an amount of money with no decimals.
struct MoneyStyle {
  std::string symbol = "R$";         // currency symbol
  bool symbolFirst = true;           // "R$ 1.500" rather than "1.500 R$"
  bool spaceBetween = true;          // a space between the symbol and the digits
  std::string groupSeparator = ".";  // between groups of digits
  std::string grouping = "\3";       // group sizes from the right, as in localeconv (CHAR_MAX
                                     // or "" = no grouping; the last size repeats)

  // The style of a locale ("pt_BR.UTF-8", "de_DE.UTF-8"); the fallback "R$ 1.500" style when
  // the locale is not installed or names no currency (the C locale).
  static MoneyStyle forLocale(const std::string& localeName);
  // The user's locale: LC_ALL, else LC_MONETARY, else LANG.
  static MoneyStyle user();
  // The "R$ 1.500" style.
  static MoneyStyle fallback() { return {}; }
  bool operator==(const MoneyStyle&) const = default;
};

// An amount of money with no decimals, rounded half away from zero: "R$ 1.500", "$1,500",
// "1.500 €". A negative amount is the same text after a minus ("-R$ 1.500"); a non-finite
// amount shows as 0.
std::string formatMoney(double amount, const MoneyStyle& style);
// The same in the user's style, decided on first use and kept for the run.
std::string formatMoney(double amount);

}  // namespace eng
