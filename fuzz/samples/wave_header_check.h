// Arbitrary bytes as a "WaveIn" source: the header check through a stream and through a FILE
// must agree, show at most one known message, and the reader must stay inside its buffers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/samples/fuzz_scratch_file.h"
#include "samples/sample_sources.h"
#include "samples/wave_header.h"

namespace plim {

class CountingSink : public MessageSink {
 public:
  void ShowMessage(const std::string& text, MessageIcon) override { messages.push_back(text); }
  std::vector<std::string> messages;
};

inline void CheckWaveHeaderBytes(const uint8_t* data, size_t size) {
  using fuzzing::Require;
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  CountingSink streamSink;
  std::istringstream stream(bytes);
  const std::optional<uint32_t> fromStream = CheckWaveHeader(stream, streamSink);

  CountingSink fileSink;
  const std::string path = fuzzing::ScratchPath("wave.wav");
  fuzzing::WriteScratch(path, data, size);
  std::FILE* file = std::fopen(path.c_str(), "rb");
  Require(file != nullptr);
  const std::optional<uint32_t> fromFile = CheckWaveHeader(file, fileSink);
  std::fclose(file);

  Require(fromStream == fromFile);
  Require(streamSink.messages == fileSink.messages);
  if (fromStream) {
    Require(streamSink.messages.empty());
    Require(size >= 44 && std::memcmp(bytes.data(), "RIFF", 4) == 0);
  } else {
    Require(streamSink.messages.size() == 1);
    const std::string& m = streamSink.messages[0];
    Require(m == kWaveGeneralMessage || m == kWaveNotMonoMessage || m == kWaveNot44kMessage ||
            m == kWaveNot16BitMessage);
  }

  // The render side: small MaxSize and capacity so that every limit is reached quickly. The
  // buffer has guard entries that must stay untouched.
  constexpr int32_t kCapacity = 64;
  constexpr int32_t kGuard = 0x13579BDF;
  for (double period : {84.28075434702004, 0.5, 1e-300, -3.0}) {
    std::vector<int32_t> out(kCapacity + 8, kGuard);
    CountingSink renderSink;
    RenderWaveSource(path, period, kCapacity, 48, out.data(), kCapacity, renderSink);
    for (size_t i = kCapacity; i < out.size(); ++i)
      Require(out[i] == kGuard);
    for (int32_t i = 0; i < kCapacity; ++i)
      Require(out[i] == kGuard || out[i] % 65536 == 0);
    Require(renderSink.messages == streamSink.messages);
  }
  std::remove(path.c_str());
}

}  // namespace plim
