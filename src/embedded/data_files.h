#pragma once
// The issue's three data files, written at start-up from the blobs the program
// carries, and the decoding of the full-screen pictures. One plain buffer is
// held at a time; every failure is a run-time error with its code.
#include <cstdint>

#include "common/dos_files.h"
#include "common/run_error.h"
#include "embedded/issue.h"

namespace zyn {

// ZYNISSUE.MUS, zynissue.idx and zynissue.txt in `dir`, each created (or
// replaced) and filled with its parts in order.
void WriteMusicFile(const Issue& issue, const DosDir& dir);
void WriteIndexFile(const Issue& issue, const DosDir& dir);
void WriteTextFile(const Issue& issue, const DosDir& dir);

// Any embedded file: create it under a temporary name, then for each part
// reserve a buffer of its plain size, explode into it, append it, release it;
// at the end give it its name, replacing an earlier file. On a failure the
// temporary file is deleted and an earlier file of the name stays as it was.
void WriteEmbeddedFile(const EmbeddedFile& file, const DosDir& dir);

// Decodes `blob` into `out`, which has room for exactly its plain size.
void ExplodeBlob(const ImplodedBlob& blob, uint8_t* out);

// Decodes a picture straight into the frame buffer: rows * 320 bytes from the
// top; the rows below (the bottom row of a 199-row picture) are not touched.
void ExplodePicture(const Picture& picture, uint8_t* frame);

}  // namespace zyn
