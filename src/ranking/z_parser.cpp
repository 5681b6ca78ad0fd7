// SPDX-License-Identifier: GPL-3.0-or-later
#include "ranking/z_parser.h"

#include "core/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace halvora {

namespace {

using Number = long double;

// The order of the characters is the search order of FindOperator and so decides where a text is
// split: 8/2*3 is split at "*" first and gives (8/2)*3 = 12. IsOperator uses the same list to tell
// a sign from an operator.
constexpr std::string_view kOperators = "+-*/^";
// Far beyond the range of any floating-point type; keeps the exponent arithmetic in range.
constexpr long long kExponentBound = 1000000;

bool IsOperator(char c)
{
    return kOperators.find(c) != std::string_view::npos;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

[[noreturn]] void Fail(std::string_view message)
{
    throw EparserError(std::string(message));
}

[[noreturn]] void Fail(std::string_view format, std::string_view text)
{
    // The message names the text at fault: for 12abc the result is '12abc' is not a valid floating
    // point value.
    Fail(ReplaceAll(format, "%s", text));
}

// The results of the arithmetic, checked as the floating-point unit of the platform reports them.
Number Checked(Number value)
{
    // Long double arithmetic yields NaN or infinity without throwing, so a result has to pass
    // through here for the fault to become an error text.
    if (std::isnan(value))
        Fail(zparser::kInvalidFloat);
    if (std::isinf(value))
        Fail(zparser::kOverflow);
    return value;
}

Number Divide(Number left, Number right)
{
    // Zero divisors are sorted out before dividing: 0/0 is an invalid operation and 5/0 a division
    // by zero. Left to Checked, the infinity from 5/0 would be reported as an overflow.
    if (right == 0)
        Fail(left == 0 ? zparser::kInvalidFloat : zparser::kDivisionByZero);
    return Checked(left / right);
}

Number NaturalLog(Number value)
{
    // The logarithm of 0 counts as a division by zero and that of a negative number as an invalid
    // operation. "^" and log inherit both results. What remains is finite and positive, so the
    // logarithm needs no further check.
    if (value == 0)
        Fail(zparser::kDivisionByZero);
    if (value < 0)
        Fail(zparser::kInvalidFloat);
    return std::log(value);
}

// The decimal exponent of a number text that overflowed or underflowed when read: its sign tells
// which of the two it was.
long long RoughExponent(std::string_view mantissa, long long exponent)
{
    // The point is a "." whatever the user's separator is, because ReadNumber writes it that way
    // into the mantissa.
    const std::size_t point = mantissa.find('.');
    const std::string_view whole = mantissa.substr(0, point);
    const std::size_t firstWhole = whole.find_first_not_of('0');
    // Digits before the point raise the exponent, leading zeros not counted: 12.5 with exponent
    // 5000 gives 5002, an overflow.
    if (firstWhole != std::string_view::npos)
        return exponent + static_cast<long long>(whole.size() - firstWhole);
    if (point == std::string_view::npos)
        return exponent;
    // With only zeros before the point, the zeros after it lower the exponent: 0.001 with exponent
    // -5000 gives -5002, an underflow.
    const std::string_view fraction = mantissa.substr(point + 1);
    const std::size_t firstFraction = fraction.find_first_not_of('0');
    return exponent - static_cast<long long>(firstFraction == std::string_view::npos ? 0 : firstFraction);
}

// One evaluation: positions are counted from 1 as in the description of the rules.
class Evaluator final {
public:
    // The separator is kept as a view, so its text must outlive the evaluator.
    explicit Evaluator(std::string_view decimalSeparator) : m_separator(decimalSeparator) {}

    // Every partial text comes back through here: the inside of parentheses, both sides of an
    // operator and a function's argument. A chain nests to the right, one level per operator, so
    // 1+1+1 reaches depth 3. An error leaves m_depth raised, which is why an evaluator serves a
    // single expression.
    Number Eval(std::string_view s)
    {
        if (++m_depth > zparser::kMaxDepth)
            Fail(zparser::kTooComplex);
        const Number value = EvalExpression(s);
        --m_depth;
        return value;
    }

private:
    // Positions count from 1 and 0 means none: p is the first "(", q its partner, o the operator
    // to split at. The cases are tried in a fixed order, and each one relies on the earlier ones
    // having been ruled out.
    Number EvalExpression(std::string_view s)
    {
        const int n = static_cast<int>(s.size());
        const std::size_t open = s.find('(');
        const int p = open == std::string_view::npos ? 0 : static_cast<int>(open) + 1;
        const int q = p > 0 ? MatchParen(s, p) : 0;
        // Parentheses around the whole text are stripped. Otherwise the character after the
        // closing one is taken as the operator, before any search: (3-1)*10+1 is split at "*",
        // giving 2 * 11 = 22.
        if (p == 1) {
            if (q == n)
                return Eval(s.substr(1, s.size() - 2));
            return ApplyOperator(s, q + 1);
        }
        // With parentheses only the part before the first "(" is searched, so operators inside or
        // after them cannot split the text here.
        const int o = FindOperator(s, p > 0 ? p : n);
        if (p == 0 && o == 0)
            return ReadOperand(s);
        if (o > 0)
            return ApplyOperator(s, o);
        // No operator stands before the "(", so the text begins with a function call and goes on
        // after it: sqrt(4)*3+1 is split behind the call, giving 2 * (3+1) = 8.
        if (q < n)
            return ApplyOperator(s, q + 1);
        return ApplyFunction(s, p);
    }

    // Returns the position of the ")" that closes the "(" at p, counting nested pairs. It runs
    // before any part is evaluated, so a missing parenthesis is reported ahead of other errors in
    // the same text.
    static int MatchParen(std::string_view s, int p)
    {
        int depth = 1;
        for (int i = p + 1; i <= static_cast<int>(s.size()); ++i) {
            const char c = s[static_cast<std::size_t>(i - 1)];
            if (c == '(')
                ++depth;
            else if (c == ')' && --depth == 0)
                return i;
        }
        Fail(zparser::kMissingParen);
    }

    // Only the first occurrence of each operator counts; a "+" or "-" at the start or after another
    // operator is a sign. A "^" standing exactly at `limit` (the last character of a text without
    // parentheses) is still returned, so that "3^" reports its empty right side.
    static int FindOperator(std::string_view s, int limit)
    {
        int caret = 0;
        for (const char c : kOperators) {
            const std::size_t found = s.find(c);
            int i = found == std::string_view::npos ? 0 : static_cast<int>(found) + 1;
            if (c == '^')
                caret = i;
            // In 2*-3 the minus follows "*" and is passed over, so the split falls at "*" and the
            // right side is read as -3. Later occurrences of a passed-over sign are not looked
            // for.
            if ((c == '+' || c == '-') && i > 0 && (i == 1 || IsOperator(s[static_cast<std::size_t>(i - 2)])))
                i = 0;
            if (i > 0 && i < limit)
                return i;
        }
        return caret != 0 && caret == limit ? caret : 0;
    }

    // The left side is evaluated completely before the right, so its error wins when both fail.
    // The operator character is looked at last: (2)3 fails on its empty right side as a syntax
    // error, and only (2)34 gets as far as the invalid operation.
    Number ApplyOperator(std::string_view s, int i)
    {
        const auto at = static_cast<std::size_t>(i - 1);
        const Number left = Eval(s.substr(0, at));
        const Number right = Eval(s.substr(at + 1));
        switch (s[at]) {
        case '+': return Checked(left + right);
        case '-': return Checked(left - right);
        case '*': return Checked(left * right);
        case '/': return Divide(left, right);
        // A power is computed as exp(right * ln(left)), so the base must be positive even for
        // whole exponents: 0^2 ends as a division by zero. The inner check stops a product of
        // minus infinity, which exp would otherwise turn into 0.
        case '^': return Checked(std::exp(Checked(right * NaturalLog(left))));
        default: Fail(zparser::kInvalidOperation, s);
        }
    }

    // Expects a name, "(" at p and its partner as the last character. The argument is evaluated
    // before the name is compared, so foo(1/0) reports the division by zero and not the unknown
    // function.
    Number ApplyFunction(std::string_view s, int p)
    {
        const std::string_view name = s.substr(0, static_cast<std::size_t>(p - 1));
        const Number x = Eval(s.substr(static_cast<std::size_t>(p), s.size() - static_cast<std::size_t>(p) - 1));
        if (name == "sin")
            return Checked(std::sin(x));
        if (name == "cos")
            return Checked(std::cos(x));
        // Written as a quotient so that a cosine of 0 is reported as a division by zero.
        if (name == "tan")
            return Divide(std::sin(x), std::cos(x));
        if (name == "arctan")
            return Checked(std::atan(x));
        if (name == "log")
            return Divide(NaturalLog(x), std::log(10.0L));
        if (name == "ln")
            return NaturalLog(x);
        if (name == "exp")
            return Checked(std::exp(x));
        if (name == "sqrt") {
            // Tested here because the root below is returned without Checked; the root of a finite
            // value from 0 up is always finite.
            if (x < 0)
                Fail(zparser::kInvalidFloat);
            return std::sqrt(x);
        }
        Fail(zparser::kUnknownFunction, s);
    }

    // Receives texts with no "(" and no operator to split at. The empty side of a split such as *3
    // ends here as a syntax error.
    Number ReadOperand(std::string_view s) const
    {
        if (s.empty())
            Fail(zparser::kSyntaxError);
        if (s.size() >= 2 && (s[0] == 'x' || s[0] == 'y' || s[0] == 'z'))
            return 1; // the variables x, y and z hold 1; the rest of the text does not matter
        return ReadNumber(s);
    }

    // An optional sign, digits with an optional fraction after the decimal separator, and an
    // optional exponent: the letter e, an optional sign and digits.
    Number ReadNumber(std::string_view s) const
    {
        // The number is rebuilt in the form std::from_chars reads: digits with a "." for the
        // separator, and the sign kept apart, since from_chars takes no leading plus.
        std::string mantissa;
        std::size_t i = 0;
        const bool negative = s[0] == '-';
        if (s[0] == '+' || s[0] == '-')
            ++i;
        bool digits = false;
        for (; i < s.size() && IsDigit(s[i]); ++i, digits = true)
            mantissa += s[i];
        // The separator may be longer than one byte. An empty one is excluded because it would
        // match at any position.
        if (!m_separator.empty() && s.substr(i, m_separator.size()) == m_separator) {
            mantissa += '.';
            for (i += m_separator.size(); i < s.size() && IsDigit(s[i]); ++i, digits = true)
                mantissa += s[i];
        }
        long long exponent = 0;
        std::string exponentText;
        // One digit on either side of the separator is enough, so 5. and .5 are numbers while a
        // lone separator is not. Only a small e is looked for, as the text is already in lower
        // case.
        if (digits && i < s.size() && s[i] == 'e') {
            exponentText = "e";
            if (++i < s.size() && (s[i] == '+' || s[i] == '-'))
                exponentText += s[i++];
            const std::size_t first = i;
            for (; i < s.size() && IsDigit(s[i]); ++i)
                exponentText += s[i];
            // An e without digits, as in 1e or 1e+, makes the whole text invalid. Longer exponents
            // than strtoll can hold stop at its limit and are then clamped.
            if (i == first)
                digits = false;
            else
                exponent =
                    std::clamp(std::strtoll(exponentText.c_str() + 1, nullptr, 10), -kExponentBound, kExponentBound);
        }
        if (!digits || i != s.size())
            Fail(zparser::kNotAFloat, s);

        const std::string text = mantissa + exponentText;
        Number value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // from_chars gives the same error for too large and too small and leaves the value alone,
        // so the direction is worked out from the text.
        if (error == std::errc::result_out_of_range) {
            // Too small to hold reads as 0; too large is no value at all.
            if (RoughExponent(mantissa, exponent) < 0)
                return 0;
            Fail(zparser::kNotAFloat, s);
        }
        if (error != std::errc() || end != text.data() + text.size())
            Fail(zparser::kNotAFloat, s);
        return negative ? -value : value;
    }

    std::string_view m_separator;
    // The number of Eval calls currently open.
    int m_depth = 0;
};

} // namespace

// Spaces go even from inside numbers and names, so 1 000 becomes 1000. The evaluator compares
// function names, variables and the exponent letter in lower case only and depends on this step.
std::string NormalizeExpression(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (const char c : text)
        if (c != ' ')
            result += AsciiLower(c);
    return result;
}

std::string FormatEvaluatorNumber(long double value, std::string_view decimalSeparator)
{
    // Zero is caught first, so a negative zero prints as 0 without a sign.
    if (value == 0 || !std::isfinite(value))
        return value == 0 ? "0" : std::string(zparser::kInvalidFloat);
    // 15 significant digits: d.dddddddddddddde±x
    char buffer[64];
    // One digit before the point and 14 after it make the 15. Rounding happens here, before the
    // exponent is read, so a value rounded up to the next power of ten already carries the right
    // exponent.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    if (error != std::errc())
        return std::string(zparser::kInvalidFloat);
    const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    const bool negative = text.front() == '-';
    const std::size_t e = text.find('e');
    std::string digits;
    for (const char c : text.substr(0, e))
        if (IsDigit(c))
            digits += c;
    const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    // At least one digit stays. For 21 the buffer holds 2.10000000000000e+01, which leaves the
    // digits 21 and the exponent 1.
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string result = negative ? "-" : "";
    if (exponent >= -5 && exponent <= 14) {
        if (exponent >= 0) {
            // The exponent plus one is the count of digits before the separator: 1500 has digits
            // 15 and exponent 3, so two zeros are added; 12.5 has digits 125 and exponent 1, so
            // the separator follows 12.
            const auto whole = static_cast<std::size_t>(exponent) + 1;
            if (digits.size() <= whole) {
                result += digits + std::string(whole - digits.size(), '0');
            } else {
                result += digits.substr(0, whole);
                result += decimalSeparator;
                result += digits.substr(whole);
            }
        } else {
            result += "0";
            result += decimalSeparator;
            // For 0.0025 the digits are 25 and the exponent -3, so two zeros come between the
            // separator and the digits.
            result += std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        }
        return result;
    }
    result += digits.substr(0, 1);
    if (digits.size() > 1) {
        result += decimalSeparator;
        result += digits.substr(1);
    }
    return result + "E" + std::to_string(exponent);
}

std::string EvaluateText(std::string_view expression, std::string_view decimalSeparator)
{
    try {
        // The evaluator works on views into this string, so it must stay alive until Eval returns.
        const std::string normalized = NormalizeExpression(expression);
        Evaluator evaluator(decimalSeparator);
        return FormatEvaluatorNumber(evaluator.Eval(normalized), decimalSeparator);
    } catch (const std::exception& error) {
        return error.what();
    }
}

} // namespace halvora
