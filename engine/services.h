// Small interfaces through which the core reaches the platform. The desktop program passes
// Qt-backed implementations, the command-line tools their own, tests recording fakes.
// DefaultSettings, NoProgress and NoMessages do nothing, for runs without a screen.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include "engine/translatable.h"

namespace plim {

// Named integer and string values by section and key, with defaults ("Wave"/"MaxSize", ...).
class SettingsSource {
 public:
  virtual ~SettingsSource() = default;
  virtual int32_t ReadInt(const std::string& section, const std::string& key,
                          int32_t defaultValue) = 0;
  virtual std::string ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) = 0;
  virtual void WriteInt(const std::string& section, const std::string& key, int32_t value) = 0;
  virtual void WriteString(const std::string& section, const std::string& key,
                           const std::string& value) = 0;
  // Removes a key. A source that cannot remove keys empties the key where it holds a value.
  virtual void Remove(const std::string& section, const std::string& key) {
    if (!ReadString(section, key, "").empty())
      WriteString(section, key, "");
  }
};

// Settings without a profile: every key reads as its default, and writes are dropped.
class DefaultSettings : public SettingsSource {
 public:
  int32_t ReadInt(const std::string&, const std::string&, int32_t defaultValue) override {
    return defaultValue;
  }
  std::string ReadString(const std::string&, const std::string&,
                         const std::string& defaultValue) override {
    return defaultValue;
  }
  void WriteInt(const std::string&, const std::string&, int32_t) override {}
  void WriteString(const std::string&, const std::string&, const std::string&) override {}
};

// Receives the render's progress positions 0..100.
class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  virtual void SetProgress(int position) = 0;
};

// Progress shown nowhere.
class NoProgress : public ProgressSink {
 public:
  void SetProgress(int) override {}
};

// Whole seconds of the clock, from which the random generator is seeded. Tests and
// plimtone-render pass a fixed one so that a run repeats; an empty one is the system clock.
using SecondsClock = std::function<uint32_t()>;

inline uint32_t SystemClockSeconds() {
  return static_cast<uint32_t>(std::time(nullptr));
}

// The one reading of a clock: its own when it has one, else the system clock.
inline uint32_t ReadSeconds(const SecondsClock& clock) {
  return clock ? clock() : SystemClockSeconds();
}

enum class MessageIcon { Warning, Question, Information };

// The message of a command that could not have the memory it needed (a render, loading a
// file): the command stops, and the program goes on (the desktop) or ends with status 1.
inline constexpr const char* kMsgOutOfMemory =
    PLIM_TRANSLATABLE("Messages", "メモリが足りません。");

// Shows a fixed (Japanese, UTF-8) message to the user: a message box captioned with the
// program's name on the desktop, a line on stderr for the command-line tools.
class MessageSink {
 public:
  virtual ~MessageSink() = default;
  virtual void ShowMessage(const std::string& text, MessageIcon icon) = 0;
};

// Messages shown nowhere.
class NoMessages : public MessageSink {
 public:
  void ShowMessage(const std::string&, MessageIcon) override {}
};

inline constexpr const char* kSectionWave = "Wave";
inline constexpr const char* kKeyMaxSize = "MaxSize";
inline constexpr const char* kKeyGeneralPitch = "GeneralPitch";
inline constexpr int32_t kDefaultMaxSize = 441000;
inline constexpr int32_t kDefaultGeneralPitch = 3;
// MaxSize x 1000 must fit in 32 bits; anything outside 1..kMaxMaxSize falls back to the default.
inline constexpr int32_t kMaxMaxSize = 2147483;

inline int32_t SanitizedMaxSize(int32_t value) {
  return (value >= 1 && value <= kMaxMaxSize) ? value : kDefaultMaxSize;
}

}  // namespace plim
