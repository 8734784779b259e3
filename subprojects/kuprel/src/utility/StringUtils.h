#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Nuvora {
namespace Utility {

/// Joins the parts with the delimiter between each pair; empty parts are kept.
std::string Join(const std::vector<std::string>& parts, const std::string& delimiter);
std::string Join(const std::vector<std::string>& parts, char delimiter);

/// Splits at every delimiter. An empty text gives no fields; empty fields keep
/// their place (a field's index never depends on how many empty fields precede
/// it), except that one delimiter at the very end adds no empty field.
/// "a__b" -> {"a", "", "b"}; "_a" -> {"", "a"}; "a_" -> {"a"}; "__" -> {"", ""}.
std::vector<std::string> Split(const std::string& text, char delimiter);

/// How much of an input line a message quotes.
constexpr size_t kQuotedLineLimit = 200;

/// The text as a message quotes it: whole when it has at most `limit` bytes,
/// else its first `limit` bytes followed by "...". Keeps a message about a
/// huge line short.
std::string Excerpt(std::string_view text, size_t limit = kQuotedLineLimit);

/// Number readers that accept a decimal multiplier suffix as the last byte:
/// K/k 1000, M/m 1000000, G/g 1000000000 ("10K" -> 10000).
///
/// The text (without a suffix letter) must be one number as a whole, in the
/// form strtoll / strtoull / strtod read (base 10, optional sign, POSIX
/// decimal point; the integer readers take no fraction or exponent): no
/// blank before or after it, nothing after it but the one suffix letter.
/// NaN and the infinities ("nan(1)", "inf") are no number. Errors:
///   - empty text: std::runtime_error;
///   - a last-byte letter other than K, M, G: std::runtime_error naming it;
///   - no number, or more than a number ("0.o5", "5%", "1e3" for an
///     integer, "10KB"): std::invalid_argument("stoll" / "stoull" / "stod");
///   - value or product out of range: std::out_of_range with the same text.
/// The text before a suffix letter is read before the letter is checked.
int64_t ToInt64WithSuffix(const std::string& text);
uint64_t ToUInt64WithSuffix(const std::string& text);
double ToDoubleWithSuffix(const std::string& text);

/// Re-flows the words of the text into lines of at most `width` bytes,
/// separated by single blanks and line feeds. White space of the input only
/// separates words. A word longer than the width is never broken: it stands
/// on a line of its own.
std::string WordWrapped(const std::string& text, size_t width);

/// The lines of WordWrapped, without line feeds; no line is empty.
std::vector<std::string> WordWrappedLines(const std::string& text, size_t width);

}  // namespace Utility
}  // namespace Nuvora
