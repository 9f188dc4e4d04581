// Steps that the sequences of the SN8 chips share: log in, erase with its
// blank check, and verify the image checksum.
#pragma once

#include "isp/chip_parameters.h"
#include "isp/run_record.h"

namespace isp {

// ComparePassword; PasswordHandshakeFailed.
bool logIn(const RunRecord& run);

// Erase request (EraseHandshakeFailed), 100 progress steps up to 50 with W_e
// each, erase result (ChipEraseFailed), blank check against the row
// (BlankCheckFailed).
bool eraseAndBlankCheck(const RunRecord& run, const ChipParameters& row);

// The chip's checksum from word 0 against the image's byte sum over the
// row's checksum length; DataVerifyFailed.
bool verifyImageChecksum(const RunRecord& run, const ChipParameters& row);

// Enable program from word 8 (EnableProgramFailed) and the image in 8-byte
// packets (WriteDataProgramFailed); the progress climbs from 50 by `span` / 2.
bool programSn8Image(const RunRecord& run, const ChipParameters& row, bool extraPacketWait,
                     int span);

// `times` busy waits of W (each W + 4 ms).
void busyWaits(int32_t milliseconds, int times = 1);

}  // namespace isp
