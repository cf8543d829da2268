#pragma once

#include <span>
#include <string>

namespace kalvor {

// The whole program: reads the options, checks the backend URL, opens the embedded front end,
// logs the two start lines and serves until the process ends. Returns the exit status when it
// cannot start.
int run_program(const std::string &program, std::span<const std::string> args);

} // namespace kalvor
