// Counts the heap allocations of a benchmark program: replacements of the
// global allocation functions that add one to gAllocations for every new.
// Include it in exactly one file of the program (the replacements are the
// program's own definitions, which may not be inline).
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

// Allocations through operator new since the program started.
inline size_t gAllocations = 0;

// GCC takes the free in the replaced delete for a mismatch with the
// replaced new.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(size_t size) {
  ++gAllocations;
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  ++gAllocations;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
