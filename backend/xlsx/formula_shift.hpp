#pragma once
// Moving a formula to another cell the way Excel fills it: relative references shift by the
// distance moved, absolute ones ("$A$1") stay, and a reference pushed off the grid becomes #REF!.

#include <string>
#include <string_view>

namespace kalvor::xlsx {

std::string shift_formula(std::string_view formula, int rows, int columns);

} // namespace kalvor::xlsx
