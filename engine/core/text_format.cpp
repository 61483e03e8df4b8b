/*
 * Turns numbers into display text through digit strings. A value is scaled, rounded once and
 * printed as an integer, then split, padded and grouped as characters, so every later step sees
 * the same rounded digits. Composite patterns hand their numeric arguments to the single-number
 * formatter, while money uses the same rounding and grouping helpers with separators taken from a
 * locale or a fallback style.
 */
#include "engine/core/text_format.h"

#include <fmt/format.h>
#include <locale.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace eng {
namespace {

// Digits of round(|value| * 10^decimals), half away from zero, with at least decimals + 1 of
// them (so that there is always an integer digit to split off).
std::string scaledDigits(double magnitude, int decimals) {
  double scaled = magnitude * std::pow(10.0, decimals);
  std::string digits;
  if (std::isfinite(scaled)) {
    // Rounding comes first because "{:.0f}" alone would send exact halves to the even neighbour:
    // 2.5 must give 3, not 2.
    digits = fmt::format("{:.0f}", std::round(scaled));
  } else {
    // Too large to scale: the value is a whole number at this size anyway.
    digits = fmt::format("{:.0f}", magnitude) + std::string(static_cast<size_t>(decimals), '0');
  }
  // With two decimals 0.05 scales to "5" and is padded to "005", which the caller splits into "0"
  // and "05".
  if (digits.size() < static_cast<size_t>(decimals) + 1)
    digits.insert(0, static_cast<size_t>(decimals) + 1 - digits.size(), '0');
  return digits;
}

// Inserts `separator` between groups of `digits` sized by `grouping` from the right
// (localeconv's form: each char a size, the last repeating, CHAR_MAX or 0 ending the groups).
std::string groupDigits(const std::string& digits, const std::string& grouping,
                        const std::string& separator) {
  if (grouping.empty() || separator.empty()) return digits;
  std::vector<std::string> groups;  // from the right
  size_t end = digits.size();
  size_t g = 0;
  while (true) {
    int size = static_cast<unsigned char>(grouping[g]);
    // The test is >= so that a group using up all remaining digits ends the loop without a leading
    // separator: "123" stays "123". Empty digits also end here, as one empty group.
    if (size <= 0 || size >= CHAR_MAX || static_cast<size_t>(size) >= end) {
      groups.push_back(digits.substr(0, end));
      break;
    }
    groups.push_back(digits.substr(end - static_cast<size_t>(size), static_cast<size_t>(size)));
    end -= static_cast<size_t>(size);
    // The index stops at the last size, which then repeats. Sizes 3 and 2 cut "1234567" into
    // "567", "34" and "12", joined in reverse as "12,34,567".
    if (g + 1 < grouping.size()) ++g;
  }
  std::string out;
  for (size_t i = groups.size(); i-- > 0;) {
    out += groups[i];
    if (i) out += separator;
  }
  return out;
}

bool isPlace(char c) {
  return c == '0' || c == '#';
}

}  // namespace

// Splits the pattern into prefix, number part and suffix, then fits the rounded digits to the
// places. For 1234.5 and "#,##0.00" the digits are "123450", split into "1234" and "50", giving
// "1,234.50".
std::string formatNumber(double value, std::string_view pattern) {
  size_t first = pattern.find_first_of("0#.");
  size_t last = pattern.find_last_of("0#.,");
  bool hasPlace = pattern.find_first_of("0#") != std::string_view::npos;
  if (!std::isfinite(value)) return fmt::format("{}", value);
  // Without a digit place the pattern is ignored, literal text included; a composite placeholder
  // with no format arrives here with an empty pattern. Past this check first and last are both
  // valid positions, which the substr calls need.
  if (!hasPlace) return fmt::format("{}", value);

  std::string_view prefix = pattern.substr(0, first);
  std::string_view number = pattern.substr(first, last - first + 1);
  std::string_view suffix = pattern.substr(last + 1);
  size_t point = number.find('.');
  std::string_view whole = number.substr(0, point);
  std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : number.substr(point + 1);

  int minWhole = 0;
  bool grouped = false;
  for (size_t i = 0; i < whole.size(); ++i) {
    if (whole[i] == '0') ++minWhole;
    // A comma between digit places groups thousands; one after the last place would scale
    // by a thousand in other systems, which no display here uses, so it is ignored.
    if (whole[i] == ',' && i > 0 && i + 1 < whole.size() && isPlace(whole[i + 1])) grouped = true;
  }
  int minDecimals = 0, maxDecimals = 0;
  for (char c : fraction) {
    if (c == '0') {
      ++maxDecimals;
      minDecimals = maxDecimals;  // '0' after '#' still forces every place before it
    } else if (c == '#') {
      ++maxDecimals;
    }
  }

  std::string digits = scaledDigits(std::fabs(value), maxDecimals);
  std::string intPart = digits.substr(0, digits.size() - static_cast<size_t>(maxDecimals));
  std::string fracPart = digits.substr(digits.size() - static_cast<size_t>(maxDecimals));
  // Trailing zeros go only down to the last forced place: 1.5 gives "1.5" with "0.0#" but "1.50"
  // with "0.00".
  while (fracPart.size() > static_cast<size_t>(minDecimals) && fracPart.back() == '0')
    fracPart.pop_back();
  size_t nonZero = intPart.find_first_not_of('0');
  // Drops the padding zero of values below one, so "#.##" shows 0.5 as ".5"; the '0' places then
  // put back as many zeros as the pattern demands.
  intPart = nonZero == std::string::npos ? std::string() : intPart.substr(nonZero);
  if (intPart.size() < static_cast<size_t>(minWhole))
    intPart.insert(0, static_cast<size_t>(minWhole) - intPart.size(), '0');
  // Grouping follows the zero padding, so 12 with "0,000" becomes "0,012".
  if (grouped) intPart = groupDigits(intPart, "\3", ",");

  // Tests the rounded digits rather than the value: -0.004 with "0.00" gives "0.00".
  bool zero = digits.find_first_not_of('0') == std::string::npos;
  std::string out(prefix);
  if (value < 0 && !zero) out += '-';  // a value that rounds to zero shows no sign
  out += intPart;
  if (!fracPart.empty()) out += "." + fracPart;
  // Zero with only '#' places has lost all its digits by now, and would otherwise show nothing.
  if (intPart.empty() && fracPart.empty()) out += '0';
  out += suffix;
  return out;
}

