// The programming sequences of the 8-bit chips with 8-byte reports.
#pragma once

#include "isp/run_record.h"

namespace isp {

// The five profiles of the 8-bit sequence; the worker picks one from the
// series, the variant and the version stamp.
enum class Sn8Profile { A, B, C, D, E };

bool ProgramSn8(const RunRecord& run, Sn8Profile profile);

// SN8F2267D variant 1: programs the flash, then rewrites the boot page.
bool ProgramSn8BootPage(const RunRecord& run);

// Loads the SN8F2267D boot page (512 bytes) that ProgramSn8BootPage writes.
bool LoadBootPage(const uint8_t* bytes, std::size_t length);

}  // namespace isp
