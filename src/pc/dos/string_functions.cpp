// What gcc may call even in freestanding code: memcpy, memmove, memset, memcmp. Built as plain
// code, not for link-time optimisation, which could drop them before it emits a call to one;
// --gc-sections drops those never called.
extern "C" {

using Size = decltype(sizeof 0);

void* memcpy(void* destination, const void* source, Size count) {
  void* d = destination;
  asm volatile("cld\n\trep movsb" : "+D"(d), "+S"(source), "+c"(count) : : "memory");
  return destination;
}

void* memmove(void* destination, const void* source, Size count) {
  auto* d = static_cast<unsigned char*>(destination);
  const auto* s = static_cast<const unsigned char*>(source);
  if (d <= s || d >= s + count) return memcpy(destination, source, count);
  // Overlapping with the destination above: copy downwards, from the last byte.
  unsigned char* dLast = d + count - 1;
  const unsigned char* sLast = s + count - 1;
  asm volatile("std\n\trep movsb\n\tcld" : "+D"(dLast), "+S"(sLast), "+c"(count) : : "memory");
  return destination;
}

void* memset(void* destination, int value, Size count) {
  void* d = destination;
  asm volatile("cld\n\trep stosb" : "+D"(d), "+c"(count) : "a"(value) : "memory");
  return destination;
}

int memcmp(const void* a, const void* b, Size count) {
  const auto* x = static_cast<const unsigned char*>(a);
  const auto* y = static_cast<const unsigned char*>(b);
  for (Size i = 0; i < count; ++i) {
    if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
  }
  return 0;
}

}  // extern "C"
