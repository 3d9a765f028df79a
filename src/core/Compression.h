#pragma once

#include "core/Bytes.h"

#include <cstddef>
#include <stdexcept>

namespace zepora::core {

// A declared length above this is refused: no frame of the system comes near it, and trusting it
// would let one bad length word allocate without bound.
inline constexpr std::size_t kMaxBlockLength = 64u * 1024u * 1024u;

struct CompressionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Replaces Block by its 4-byte little-endian length plus a zlib stream (default level).
// Returns new length / old length; an empty block stays as it is and the result is -1.
double CompressBlock(Bytes& block);

// Inverse of CompressBlock. Throws CompressionError on damaged data, a declared length above
// kMaxBlockLength, or a stream that does not inflate to exactly the declared length.
void DecompressBlock(Bytes& block);

// The same as DecompressBlock, reading from a view and writing into `out` (reused across calls).
void DecompressBlockInto(std::string_view block, Bytes& out);

} // namespace zepora::core
