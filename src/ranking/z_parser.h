// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// Z_parser: the arithmetic evaluator of the ranking engines' page expressions.
//
// It is not a precedence parser: an expression is split at one operator found by a fixed search
// order ("+", "-", "*", "/", "^", only the first occurrence of each, before the first "(") and both
// sides are evaluated on their own, so 10-2-3 is 10-(2-3) and 1+(3-1)*10 is 21 while (3-1)*10+1
// is 22. Ranking data files are written for these rules; they are kept exactly.
namespace halvora {

// An error of the evaluator itself; its message is the result text.
class EparserError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace zparser {
// The evaluator's own messages; %s stands for the text named.
inline constexpr std::string_view kSyntaxError = "syntax error";
inline constexpr std::string_view kMissingParen = "missing ')'";
inline constexpr std::string_view kUnknownFunction = "unknown function %s";
inline constexpr std::string_view kInvalidOperation = "invalid operation %s";
inline constexpr std::string_view kNotAFloat = "'%s' is not a valid floating point value";
// Arithmetic faults, in the platform's floating-point words.
inline constexpr std::string_view kDivisionByZero = "Floating point division by zero";
inline constexpr std::string_view kInvalidFloat = "Invalid floating point operation";
inline constexpr std::string_view kOverflow = "Floating point overflow";
// An expression nested or chained deeper than kMaxDepth: evaluating it would exhaust the stack.
inline constexpr std::string_view kTooComplex = "expression too complex";
inline constexpr int kMaxDepth = 1000;
} // namespace zparser

// Lower-cases the text (ASCII letters) and deletes every plain space; other blanks stay.
std::string NormalizeExpression(std::string_view text);

// Evaluates a one-line expression and returns the printed value, or the text of the first error
// (the evaluator never fails outwardly). `decimalSeparator` is the user's locale's: numbers are read
// and printed with it. Values are printed with at most 15 significant digits, without trailing
// zeros, in fixed notation from 0.00001 up to 15 digits before the separator and otherwise as
// mantissa, "E" and exponent (1E20, 1E-10).
std::string EvaluateText(std::string_view expression, std::string_view decimalSeparator = ".");

// The printed form of a value, as EvaluateText prints results.
std::string FormatEvaluatorNumber(long double value, std::string_view decimalSeparator = ".");

} // namespace halvora
