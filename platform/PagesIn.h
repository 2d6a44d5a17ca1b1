#pragma once

#include <cstddef>

// Writes zeros over the memory both from the program and through the kernel, so that its pages
// are in for the program's own use and for the kernel's copies into it (a file read): on some
// virtual machines each side's first touch of a page costs as much as a page fault, and only
// the program's is taken by a plain write.
void ZeroPagesIn(void* pData, size_t nBytes);
