#pragma once
// Every byte zlib inflates in this program counted, whoever asks (libpng's
// own calls too): a measure of a decoder's work that does not depend on the
// machine. Linking this library puts a counting inflate in front of zlib's,
// so only programs that measure link it (never a sanitizer build).

#include <cstdint>

namespace qptest {

// Bytes inflated since the program started.
int64_t inflatedBytes();

} // namespace qptest
