// Variations of a sound: patches drawn from one patch by "少しだけ変える", each sounding unlike
// the patch and the variations before it, with their sounds, and the files they go to.
// plimtone-render --vary and the desktop's "バリエーションを書き出す" both make them here, so they
// write the same files for the same patch and random generator. New patches by category share
// the file naming and the writing; FindFileClash (samples/safe_file.h) refuses outputs that
// would replace an input.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "document/patch.h"
#include "document/patch_making.h"
#include "engine/render.h"
#include "engine/services.h"

namespace plim {

class PlimtoneDocument;
class SafeFileBatch;

// How many draws one variation may take to sound unlike the patch and the ones before it.
inline constexpr int32_t kVariationDraws = 100;

// The largest WAV file a render writes: 16-bit samples of the largest MaxSize, and the header.
inline constexpr size_t kMaxRenderWavBytes = size_t{2} * kMaxMaxSize + 44;

// ---- Files ----

// The name of the files made from a patch file (its sound, its variations): the file's name
// without folder and extension ("/a/song.pl2" -> "song"), "patch" when that leaves nothing.
// For a document without a file the desktop passes the program's own path, as WaveOut
// proposes its title.
std::string OutputNameOf(const std::string& patchPath);

// A made patch's file and the file of its sound.
struct MadeFiles {
  std::string patch;  // FOLDER/NAME.pl2
  std::string wav;    // FOLDER/NAME.wav
};

// Made patch k (from 1) of count: FOLDER/PREFIXkk.pl2 and .wav, the number with at least two
// digits and as many as count has (three from 100 on, four from 1000).
MadeFiles NumberedMadeFiles(const std::string& folder, const std::string& prefix, int32_t k,
                            int32_t count);
// Variation k of count of the patch whose files are named name: FOLDER/NAME-vkk.pl2 and .wav.
MadeFiles VariationFiles(const std::string& folder, const std::string& name, int32_t k,
                         int32_t count);

// A made patch's file and its sound, handed to the batch to replace their targets together at
// its Commit: both or, when either cannot be written, neither (throws the FileError).
void WriteMadeFiles(const MadeFiles& files, const std::vector<uint8_t>& patchFile,
                    const std::vector<uint8_t>& wav, SafeFileBatch& batch);

// ---- Sounds ----

// The sound of a rendered WAV file, for telling sounds apart: a 64-bit FNV-1a of its 16-bit
// samples without the silence at their end, so that a variation that only makes a sound longer
// or shorter by silence (or a silent patch longer) counts as the same sound.
uint64_t SoundHash(const std::vector<uint8_t>& wav);

// Opens a patch file's bytes in document as a fresh run of the program opens that file: the
// random generator reseeded from the run's clock, and the "FeedBack" waveform's running value
// at its start. path is the file's name. False when the bytes are no patch (the document has
// shown why).
bool OpenAsFreshRun(PlimtoneDocument& document, const std::vector<uint8_t>& patchFile,
                    const std::string& path);
// Renders the document's patch: the bytes of the WAV file a preview would play, or nothing
// when the render failed (its message has been shown).
std::optional<std::vector<uint8_t>> RenderWavBytes(PlimtoneDocument& document);

// ---- Making the variations ----

// Variation `number` (from 1): its patch file's bytes and its sound's WAV file's bytes.
struct Variation {
  int32_t number = 0;
  std::vector<uint8_t> patchFile;
  std::vector<uint8_t> wav;
};

struct VariationRun {
  int32_t count = 1;
  VaryAmount amount = VaryAmount::Little;  // each variation's step
  // Renders a patch file's bytes as a fresh run of the program renders that file (see
  // OpenAsFreshRun), giving the WAV file's bytes: variation 0 is the patch itself, k a draw
  // for variation k. Nothing when it could not be rendered (the caller has said why).
  std::function<std::optional<std::vector<uint8_t>>(const std::vector<uint8_t>& patchFile,
                                                    int32_t variation)>
      render;
  // Takes each variation as soon as it is found, in order (the caller writes it). False stops
  // the run (the caller has said why).
  std::function<bool(const Variation& variation)> take;
  // After every render: how many variations are found, of count. May be empty.
  std::function<void(int32_t found, int32_t count)> progress;
  // Read before every render; once set (from any thread) the run stops. May be null.
  const std::atomic<bool>* cancel = nullptr;
};

enum class VariationsOutcome {
  Made,         // count variations were taken
  NotRendered,  // render gave nothing for `variation` (0: the patch itself)
  NotTaken,     // take refused `variation`
  NoNewSound,   // kVariationDraws draws in a row for `variation` sounded like one heard before
  Cancelled,
};

struct VariationsResult {
  VariationsOutcome outcome = VariationsOutcome::Made;
  int32_t variation = 0;  // the variation the run stopped at
};

// Makes count variations of original (a copy: the patch it was taken from may be the one a
// render opens): each starts from original and takes VaryPatch's draws from random, which goes
// on from one draw to the next. A draw whose sound (SoundHash) is the
// patch's own or an earlier variation's is drawn again, at most kVariationDraws times for one
// variation. Sequential: whether a draw is kept decides where the next one starts.
VariationsResult MakeVariations(Patch original, RandomGenerator& random, const VariationRun& run,
                                int shownFilter = 0);

}  // namespace plim
