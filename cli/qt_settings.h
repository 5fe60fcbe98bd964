// The settings profile the desktop program uses ($XDG_CONFIG_HOME/plimtone.ini), read through
// QSettings, with values given on the command line taking precedence. Nothing is written
// back to the profile: writes are kept for this run only.
#pragma once

#include <map>
#include <string>

#include "engine/services.h"

namespace plim {

class ProfileSettings : public SettingsSource {
 public:
  ProfileSettings();
  ~ProfileSettings() override;

  void Override(const std::string& section, const std::string& key, int32_t value);

  int32_t ReadInt(const std::string& section, const std::string& key,
                  int32_t defaultValue) override;
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& defaultValue) override;
  void WriteInt(const std::string& section, const std::string& key, int32_t value) override;
  void WriteString(const std::string& section, const std::string& key,
                   const std::string& value) override;

 private:
  std::map<std::string, int32_t> ints_;
  std::map<std::string, std::string> strings_;
};

}  // namespace plim
