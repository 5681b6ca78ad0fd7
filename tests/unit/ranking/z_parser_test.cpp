// SPDX-License-Identifier: GPL-3.0-or-later
// The evaluator of the ranking engines' page expressions: its split rules, its error texts and how
// it prints.
#include "ranking/z_parser.h"

#include <gtest/gtest.h>

#include <string>

using namespace halvora;

namespace {

// The result is either the printed number or the error text; the evaluator returns both as plain
// text, so the table needs no separate field for errors.
struct Case {
    const char* expression;
    std::string result;
};

// These are not the usual precedence rules. What stands right of the split is evaluated as a
// whole, so 10-2-3 is 10-(2-3) = 11 and 8/4/2 is 8/(4/2) = 4. After a leading parenthesis the
// operator next to it splits first: (2*3)*1+4 is 6*(1+4) = 30. Engine files rely on these results,
// so a conventional parser would change the pages they ask for.
TEST(ZParser, EvaluatesByItsOwnRules)
{
    // Some rows pin side effects of the splitting. 1e-5 is cut at its minus sign and leaves 1e,
    // which is no number, while 1e5 is read whole. A power fails as the logarithm of its base
    // would: 0^2 like ln(0), and (-8)^2 like the logarithm of a negative number. In foo(1/0) the
    // argument's error wins over the unknown function, so arguments are evaluated first.
    const Case cases[] = {
        // Split at the first "+", else the first "-", then "*", "/", "^"; each side on its own.
        {"1+2*3", "7"},
        {"2*3+1", "7"},
        {"10-2-3", "11"},
        {"8/4/2", "4"},
        {"(1+2)*3", "9"},
        {"(2*3)*1+4", "30"},
        {"1+(3-1)*10", "21"},
        {"(3-1)*10+1", "22"},
        {"2*sqrt(4)+1", "6"},
        {"sqrt(4)+sqrt(9)", "5"},
        // Signs.
        {"-5", "-5"},
        {"2*-3", "-6"},
        {"2--3", "5"},
        {"-2-3", "'-2-3' is not a valid floating point value"},
        {"10^-3", "0.001"},
        // Powers and arithmetic faults.
        {"2^10", "1024"},
        {"0^2", "Floating point division by zero"},
        {"(-8)^2", "Invalid floating point operation"},
        {"1/0", "Floating point division by zero"},
        {"0/0", "Invalid floating point operation"},
        {"sqrt(-1)", "Invalid floating point operation"},
        {"ln(0)", "Floating point division by zero"},
        {"log(0-1)", "Invalid floating point operation"},
        {"exp(100000)", "Floating point overflow"},
        {"exp(0-100000)", "0"},
        // The evaluator's own errors.
        {"", "syntax error"},
        {"((1)", "missing ')'"},
        {"foo(1)", "unknown function foo(1)"},
        {"foo(1/0)", "Floating point division by zero"},
        {"(1)%2", "invalid operation (1)%2"},
        {"(2)3", "syntax error"},
        {"3^", "syntax error"},
        {"3+", "'3+' is not a valid floating point value"},
        {"1e5", "100000"},
        {"1e-5", "'1e' is not a valid floating point value"},
        {"1e", "'1e' is not a valid floating point value"},
        {"e5", "'e5' is not a valid floating point value"},
        {"inf", "'inf' is not a valid floating point value"},
        // Variables hold 1, but a single letter is read as a number.
        {"x", "'x' is not a valid floating point value"},
        {"xy", "1"},
        {"x1", "1"},
        {"2*z9", "2"},
        // Lower case, spaces deleted.
        {"SIN(0)", "0"},
        {"1 000", "1000"},
        {"Cos(0) + Tan(0)", "1"},
        {"arctan(1)*4", "3.14159265358979"},
        {"ln(exp(2))", "2"},
        {"log(1000)", "3"},
        // Printing: 15 significant digits, fixed from 0.00001 up to 15 whole digits.
        {"1/3", "0.333333333333333"},
        {"2/3", "0.666666666666667"},
        {"0.1+0.2", "0.3"},
        {"1e20", "1E20"},
        {"1/10000000000", "1E-10"},
        {"1/100000", "0.00001"},
        {"9/1000000", "9E-6"},
        {"999999999999999", "999999999999999"},
        {"1e15", "1E15"},
        {"123456789012345678", "1.23456789012346E17"},
        {"0-1/4", "-0.25"},
        {"0*(0-1)", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EvaluateText(c.expression), c.result) << "expression: " << c.expression;
}

TEST(ZParser, PageExpressionsOfRankingEngines)
{
    const std::string expression = "1+($curpage-1)*10";
    for (const auto& [page, value] : {std::pair{"1", "1"}, std::pair{"2", "11"}, std::pair{"3", "21"}}) {
        std::string filled = expression;
        // 8 is the length of "$curpage", so exactly the placeholder is replaced.
        filled.replace(filled.find("$curpage"), 8, page);
        EXPECT_EQ(EvaluateText(filled), value) << filled;
    }
    // The sum behind the parenthesis is taken first: 0*(10+1) = 0 for page 1 and 1*(10+1) = 11 for
    // page 2. The form starting with 1+ gives 1 and 11, so the two differ on the first page.
    EXPECT_EQ(EvaluateText("(1-1)*10+1"), "0");
    EXPECT_EQ(EvaluateText("(2-1)*10+1"), "11");
}

// The given separator is used for reading and for printing, and the other character is then
// refused, not taken as a thousands mark. The exponent form uses it too.
TEST(ZParser, ReadsAndPrintsWithTheLocaleDecimalSeparator)
{
    EXPECT_EQ(EvaluateText("1/4", ","), "0,25");
    EXPECT_EQ(EvaluateText("1,5*2", ","), "3");
    EXPECT_EQ(EvaluateText("1.5", ","), "'1.5' is not a valid floating point value");
    EXPECT_EQ(EvaluateText("1,5", "."), "'1,5' is not a valid floating point value");
    EXPECT_EQ(EvaluateText("1/3", ","), "0,333333333333333");
    EXPECT_EQ(EvaluateText("1,25e3", ","), "1250");
    EXPECT_EQ(FormatEvaluatorNumber(1.5e-7L, ","), "1,5E-7");
}

// The two ends of the range differ: a number too small to hold is read as 0, while one too large
// is a reading error. The last exponent does not even fit a 64-bit integer and must give the same
// error.
TEST(ZParser, NumbersBeyondTheRangeOfTheType)
{
    EXPECT_EQ(EvaluateText("0." + std::string(6000, '0') + "1"), "0");
    EXPECT_EQ(EvaluateText("1e99999"), "'1e99999' is not a valid floating point value");
    EXPECT_EQ(EvaluateText("1e999999999999999999999"), "'1e999999999999999999999' is not a valid floating point value");
}

// Each parenthesis and each split goes one level deeper. The long sum has no parentheses, but
// cutting it at the first plus sign leaves a shorter sum on the right every time, so its 5000
// terms nest just as deeply and need the same limit.
TEST(ZParser, DeepNestingIsRefusedInsteadOfExhaustingTheStack)
{
    const auto nested = [](int depth) { return std::string(depth, '(') + "1" + std::string(depth, ')'); };
    EXPECT_EQ(EvaluateText(nested(500)), "1");
    EXPECT_EQ(EvaluateText(nested(5000)), zparser::kTooComplex);
    std::string sum = "1";
    for (int i = 0; i < 5000; ++i)
        sum += "+1";
    EXPECT_EQ(EvaluateText(sum), zparser::kTooComplex);
}

// Only the space character is deleted. A tab stays, ends up in the left operand and makes it an
// invalid number.
TEST(ZParser, NormalizesCaseAndPlainSpacesOnly)
{
    EXPECT_EQ(NormalizeExpression(" SQRT( 4 )\t"), "sqrt(4)\t");
    EXPECT_EQ(EvaluateText("1\t+1"), "'1\t' is not a valid floating point value");
}

} // namespace
