// The one writer of made patches: a batch of patch files, each with its sound beside it
// (new patches of a category, variations of a patch), written meanwhile and put in place
// together once the batch is complete. plimtone-render --category and --vary and the desktop's
// "バリエーションを書き出す" all write through it, so that the same patches become the same
// files; each caller words its own messages (MadeBatchReport).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "document/export_options.h"
#include "document/variations.h"
#include "samples/file_error.h"
#include "samples/safe_file.h"

namespace plim {

class MadeBatch {
 public:
  // The sounds are written in the export format (the default: the program's own WAV files);
  // their files take its extension.
  explicit MadeBatch(std::vector<MadeFiles> files, const ExportOptions& exportOptions = {});
  // count new patches named PREFIXkk in folder (NumberedMadeFiles).
  static MadeBatch Numbered(const std::string& folder, const std::string& prefix, int32_t count,
                            const ExportOptions& exportOptions = {});
  // count variations of the patch whose files are named name (VariationFiles).
  static MadeBatch Variations(const std::string& folder, const std::string& name, int32_t count,
                              const ExportOptions& exportOptions = {});

  const ExportOptions& exportOptions() const { return exportOptions_; }
  // The bytes of a made patch's sound file, from its render: wav, the bytes of the WAV file a
  // preview would play, itself for the default format, else document's last render (whose
  // file wav is) in the export format. Nothing when it cannot be made (the document has
  // said why).
  std::optional<std::vector<uint8_t>> SoundFile(PlimtoneDocument& document,
                                                const std::vector<uint8_t>& wav) const;
  // The sound file of the patch open in document, from one render: the bytes of the preview's
  // WAV file (RenderWavBytes) for the default format, else the render encoded straight from
  // its samples, with no WAV file between. Nothing when it cannot be made (the document has
  // said why).
  std::optional<std::vector<uint8_t>> RenderSoundFile(PlimtoneDocument& document) const;

  size_t size() const { return files_.size(); }
  const MadeFiles& files(size_t index) const { return files_[index]; }
  // Every file the batch writes: output 2k is made patch k's file, 2k + 1 its sound.
  std::vector<std::string> outputs() const;
  // An output that would replace one of inputs, or two outputs that are one file under any
  // name (FindFileClash, with indexes into outputs()). Checked before anything is made.
  FileClash FindClash(const std::vector<std::string>& inputs) const;

  // Writes made patch `index`'s file and sound under temporary names; from any thread. Throws
  // the FileError; then neither of the two will replace its target.
  void Write(size_t index, const std::vector<uint8_t>& patchFile, const std::vector<uint8_t>& wav);
  // Puts every file written so far in place; the files that could not be.
  std::vector<FileError> Commit() { return batch_.Commit(); }

 private:
  std::vector<MadeFiles> files_;
  ExportOptions exportOptions_;
  SafeFileBatch batch_;
};

// What a variations export tells its user. The desktop shows messages, plimtone-render prints
// them; the work is the same.
class MadeBatchReport {
 public:
  virtual ~MadeBatchReport() = default;
  // `name`'s patch file (variation 0: the patch itself) could not be opened (opened false; the
  // document has shown why) or rendered (opened true; the render has shown why).
  virtual void NotRendered(const std::string& name, int32_t variation, bool opened) = 0;
  // A file of the batch could not be written or put in place.
  virtual void FileFailed(const FileError& error) = 0;
  // kVariationDraws draws in a row sounded like the patch or an earlier variation.
  virtual void NoNewSound() = 0;
};

struct VariationsWritten {
  VariationsResult made;
  bool written = false;  // every variation made and every file in place
};

// Makes batch.size() variations of original (MakeVariations, drawing from random), renders
// each one in document as a fresh run renders its file, writes it into the batch, and puts the
// batch in place once every variation is made. originalPath names the patch itself in what
// the document says. progress (may be empty) and cancel (may be null) as in VariationRun;
// amount is each variation's step; shownFilter the filter whose tab the form shows.
VariationsWritten WriteVariations(PlimtoneDocument& document, const Patch& original,
                                  const std::string& originalPath, RandomGenerator& random,
                                  MadeBatch& batch, MadeBatchReport& report,
                                  const std::function<void(int32_t found, int32_t count)>& progress,
                                  const std::atomic<bool>* cancel,
                                  VaryAmount amount = VaryAmount::Little, int shownFilter = 0);

}  // namespace plim
