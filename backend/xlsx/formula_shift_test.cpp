/*
 * Runs a table of formulas through the shift, mixing references with text that merely resembles
 * them.
 */
#include "formula_shift.hpp"

#include <gtest/gtest.h>

namespace kalvor::xlsx {
namespace {

// In the second case, two rows down and one column right, C19 becomes D21, B$19 becomes C$19 and
// $D$19 stays.
TEST(FormulaShift, MovesRelativeReferencesOnly) {
  const struct {
    const char *formula;
    // The distance moved, not a target cell: positive is down and right, negative up and left.
    int rows, columns;
    const char *expected;
  } cases[] = {
      {"C19-B19", 1, 0, "C20-B20"},
      {"MAX(ABS(C19-B19),ABS($D$19-B$19))", 2, 1, "MAX(ABS(D21-C21),ABS($D$19-C$19))"},
      {"SUM(A1:B2)*$A1", 1, 1, "SUM(B2:C3)*$A2"},
      {"SUM(A:A,3:3)", 1, 1, "SUM(B:B,4:4)"},
      {"IF(ABS(D11)<=E11,\"A1 годен\",\"не годен\")", 1, 0,
       "IF(ABS(D12)<=E12,\"A1 годен\",\"не годен\")"},
      {"'Лист 1'!A1+Sheet2!B2", 1, 0, "'Лист 1'!A2+Sheet2!B3"},
      {"LOG10(A1)+TRUE+Поверитель+A1.5", 1, 0, "LOG10(A2)+TRUE+Поверитель+A1.5"},
      {"Table1[[#This Row],[A1]]+A1", 1, 0, "Table1[[#This Row],[A1]]+A2"},
      {"A1-1", -1, 0, "#REF!-1"},
      {"SUM(A1:A3)", 0, -1, "SUM(#REF!)"},
      {"#REF!+B2", 0, 1, "#REF!+C2"},
      {"XFD1+A1", 0, 1, "#REF!+B1"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(shift_formula(c.formula, c.rows, c.columns), c.expected) << c.formula;
}

} // namespace
} // namespace kalvor::xlsx
