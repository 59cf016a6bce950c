#include "shell/Allocator.h"

#include <malloc.h>

void tuneAllocator()
{
    // Fixed thresholds: left to itself, the allocator raises them to the size
    // of the largest mapped block freed so far (a decoded picture), and from
    // then on keeps every freed picture and backing store below that size.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
}
