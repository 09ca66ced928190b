#pragma once
// The process's resident memory as the kernel counts it, for tests that bound
// what one call may take.
#include <sys/types.h>

#include <cstdint>

namespace quintavo::testing {

// Resident bytes now (VmRSS) and the high-water mark (VmHWM) of this process,
// or of the process `pid`; 0 when unknown.
std::uint64_t resident_bytes(pid_t pid = 0);
std::uint64_t peak_resident_bytes(pid_t pid = 0);

// Starts the high-water mark again from the resident size now; false when
// the kernel does not allow it (the mark then keeps the earlier peak).
bool reset_peak_resident(pid_t pid = 0);

// Runs `call` and answers how far the peak rose above the resident size before it.
template <class F>
std::uint64_t peak_rise_during(F&& call) {
  reset_peak_resident();
  std::uint64_t before = resident_bytes();
  call();
  std::uint64_t peak = peak_resident_bytes();
  return peak > before ? peak - before : 0;
}

}  // namespace quintavo::testing
