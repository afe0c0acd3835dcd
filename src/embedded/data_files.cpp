#include "embedded/data_files.h"

#include <memory>
#include <new>
#include <string>

#include "embedded/explode.h"

namespace zyn {

void ExplodeBlob(const ImplodedBlob& blob, uint8_t* out) {
  const auto stream = blob.Stream();
  const ExplodeResult r =
      blob.bytes.size() >= 2 ? Explode(blob.Flags(), stream.data(), stream.size(), out, blob.plainSize)
                             : ExplodeResult{ExplodeStatus::Truncated, 0};
  if (r.status != ExplodeStatus::Ok || r.written != blob.plainSize)
    throw RunError(kErrBadBlob, ZYN_AT(kModEmbedded),
                   std::string("embedded blob does not decode (") + ExplodeStatusText(r.status) + ", " +
                       std::to_string(r.written) + " of " + std::to_string(blob.plainSize) + " bytes)");
}

void ExplodePicture(const Picture& picture, uint8_t* frame) {
  if (picture.blob.plainSize != uint32_t(picture.rows) * 320)
    throw RunError(kErrBadBlob, ZYN_AT(kModEmbedded), "picture size does not match its rows");
  ExplodeBlob(picture.blob, frame);
}

void WriteEmbeddedFile(const EmbeddedFile& file, const DosDir& dir) {
  // The file is written whole under a name of its own and takes its real name
  // only once complete, so a full disk or a bad blob never leaves half a data
  // file where a whole one (from an earlier run) was.
  const std::string name(file.name);
  DosNewFile out = dir.Create(name, name.substr(0, name.find('.')) + ".$$$", ZYN_AT(kModEmbedded));
  for (const ImplodedBlob& part : file.parts) {
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[part.plainSize ? part.plainSize : 1]);
    if (!buffer) throw RunError(kErrHeapOverflow, ZYN_AT(kModEmbedded), "no memory for a data file part");
    ExplodeBlob(part, buffer.get());
    out.Write(buffer.get(), part.plainSize, ZYN_AT(kModEmbedded));
  }
  out.Commit(ZYN_AT(kModEmbedded));
}

void WriteMusicFile(const Issue& issue, const DosDir& dir) { WriteEmbeddedFile(issue.musicFile, dir); }
void WriteIndexFile(const Issue& issue, const DosDir& dir) { WriteEmbeddedFile(issue.indexFile, dir); }
void WriteTextFile(const Issue& issue, const DosDir& dir) { WriteEmbeddedFile(issue.textFile, dir); }

}  // namespace zyn
