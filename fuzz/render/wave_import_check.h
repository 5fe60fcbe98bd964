// Arbitrary bytes imported as a "WaveIn" source: the file side alone
// (ImportWaveFileChecked), then the form's WaveIn command on both generators, which sizes the
// sound from the file, and a preview that plays the file. Shared by the libFuzzer target and
// the replay test.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/render/render_check.h"
#include "samples/sample_sources.h"
#include "samples/wave_header.h"
#include "tests/support/files.h"
#include "ui/model/control_ids.h"

namespace plim::fuzz {

class WaveMessages : public MessageSink {
 public:
  void ShowMessage(const std::string& text, MessageIcon) override { texts.push_back(text); }
  bool AllKnown() const {
    for (const std::string& t : texts) {
      if (t != kWaveGeneralMessage && t != kWaveNotMonoMessage && t != kWaveNot44kMessage &&
          t != kWaveNot16BitMessage)
        return false;
    }
    return true;
  }
  std::vector<std::string> texts;
};

inline bool ImportWaveBytes(const uint8_t* data, size_t size) {
  const std::string path = RunTempFolder() + "import.wav";
  testing::WriteAll(path, data, size);

  // The file side: a refusal says why, once; an import says nothing and counts whole samples.
  WaveMessages fileMessages;
  const std::optional<int32_t> samples = ImportWaveFileChecked(path, fileMessages);
  if (!samples) {
    if (fileMessages.texts.size() != 1 || !fileMessages.AllKnown())
      return false;
  } else if (!fileMessages.texts.empty() || *samples < 0) {
    return false;
  }

  SmallSettings settings;
  WaveMessages messages;
  CountingSound sound;
  HeadlessSession session(CheckServices(settings, messages, sound));
  session.askWaveInPath = [&](int) { return std::optional<std::string>(path); };
  session.Start();
  for (CommandId command : {ids::kCmdWaveInG1, ids::kCmdWaveInG2}) {
    session.form().OnSourceCommand(command);
    session.Preview();
  }
  if (sound.plays != 2 || !messages.AllKnown())
    return false;
  const int32_t count = session.document().renderer().sampleCount();
  return count >= 1 && count <= 2205;
}

}  // namespace plim::fuzz
