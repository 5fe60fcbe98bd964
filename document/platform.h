// Platform services the document uses, as small interfaces: the desktop program passes Qt
// implementations, plimtone-render its own, tests recording fakes.
#pragma once

#include <optional>
#include <string>

#include "engine/render.h"
#include "engine/translatable.h"

namespace plim {

// Plays a WAV file asynchronously and stops the program's sound. Play returns at once.
// Both are called from the window thread and from the replay worker thread, so an
// implementation must accept calls from any thread, and a call from the worker must not wait
// for the window thread (which may be joining the worker). A file that does not exist plays the
// desktop's default sound; nothing is reported.
class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  virtual void Play(const std::string& path) = 0;
  virtual void Stop() = 0;
  // Whether a sound is being heard now (called from the window thread). An output that
  // cannot tell answers false: nothing it started keeps the program from ending.
  virtual bool IsPlaying() const { return false; }
};

// Sound heard nowhere.
class NoSound : public SoundOutput {
 public:
  void Play(const std::string&) override {}
  void Stop() override {}
};

// The WaveOut save dialog: filter "Waveﾌｧｲﾙ (*.wav)", default extension "wav", proposed
// name, initial folder (the dialog's own default when empty), no overwrite question.
// Returns the chosen full path, or nothing when the user cancels.
class SaveFileDialog {
 public:
  virtual ~SaveFileDialog() = default;
  virtual std::optional<std::string> AskWaveOutPath(const std::string& proposedName,
                                                    const std::string& initialFolder) = 0;
};

// A WaveOut dialog the user always cancels.
class NoSaveDialog : public SaveFileDialog {
 public:
  std::optional<std::string> AskWaveOutPath(const std::string&, const std::string&) override {
    return std::nullopt;
  }
};

inline constexpr const char* kWaveOutFilterLabel =
    PLIM_TRANSLATABLE("Messages", "Waveﾌｧｲﾙ (*.wav)");
inline constexpr const char* kWaveOutExtension = "wav";

// Delete, rename and copy of whole files. A failure throws FileError with the message for its
// cause (removing a file that is not there is no failure).
class FileOps {
 public:
  virtual ~FileOps() = default;
  virtual void Remove(const std::string& path) = 0;
  virtual void Rename(const std::string& from, const std::string& to) = 0;
  // Replaces to with a copy of from only once the copy is complete; a failure leaves to as
  // it was.
  virtual void CopyOverwrite(const std::string& from, const std::string& to) = 0;
};

// FileOps on std::filesystem.
class StdFileOps : public FileOps {
 public:
  void Remove(const std::string& path) override;
  void Rename(const std::string& from, const std::string& to) override;
  void CopyOverwrite(const std::string& from, const std::string& to) override;
};

// What the document needs from the form that shows its patch.
class DocumentForm {
 public:
  virtual ~DocumentForm() = default;
  // Before a command reads the patch (a render, saving): the numbers typed into the form's
  // boxes go into the patch as leaving the boxes would. A refused number shows its message;
  // the command goes on with the patch's value.
  virtual void CheckTypedNumbers() = 0;
};

}  // namespace plim
