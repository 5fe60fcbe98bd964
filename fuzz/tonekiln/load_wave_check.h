// Arbitrary bytes through Tonekiln: loading must either fail with exactly one known message or
// give samples that the file really holds; a loaded sample must convert into a ROM that reads
// back exactly.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/samples/fuzz_scratch_file.h"
#include "samples/sample_rom.h"
#include "tonekiln/tonekiln_core.h"

namespace plim {

class CountingTonekilnMessages : public TonekilnMessages {
 public:
  void ShowWarning(const std::string& text) override { messages.push_back(text); }
  std::vector<std::string> messages;
};

inline void CheckTonekilnLoadBytes(const uint8_t* data, size_t size) {
  using fuzzing::Require;
  const std::string wavePath = fuzzing::ScratchPath("tonekiln.wav");
  fuzzing::WriteScratch(wavePath, data, size);

  CountingTonekilnMessages messages;
  // Reads the file directly, so that the session's load can be checked against it.
  const auto raw = ReadTonekilnWave(wavePath, messages);
  if (!raw) {
    Require(messages.messages.size() == 1);
    const std::string& m = messages.messages[0];
    Require(m == kTonekilnGeneralMessage || m == kTonekilnNotMonoMessage ||
            m == kTonekilnNot44kMessage || m == kTonekilnNot16BitMessage ||
            m == kTonekilnTooLargeMessage);
  } else {
    Require(messages.messages.empty());
    // A load needs the 44-byte header, and its samples must fit in what follows: a 50-byte file
    // allows at most 3.
    Require(size >= 44);
    Require(raw->size() <= static_cast<size_t>(kTonekilnMaxSamples));
    Require(raw->size() <= (size - 44) / 2);
    for (size_t i = 0; i < raw->size(); ++i) {
      // Sample i is the little-endian pair at 44 + 2i; the bound above keeps at + 1 inside the
      // input.
      const size_t at = 44 + 2 * i;
      Require((*raw)[i] ==
              static_cast<int16_t>(static_cast<uint16_t>(data[at] | (data[at + 1] << 8))));
    }
  }

  TonekilnSession session;
  // Size parity picks whether the zero-crossing trim runs, so inputs exercise both ways.
  session.autoSearch = size % 2 == 0;  // both ways, chosen by the input
  const bool loaded = session.DropFiles({wavePath}, messages);
  // The session must accept exactly the files the direct read accepts.
  Require(loaded == raw.has_value());
  if (!loaded) {
    // With nothing loaded, making a ROM must report NothingToDo and write nothing; the scratch
    // file is removed before the early return.
    Require(session.MakeRom(messages) == TonekilnSession::MakeRomResult::NothingToDo);
    std::remove(wavePath.c_str());
    return;
  }
  // Normalising keeps every sample's sign and never lowers the peak.
  const std::vector<int16_t>& samples = session.loadedSamples();
  Require(samples.size() == raw->size());
  for (size_t i = 0; i < samples.size(); ++i) {
    // Each normalised sample keeps the raw sample's sign and zeroness and is never smaller in
    // magnitude.
    Require(((*raw)[i] < 0) == (samples[i] < 0) && ((*raw)[i] == 0) == (samples[i] == 0));
    Require(std::abs(static_cast<int32_t>(samples[i])) >=
            std::abs(static_cast<int32_t>((*raw)[i])));
  }

  // A target path equal to the input would overwrite the WAV being checked.
  Require(session.targetRomPath() != wavePath);
  Require(session.MakeRom(messages) == TonekilnSession::MakeRomResult::Written);
  // The run the written ROM is expected to hold: the zero-crossing trim when autoSearch is on,
  // else every loaded sample.
  const SampleRun run =
      session.autoSearch ? TrimToZeroCrossings(samples.data(), static_cast<int32_t>(samples.size()))
                         : SampleRun{0, static_cast<int32_t>(samples.size())};
  // The sum is taken in size_t so a large start plus length cannot overflow int32_t.
  Require(run.start >= 0 && run.length >= 0 &&
          static_cast<size_t>(run.start) + static_cast<size_t>(run.length) <= samples.size());
  const SampleRom rom = ReadSampleRom(session.targetRomPath());
  // An empty or over-long run must read back as TooLong even though MakeRom reported Written.
  if (run.length == 0 || run.length > kRomMaxPlayableCount) {
    Require(rom.status == SampleRomStatus::TooLong);
  } else {
    Require(rom.status == SampleRomStatus::Ok);
    // Each ROM sample must equal the loaded sample at the same position counted from run.start.
    Require(std::equal(rom.samples.begin(), rom.samples.end(), samples.begin() + run.start));
  }
  std::remove(session.targetRomPath().c_str());
  std::remove(wavePath.c_str());
}

}  // namespace plim
