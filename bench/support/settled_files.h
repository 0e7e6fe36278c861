// The wait before a bench times runs of programs it has just copied: the application hashes the
// engine and the validators before every run and keeps a digest only for a file that last
// changed more than two seconds before it was hashed (platform::DigestCache), so that a program
// copied a moment ago is hashed again at each run, as an installed application's never is.
#pragma once

#include <chrono>
#include <thread>

namespace bench_support {

// Waits until files made before the call are old enough for their digests to be kept.
inline void let_copied_programs_settle() { std::this_thread::sleep_for(std::chrono::milliseconds(2500)); }

}  // namespace bench_support
