#include <cerrno>

#include "zlib.h"

extern "C" {

gzFile gzopen(const char*, const char*) {
  errno = ENOTSUP;
  return nullptr;
}

int gzread(gzFile, void*, unsigned) {
  return -1;
}

const char* gzerror(gzFile, int* code) {
  *code = Z_ERRNO;
  return "the web page reads no files";
}

int gzclose(gzFile) {
  return 0;
}
}
