#include "runner/script.h"

namespace pns {

std::string ScriptFileName;

}  // namespace pns
