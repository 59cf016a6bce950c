#pragma once

// Sets the C library's allocator up for this program: large blocks (pictures,
// window backing stores) are always mapped on their own, so that their pages
// go back to the system as soon as they are freed.
void tuneAllocator();
