// The little of zlib's file interface that the font reader names. The page reads no files: its
// font is built into the program unpacked, so opening a file always fails here.
#pragma once

typedef struct NoGzFile* gzFile;

#define Z_ERRNO (-1)

#ifdef __cplusplus
extern "C" {
#endif

gzFile gzopen(const char* path, const char* mode);
int gzread(gzFile file, void* buffer, unsigned length);
const char* gzerror(gzFile file, int* code);
int gzclose(gzFile file);

#ifdef __cplusplus
}
#endif