// Copies the pattern while replacing placeholders such as {0} or {1:0.0}; 12.34 in "{0:0.0} km"
// gives "12.3 km". Malformed or out-of-range placeholders are copied unchanged, braces included,
// so a bad pattern shows up in the text instead of failing.
std::string formatComposite(std::string_view pattern, std::initializer_list<FormatArg> args) {
  std::string out;
  out.reserve(pattern.size() + 16);
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    // Doubled braces are handled before placeholders, so "{{0}}" prints "{0}" and takes no
    // argument.
    if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
      out += c;
      ++i;
      continue;
    }
    if (c != '{') {
      out += c;
      continue;
    }
    size_t close = pattern.find('}', i);
    if (close == std::string_view::npos) {
      out.append(pattern.substr(i));
      break;
    }
    std::string_view place = pattern.substr(i + 1, close - i - 1);
    size_t colon = place.find(':');
    std::string_view index = place.substr(0, colon);
    std::string_view format =
        colon == std::string_view::npos ? std::string_view() : place.substr(colon + 1);
    size_t n = 0;
    bool valid = !index.empty();
    for (char d : index) {
      if (d < '0' || d > '9') valid = false;
      n = n * 10 + static_cast<size_t>(d - '0');
      // Marks the index invalid as soon as it passes the argument count; valid is never set back,
      // so a long run of digits cannot wrap around to a usable index.
      if (n > args.size()) valid = false;
    }
    if (!valid || n >= args.size()) {
      out.append(pattern.substr(i, close - i + 1));
    } else {
      const FormatArg& arg = *(args.begin() + n);
      if (const double* d = std::get_if<double>(&arg))
        out += formatNumber(*d, format);
      else
        out += std::get<std::string_view>(arg);
    }
    i = close;
  }
  return out;
}

MoneyStyle MoneyStyle::forLocale(const std::string& localeName) {
  locale_t loc = newlocale(LC_MONETARY_MASK, localeName.c_str(), static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) return fallback();
  // uselocale() switches the calling thread only, so other threads keep their locale while this
  // one reads the monetary fields.
  locale_t previous = uselocale(loc);
  const lconv* conv = localeconv();
  MoneyStyle style;
  bool hasCurrency = conv && conv->currency_symbol && conv->currency_symbol[0] != '\0';
  if (hasCurrency) {
    // The strings are copied into the style because localeconv()'s data must not be used once the
    // locale is restored and freed.
    style.symbol = conv->currency_symbol;
    style.symbolFirst = conv->p_cs_precedes == 1;
    style.spaceBetween = conv->p_sep_by_space == 1 || conv->p_sep_by_space == 2;
    style.groupSeparator = conv->mon_thousands_sep ? conv->mon_thousands_sep : "";
    style.grouping = conv->mon_grouping ? conv->mon_grouping : "";
  }
  uselocale(previous);
  freelocale(loc);
  // A locale without a currency symbol, such as "C", yields the fallback style as a whole, never a
  // mix of both.
  return hasCurrency ? style : fallback();
}

MoneyStyle MoneyStyle::user() {
  // An empty name makes the C library read LC_ALL, LC_MONETARY and LANG in that order.
  return forLocale("");
}

std::string formatMoney(double amount, const MoneyStyle& style) {
  if (!std::isfinite(amount)) amount = 0;
  // Money is shown in whole units, halves rounded away from zero.
  std::string digits = scaledDigits(std::fabs(amount), 0);
  bool negative = amount < 0 && digits.find_first_not_of('0') != std::string::npos;
  std::string number = groupDigits(digits, style.grouping, style.groupSeparator);
  std::string space = style.spaceBetween ? " " : "";
  std::string text =
      style.symbolFirst ? style.symbol + space + number : number + space + style.symbol;
  // The minus goes before the symbol as well: with "$" first, no space and groups of three,
  // -1234.5 gives "-$1,235".
  return negative ? "-" + text : text;
}

std::string formatMoney(double amount) {
  // The locale is read on the first call only; later changes to the environment have no effect on
  // this overload.
  static const MoneyStyle style = MoneyStyle::user();
  return formatMoney(amount, style);
}

}  // namespace eng
