/*
 * Holds the paths of a batch of made patches, with the export options for their sounds, and writes
 * them through a SafeFileBatch. Write stores a patch file and its sound under temporary names, and
 * Commit puts everything written in place together. WriteVariations drives MakeVariations with two
 * callbacks: one reopens each patch file in the document and renders it, the other turns that
 * render into the sound file and writes both. The batch is committed only when every variation was
 * made.
 */
#include "document/made_batch.h"

#include <filesystem>
#include <optional>

#include "document/document.h"

namespace plim {

MadeBatch::MadeBatch(std::vector<MadeFiles> files, const ExportOptions& exportOptions)
    : files_(std::move(files)), exportOptions_(exportOptions) {
  // Each sound takes its format's extension; the patch file beside it stays .pl2.
  for (MadeFiles& f : files_)
    f.wav = std::filesystem::path(f.wav)
                .replace_extension(FormatExtension(exportOptions_.format))
                .string();
}

MadeBatch MadeBatch::Numbered(const std::string& folder, const std::string& prefix, int32_t count,
                              const ExportOptions& exportOptions) {
  std::vector<MadeFiles> files;
  // Numbers run from 1 to count, so a count of zero or less gives an empty batch.
  for (int32_t k = 1; k <= count; ++k)
    files.push_back(NumberedMadeFiles(folder, prefix, k, count));
  return MadeBatch(std::move(files), exportOptions);
}

MadeBatch MadeBatch::Variations(const std::string& folder, const std::string& name, int32_t count,
                                const ExportOptions& exportOptions) {
  std::vector<MadeFiles> files;
  for (int32_t k = 1; k <= count; ++k)
    files.push_back(VariationFiles(folder, name, k, count));
  return MadeBatch(std::move(files), exportOptions);
}

std::optional<std::vector<uint8_t>> MadeBatch::SoundFile(PlimtoneDocument& document,
                                                         const std::vector<uint8_t>& wav) const {
  // The default format's file is the preview WAV itself; any other is encoded from the render the
  // document still holds, so this must follow the render that produced wav.
  if (exportOptions_.IsDefault())
    return wav;
  return document.ExportedBytes(exportOptions_);
}

std::optional<std::vector<uint8_t>> MadeBatch::RenderSoundFile(PlimtoneDocument& document) const {
  if (exportOptions_.IsDefault())
    return RenderWavBytes(document);
  return document.RenderExportedBytes(exportOptions_);
}

std::vector<std::string> MadeBatch::outputs() const {
  std::vector<std::string> paths;
  // Two paths per made patch, the patch first, so made patch k's files are outputs 2k and 2k + 1.
  paths.reserve(2 * files_.size());
  for (const MadeFiles& f : files_)
    paths.insert(paths.end(), {f.patch, f.wav});
  return paths;
}

FileClash MadeBatch::FindClash(const std::vector<std::string>& inputs) const {
  return FindFileClash(inputs, outputs());
}

void MadeBatch::Write(size_t index, const std::vector<uint8_t>& patchFile,
                      const std::vector<uint8_t>& wav) {
  // index must be below size(), and files_ keeps the size it had at construction.
  WriteMadeFiles(files_[index], patchFile, wav, batch_);
}

VariationsWritten WriteVariations(PlimtoneDocument& document, const Patch& original,
                                  const std::string& originalPath, RandomGenerator& random,
                                  MadeBatch& batch, MadeBatchReport& report,
                                  const std::function<void(int32_t found, int32_t count)>& progress,
                                  const std::atomic<bool>* cancel, VaryAmount amount,
                                  int shownFilter) {
  VariationRun run;
  run.count = static_cast<int32_t>(batch.size());
  run.amount = amount;
  // Every patch, the one varied too, is rendered from its file's bytes as a fresh run renders
  // that file.
  run.render = [&](const std::vector<uint8_t>& patchFile,
                   int32_t k) -> std::optional<std::vector<uint8_t>> {
    // Variation 0 is the original, named by originalPath; variation k names batch file k - 1, so
    // variation 3 reports as files(2).patch.
    const std::string& name = k == 0 ? originalPath : batch.files(static_cast<size_t>(k - 1)).patch;
    if (!OpenAsFreshRun(document, patchFile, name)) {
      report.NotRendered(name, k, false);
      return std::nullopt;
    }
    std::optional<std::vector<uint8_t>> wav = RenderWavBytes(document);
    if (!wav)
      report.NotRendered(name, k, true);
    return wav;
  };
  run.take = [&](const Variation& variation) {
    // A variation is taken right after its render, which the document still holds: a sound in
    // another format is made from its samples.
    const std::optional<std::vector<uint8_t>> sound = batch.SoundFile(document, variation.wav);
    // No report is made here, because the document has already said why the sound could not be
    // made.
    if (!sound)
      return false;
    try {
      // variation.number counts from 1, so variation 1 goes to file index 0.
      batch.Write(static_cast<size_t>(variation.number - 1), variation.patchFile, *sound);
    } catch (const FileError& error) {
      report.FileFailed(error);
      return false;
    }
    return true;
  };
  run.progress = progress;
  run.cancel = cancel;
  VariationsWritten result;
  result.made = MakeVariations(original, random, run, shownFilter);
  if (result.made.outcome == VariationsOutcome::NoNewSound)
    report.NoNewSound();
  // Any outcome but Made returns before Commit, so nothing written under temporary names is put in
  // place.
  if (result.made.outcome != VariationsOutcome::Made)
    return result;
  const std::vector<FileError> failures = batch.Commit();
  for (const FileError& failure : failures)
    report.FileFailed(failure);
  // true only when every file written was put in place.
  result.written = failures.empty();
  return result;
}

}  // namespace plim
