#pragma once
// The demo municipality: a small city hall, chamber and health fund with a year of planning
// and budget execution, for a new user to try the program on.
#include <string>

namespace gerador {

// Builds the demo municipality under `pasta` (created when missing): pasta/tavo.ini and
// pasta/ARQ<ano>/TAVO<ano>.FDB, replacing an older demo database. Returns the ini path.
std::string ConstroiDemo(const std::string& pasta);

// The demo's working year and municipality code.
extern const char* const kAnoDemo;
extern const char* const kMunicipioDemo;   // court's code of the demo municipality

}  // namespace gerador
