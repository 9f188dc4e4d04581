// A driver device that answers control requests which may complete later,
// the way an overlapped device control request does. No device of this kind
// is opened by the tool today; the seam keeps the wrapper's logic testable.
#pragma once

#include <cerrno>
#include <cstdint>
#include <span>

namespace devio {

class DeviceControl {
 public:
  enum class Start { Completed, Pending, Failed };
  struct Outcome {
    Start start = Start::Failed;
    uint32_t bytesReturned = 0;  // when completed at once
    int error = 0;               // the system error number when not completed at once
  };

  // The error number of a request that is still running.
  static constexpr int kPending = EINPROGRESS;

  virtual ~DeviceControl() = default;
  // Issues `controlCode` with no input and `output` as the output buffer.
  virtual Outcome begin(uint32_t controlCode, std::span<uint8_t> output) = 0;
  // Blocks until the pending request completes; answers its byte count.
  virtual uint32_t waitForCompletion() = 0;
};

}  // namespace devio
