// A station that kills itself at a counted change to its files, for the crash tests: where a
// round's kill falls is then a number drawn from its seed, the same on a loaded two-core
// machine as on an idle one, instead of a moment a timer guessed.
//
// Counted are the C library's calls that change a regular file or a folder: write, pwrite,
// writev, pwritev, ftruncate, fsync, fdatasync, rename, unlink, link and their variants (this
// library, loaded before the C library, takes them for the whole process, Qt's included).
#pragma once

namespace morte {

// Under the address sanitizer a round costs several times more: the kill tests run fewer.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizado = true;
#else
inline constexpr bool kSanitizado = false;
#endif

// From now on counts the changes this process makes; with n > 0 it kills itself (SIGKILL) as
// it is about to make its change number n, so that n - 1 are done. n == 0 only counts.
void MataNaMudanca(long n);
// The changes counted since the last MataNaMudanca.
long Mudancas();

}  // namespace morte
