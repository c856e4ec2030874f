// The installation's configuration file: key = comma-separated values, read once.
#pragma once

#include <istream>
#include <map>
#include <set>
#include <string>

using Configuration = std::map<std::string, std::set<std::string>>;

// The deliverable's one configuration, read on the first call (thread-safe).
const Configuration& GetConfiguration();
// True when the key lists the value.
bool ConfigHas(const std::string& key, const std::string& value);
// "cs" by default; "en" when "Language" lists "en" and not "cs".
std::string GetLanguage();

// The same two queries on a given configuration.
bool ConfigHas(const Configuration& configuration, const std::string& key, const std::string& value);
std::string GetLanguage(const Configuration& configuration);

// The file's path: install folder, configuration folder, "configuration-<version>.dat".
std::string ConfigurationFilePath();
// Reads the file at path; a missing file gives an empty configuration.
Configuration LoadConfiguration(const std::string& path);
// Reads configuration lines from a stream into configuration (stops at a broken line).
void ParseConfiguration(std::istream& in, Configuration& configuration);
