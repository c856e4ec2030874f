#include "browserlink/configuration.h"

#include <fstream>
#include <sstream>

#include "browserlink/host.h"
#include "browserlink/settings.h"
#include "platform/os.h"

std::string ConfigurationFilePath() {
    const BrowserLinkHost& host = BoundBrowserLinkHost();
    return InstallPath(std::string(host.configFolder) + platform::folderSeparator() +
                       "configuration-" + std::to_string(host.hostVersion) + ".dat");
}

void ParseConfiguration(std::istream& in, Configuration& configuration) {
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string key, separator, values;
        if (!(words >> key >> separator >> values) || separator != "=") {
            LinkLogFormat("Error: Broken syntax while parsing config file. Line %s.", line.c_str());
            return;
        }
        std::set<std::string>& set = configuration[key];
        std::istringstream list(values);
        for (std::string value; std::getline(list, value, ',');) set.insert(value);
    }
}

Configuration LoadConfiguration(const std::string& path) {
    Configuration configuration;
    std::ifstream in(path, std::ios::binary);
    if (in) ParseConfiguration(in, configuration);
    return configuration;
}

const Configuration& GetConfiguration() {
    static const Configuration configuration = LoadConfiguration(ConfigurationFilePath());
    return configuration;
}

bool ConfigHas(const Configuration& configuration, const std::string& key, const std::string& value) {
    auto it = configuration.find(key);
    return it != configuration.end() && it->second.count(value) > 0;
}

std::string GetLanguage(const Configuration& configuration) {
    if (ConfigHas(configuration, "Language", "cs")) return "cs";
    if (ConfigHas(configuration, "Language", "en")) return "en";
    return "cs";
}

bool ConfigHas(const std::string& key, const std::string& value) {
    return ConfigHas(GetConfiguration(), key, value);
}

std::string GetLanguage() { return GetLanguage(GetConfiguration()); }
