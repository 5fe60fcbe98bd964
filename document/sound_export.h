// A rendered sound exported in the format the user chose (document/export_options.h): the
// samples are resampled (libsoxr, very high quality), scaled to the chosen peak, trimmed, and
// encoded (libsndfile) into the bytes of the file, which goes to its target as every file the
// program writes (samples/safe_file.h). The default options write the program's own WAV file
// (WriteWaveFile), whose bytes are pinned; nothing of this file touches that path.
//
// The two libraries are loaded when the first export needs them, not at the program's start:
// plimtone-render starts in a few milliseconds, and loading the codecs behind libsndfile at
// every start would cost more than a short render.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "document/export_options.h"
#include "samples/safe_file.h"

namespace plim {

// An export that could not be made: a library missing or refusing the sound. The text says
// which, in English (the desktop shows it after its own message).
class ExportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The samples the file holds, full scale as the render's (int32), at options.rate:
// 1. resampled from the render's 44 100 Hz when another rate is chosen;
// 2. scaled so that the highest sample reaches the chosen peak; as rendered otherwise, but
//    lowered just enough where resampling would take a sample past full scale (never clipped);
// 3. trimmed: the end that stays below -60 dBFS removed but for its first 5 ms.
// Without resampling or scaling the render's samples pass unchanged. Throws ExportError.
std::vector<int32_t> ConvertForExport(const int32_t* samples, int32_t count,
                                      const ExportOptions& options);

// The bytes of the file: ConvertForExport's samples encoded, each depth taking the upper bits
// of the 32-bit samples as the program's own writer does (8-bit unsigned, 16, 24; 32-bit float
// is the sample / 2^31). The default options give the program's own WAV file. Throws
// ExportError.
std::vector<uint8_t> EncodeSound(const int32_t* samples, int32_t count,
                                 const ExportOptions& options);

// The sound written to path: the default options through WriteWaveFile (outputBuffer its
// working space, count samples), every other through EncodeSound and a safe write. Throws
// FileError naming path, or ExportError; the file that was at path then stays as it was.
void WriteExportFile(const std::string& path, const int32_t* samples, int32_t count,
                     int16_t* outputBuffer, const ExportOptions& options,
                     FileDurability durability = FileDurability::Durable);

// Whether libsndfile and libsoxr can be loaded; the ExportError's text when not.
std::string ExportLibrariesProblem();

}  // namespace plim
