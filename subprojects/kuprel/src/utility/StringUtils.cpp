#include "utility/StringUtils.h"

#include <locale.h>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace Nuvora {
namespace Utility {
namespace {

bool IsAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Multiplier of a suffix letter, or 0 when the letter is not a suffix.
uint32_t SuffixMultiplier(char letter)
{
    switch (letter) {
        case 'K':
        case 'k':
            return 1000;
        case 'M':
        case 'm':
            return 1000000;
        case 'G':
        case 'g':
            return 1000000000;
        default:
            return 0;
    }
}

// Decimal numbers are read in the POSIX locale whatever the process's locale.
locale_t PosixLocale()
{
    static const locale_t posix = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return posix;
}

// Runs a strto*-style reader on the whole text: a text that is not one
// number from its first byte to its last is an invalid argument, so that a
// typo inside a value ("0.o5", "2O0", "5.5" for an integer) is refused
// rather than read up to the typo; a range error is out of range. Both
// carry `name`.
template <typename Reader>
auto ReadNumber(const std::string& text, const char* name, Reader read)
{
    // The strto* readers skip leading white space; a value does not start with it.
    if (text.empty() || IsWhiteSpace(text.front())) throw std::invalid_argument{name};
    const char* begin = text.c_str();
    char* end = nullptr;
    const int savedErrno = errno;
    errno = 0;
    const auto value = read(begin, &end);
    const int readErrno = errno;
    errno = savedErrno;
    if (end != begin + text.size()) throw std::invalid_argument{name};
    if (readErrno == ERANGE) throw std::out_of_range{name};
    return value;
}

int64_t ReadInt64(const std::string& text)
{
    return ReadNumber(text, "stoll", [](const char* s, char** end) {
        return static_cast<int64_t>(std::strtoll(s, end, 10));
    });
}

uint64_t ReadUInt64(const std::string& text)
{
    return ReadNumber(text, "stoull", [](const char* s, char** end) {
        return static_cast<uint64_t>(std::strtoull(s, end, 10));
    });
}

// NaN and the infinities are no number: no option means them, and every
// comparison with NaN is false, so it would pass any range check.
double ReadDouble(const std::string& text)
{
    const double value = ReadNumber(
        text, "stod", [](const char* s, char** end) { return strtod_l(s, end, PosixLocale()); });
    if (!std::isfinite(value)) throw std::invalid_argument{"stod"};
    return value;
}

template <typename T>
T Scaled(T value, uint32_t multiplier, const char* name)
{
    T product{};
    if (__builtin_mul_overflow(value, static_cast<T>(multiplier), &product)) {
        throw std::out_of_range{name};
    }
    return product;
}

double Scaled(double value, uint32_t multiplier, const char* name)
{
    const double product = value * static_cast<double>(multiplier);
    if (std::isinf(product) && !std::isinf(value)) throw std::out_of_range{name};
    return product;
}

// The shared steps of the three readers: empty check, suffix split, scaling.
template <typename T, typename Reader>
T ReadWithSuffix(const std::string& text, const char* name, Reader read)
{
    if (text.empty()) {
        throw std::runtime_error{
            "[kuprel] string utility ERROR: cannot convert empty string to number."};
    }
    const char last = text.back();
    if (!IsAsciiLetter(last)) return read(text);

    const T number = read(text.substr(0, text.size() - 1));
    const uint32_t multiplier = SuffixMultiplier(last);
    if (multiplier == 0) {
        throw std::runtime_error{"[kuprel] string utility ERROR: cannot convert string '" + text +
                                 "' to number, suffix '" + std::string(1, last) +
                                 "' is not a recognized multipler."};
    }
    return Scaled(number, multiplier, name);
}

}  // namespace

std::string Join(const std::vector<std::string>& parts, const std::string& delimiter)
{
    if (parts.empty()) return {};
    size_t length = delimiter.size() * (parts.size() - 1);
    for (const auto& part : parts) length += part.size();

    std::string result;
    result.reserve(length);
    result += parts.front();
    for (size_t i = 1; i < parts.size(); ++i) {
        result += delimiter;
        result += parts[i];
    }
    return result;
}

std::string Join(const std::vector<std::string>& parts, char delimiter)
{
    return Join(parts, std::string(1, delimiter));
}

std::vector<std::string> Split(const std::string& text, char delimiter)
{
    // Every delimiter closes one field; bytes after the last delimiter make
    // one more. So a delimiter at the very end adds no empty field.
    std::vector<std::string> fields;
    size_t start = 0;
    while (start < text.size()) {
        const size_t found = text.find(delimiter, start);
        if (found == std::string::npos) {
            fields.emplace_back(text, start);
            break;
        }
        fields.emplace_back(text, start, found - start);
        start = found + 1;
    }
    return fields;
}

int64_t ToInt64WithSuffix(const std::string& text)
{
    return ReadWithSuffix<int64_t>(text, "stoll", ReadInt64);
}

uint64_t ToUInt64WithSuffix(const std::string& text)
{
    return ReadWithSuffix<uint64_t>(text, "stoull", ReadUInt64);
}

double ToDoubleWithSuffix(const std::string& text)
{
    return ReadWithSuffix<double>(text, "stod", ReadDouble);
}

std::string Excerpt(std::string_view text, size_t limit)
{
    if (text.size() <= limit) return std::string{text};
    return std::string{text.substr(0, limit)} + "...";
}

std::string WordWrapped(const std::string& text, size_t width)
{
    std::string result;
    size_t spaceLeft = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && IsWhiteSpace(text[pos])) ++pos;
        if (pos == text.size()) break;
        size_t end = pos;
        while (end < text.size() && !IsWhiteSpace(text[end])) ++end;
        const size_t n = end - pos;

        if (result.empty()) {
            spaceLeft = (n > width) ? 0 : width - n;
        } else if (spaceLeft >= n + 1) {
            result += ' ';
            spaceLeft -= n + 1;
        } else {
            result += '\n';
            spaceLeft = (n > width) ? 0 : width - n;
        }
        result.append(text, pos, n);
        pos = end;
    }
    return result;
}

std::vector<std::string> WordWrappedLines(const std::string& text, size_t width)
{
    return Split(WordWrapped(text, width), '\n');
}

}  // namespace Utility
}  // namespace Nuvora
