// Inputs that a parser reads from a file: written to the process's private
// folder (in memory under /dev/shm when there is one, else in the system's
// temporary folder), made at the first use and removed at exit.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace fuzz {

// The private folder (the same for the whole process).
const std::filesystem::path& inputFolder();

// Removes the folder now, if it was made: for a run that aborts on a finding,
// which runs no destructors.
void removeInputFolder();

// Writes `bytes` as a new file `file` (one there before is removed first);
// false when it cannot.
bool writeInputFile(const std::filesystem::path& file, std::span<const uint8_t> bytes);
bool writeInputFile(const std::filesystem::path& file, std::string_view text);

}  // namespace fuzz
