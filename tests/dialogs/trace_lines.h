// The process trace's data column, as the tests read it.
#pragma once

#include <string>
#include <vector>

namespace dialogtest {

std::vector<std::string> traceTexts();
// Every expected line occurs, in this order (others may come between).
bool tracedInOrder(const std::vector<std::string>& expected);
bool traced(const std::string& line);

}  // namespace dialogtest
