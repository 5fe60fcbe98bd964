/*
 * Names, writes and tells apart the files made from a patch, and draws its variations.
 * MakeVariations encodes the original and each draw with EncodePatch and passes the bytes to the
 * caller's render. It hashes the WAV that comes back with SoundHash and keeps a draw only when
 * that hash is new to the run's set. Each kept draw goes to take, which can name and write it with
 * NumberedMadeFiles or VariationFiles and WriteMadeFiles. OpenAsFreshRun and RenderWavBytes are
 * what a render callback can use on a document.
 */
#include "document/variations.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "document/document.h"
#include "document/patch_file.h"
#include "document/patch_making.h"
#include "samples/safe_file.h"

namespace plim {

namespace fs = std::filesystem;

std::string OutputNameOf(const std::string& patchPath) {
  const std::string stem = fs::path(patchPath).stem().string();
  return stem.empty() ? "patch" : stem;
}

MadeFiles NumberedMadeFiles(const std::string& folder, const std::string& prefix, int32_t k,
                            int32_t count) {
  // The digits of count give the width, at least 2. Count 9 gives 2, so k 7 becomes "07"; count
  // 150 gives 3, so "007". The min below keeps a k wider than count from underflowing the padding.
  const size_t width = std::max<size_t>(2, std::to_string(count).size());
  std::string number = std::to_string(k);
  number.insert(0, width - std::min(width, number.size()), '0');
  const std::string base = (fs::path(folder) / (prefix + number)).string();
  return MadeFiles{base + ".pl2", base + ".wav"};
}

MadeFiles VariationFiles(const std::string& folder, const std::string& name, int32_t k,
                         int32_t count) {
  return NumberedMadeFiles(folder, name + "-v", k, count);
}

void WriteMadeFiles(const MadeFiles& files, const std::vector<uint8_t>& patchFile,
                    const std::vector<uint8_t>& wav, SafeFileBatch& batch) {
  SafeFileWriter patch(files.patch, batch);
  patch.Write(patchFile.data(), patchFile.size());
  SafeFileWriter sound(files.wav, batch);
  sound.Write(wav.data(), wav.size());
  // Both files are fully written before either is committed, so a Write that throws leaves neither
  // committed.
  patch.Commit();
  sound.Commit();
}

uint64_t SoundHash(const std::vector<uint8_t>& wav) {
  constexpr size_t kHeader = 44;
  // Trailing zero 16-bit samples are dropped in pairs of bytes, never into the 44-byte header.
  // With one sample 5 and then two zeros, end goes 50, 48, 46 and stops at the 5.
  size_t end = wav.size();
  while (end >= kHeader + 2 && wav[end - 1] == 0 && wav[end - 2] == 0)
    end -= 2;
  // The 64-bit FNV-1a offset basis and prime. A file no longer than its header hashes no bytes and
  // gives the basis.
  uint64_t hash = 14695981039346656037ull;
  for (size_t i = std::min(kHeader, end); i < end; ++i) {
    hash ^= wav[i];
    hash *= 1099511628211ull;
  }
  return hash;
}

bool OpenAsFreshRun(PlimtoneDocument& document, const std::vector<uint8_t>& patchFile,
                    const std::string& path) {
  if (document.OpenPatchData(FileBytes{patchFile, false}, path) !=
      PlimtoneDocument::OpenResult::Opened)
    return false;
  // The feedback state is reset to a default RunState's, so FeedBack starts where a fresh run of
  // the file starts it.
  document.runState().feedbackState = RunState().feedbackState;
  return true;
}

std::optional<std::vector<uint8_t>> RenderWavBytes(PlimtoneDocument& document) {
  if (!document.RenderSound())
    return std::nullopt;
  try {
    // A WAV file above kMaxRenderWavBytes or unreadable is shown as a warning and yields nothing,
    // as a failed render does.
    return ReadFileBytes(document.renderWavPath(), kMaxRenderWavBytes).bytes;
  } catch (const FileError& error) {
    document.messages().ShowMessage(error.what(), MessageIcon::Warning);
    return std::nullopt;
  }
}

VariationsResult MakeVariations(const Patch original, RandomGenerator& random,
                                const VariationRun& run, int shownFilter) {
  auto cancelled = [&run] { return run.cancel != nullptr && run.cancel->load(); };
  int32_t found = 0;
  auto report = [&] {
    if (run.progress)
      run.progress(found, run.count);
  };

  if (cancelled())
    return {VariationsOutcome::Cancelled, 0};
  // Variation 0 is the patch itself; its hash seeds the set, so a draw sounding like the original
  // is drawn again.
  const std::optional<std::vector<uint8_t>> own =
      run.render(EncodePatch(ToStoredPatch(original)), 0);
  if (!own)
    return {VariationsOutcome::NotRendered, 0};
  report();
  std::set<uint64_t> heard = {SoundHash(*own)};

  for (int32_t k = 1; k <= run.count; ++k) {
    bool fresh = false;
    for (int32_t draw = 0; draw < kVariationDraws && !fresh; ++draw) {
      if (cancelled())
        return {VariationsOutcome::Cancelled, k};
      Variation variation{k, {}, {}};
      // Every draw starts from the original, not from the last kept variation; only random's state
      // carries over.
      Patch patch = original;
      VaryPatch(patch, random, run.amount, shownFilter);
      variation.patchFile = EncodePatch(ToStoredPatch(patch));
      std::optional<std::vector<uint8_t>> wav = run.render(variation.patchFile, k);
      if (!wav)
        return {VariationsOutcome::NotRendered, k};
      // insert's second is true only for a hash not yet heard. A rejected draw leaves the set as
      // it was.
      fresh = heard.insert(SoundHash(*wav)).second;
      if (fresh) {
        variation.wav = std::move(*wav);
        if (!run.take(variation))
          return {VariationsOutcome::NotTaken, k};
        found = k;
      }
      // Progress is reported after every render, rejected draws included, so found can stay the
      // same across reports.
      report();
    }
    // After kVariationDraws collisions the run stops at k; the variations already taken stay
    // taken.
    if (!fresh)
      return {VariationsOutcome::NoNewSound, k};
  }
  // A count of 0 or less still renders the patch itself, then reports Made.
  return {VariationsOutcome::Made, run.count};
}

}  // namespace plim
