// The path of the script to run, taken from the command line at start-up.
#pragma once

#include <string>

namespace pns {

extern std::string ScriptFileName;

}  // namespace pns
