#pragma once

namespace memory {

// Hands the freed pages of every heap back to the system. A thread that built
// large short-lived buffers leaves its heap holding them as free memory for the
// rest of the session otherwise. Walks the heaps' free lists (a few hundred
// microseconds): for an occasional call after such work, not for a hot path.
void returnFreedMemory();

} // namespace memory
