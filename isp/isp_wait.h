// The engine's waits, all on the process-wide clock.
#pragma once

#include <cstdint>

namespace isp {

// The protocol's wait: for N >= 5 sleep N ms, then wait N ms more measured
// from the end of the sleep (about 2N in all); below 5 only the precise wait.
void IspWait(int32_t milliseconds);

// A precise wait of ms + 4 milliseconds.
void SNX_DelayMs(int32_t milliseconds);

// A plain sleep of at least `milliseconds`.
void SleepMs(int32_t milliseconds);

}  // namespace isp
