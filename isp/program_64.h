// The sequences of the chips whose boot loader speaks 64-byte reports.
#pragma once

#include "isp/run_record.h"

namespace isp {

// SN32F249, SN32F239, SN32F229: image from the HEX area; sets code security.
bool ProgramSn32(const RunRecord& run);

// SN8F22E88B: 8-byte commands, 64-byte data packets, option page merge.
bool ProgramSn8E88B(const RunRecord& run);

// The security word for a code security level: 0xFFFF, 0x5A5A, 0xA5A5, else 0x55AA.
uint16_t securityWord(int32_t level);

}  // namespace isp
