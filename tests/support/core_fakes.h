// Recording stand-ins for the core's platform services, shared by the test suites.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/services.h"

namespace plim::testing {

// Keeps every message in arrival order, with texts and icons in parallel vectors of equal length,
// so a test can compare the whole sequence and check each icon by index.
class RecordingMessages : public MessageSink {
 public:
  void ShowMessage(const std::string& text, MessageIcon icon) override {
    texts.push_back(text);
    icons.push_back(icon);
  }
  std::vector<std::string> texts;
  std::vector<MessageIcon> icons;
};

// Settings held in memory by "section/key".
class MapSettings : public SettingsSource {
 public:
  // Keys join section and key with a slash, so section "a/b" with key "c" and section "a" with key
  // "b/c" reach the same entry.
  int32_t ReadInt(const std::string& section, const std::string& key, int32_t fallback) override {
    auto it = ints.find(section + "/" + key);
    return it == ints.end() ? fallback : it->second;
  }
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& fallback) override {
    auto it = strings.find(section + "/" + key);
    return it == strings.end() ? fallback : it->second;
  }
  // Writing replaces any earlier value under the same joined key. Ints and strings live in
  // separate maps, so one key can hold one of each.
  void WriteInt(const std::string& section, const std::string& key, int32_t value) override {
    ints[section + "/" + key] = value;
  }
  void WriteString(const std::string& section, const std::string& key,
                   const std::string& value) override {
    strings[section + "/" + key] = value;
  }
  std::map<std::string, int32_t> ints;
  std::map<std::string, std::string> strings;
};

class RecordingProgress : public ProgressSink {
 public:
  // Records every reported position in call order, repeats included.
  void SetProgress(int position) override { positions.push_back(position); }
  std::vector<int> positions;
};

}  // namespace plim::testing
