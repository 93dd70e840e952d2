// Places between the steps of an action where a test build can make it fail, to show
// that a failure at any of them leaves no half-done installation. The released program
// links fault_point.cpp, where they do nothing; the test build links
// fault_point_injected.cpp instead.
#pragma once

namespace setup {

void faultPoint(const char* name);

}  // namespace setup
