// A 10-layer wall and a 5-layer roof composition written as their favourites, against
// Boost PropertyTree alone reading the same templates and writing them as files. Prints
// the times and the ratio; the goal is at most 2x. Exits 1 when a favourite was not
// written or does not hold every layer's material.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include <boost/property_tree/xml_parser.hpp>

#include "allplan/hoststate.h"
#include "commandroof.h"
#include "commandwall.h"
#include "constants.h"
#include "favoritefile.h"
#include "favoritewriters.h"
#include "platform/os.h"

namespace fs = std::filesystem;

namespace {

std::vector<LayerRecord> layers(size_t count) {
    std::vector<LayerRecord> out(count);
    for (size_t i = 0; i < count; ++i) {
        out[i].architectureStyle->Material(L"Vrstva \u0161\u00ed\u0159ka " + std::to_wstring(i + 1));
        out[i].thickness = 12.5 * double(i + 1);
    }
    out[0].optionalText = {true, L"Bench#VTID1"};
    return out;
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Boost alone: the template's bytes read, parsed, written and stored as a file.
void boostOnly(const std::string& templatePath, const fs::path& out) {
    std::wstring text;
    decodeFavoriteTemplate(fileBytes(templatePath), text);
    std::wistringstream in(text);
    FavoriteTree tree;
    boost::property_tree::read_xml(in, tree);
    std::wostringstream xml;
    boost::property_tree::write_xml(xml, tree, boost::property_tree::xml_writer_make_settings<std::wstring>(L'\t', 1, L"UTF-16"));
    const std::wstring written = xml.str();
    std::string bytes;
    bytes.reserve(written.size() * 2);
    for (wchar_t c : written) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
    std::ofstream(out, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The favourite file holds the material of every layer.
bool holdsLayers(const fs::path& favorite, const std::vector<LayerRecord>& layers) {
    std::wstring text;
    if (!decodeFavoriteTemplate("\xFF\xFE" + fileBytes(favorite.string()), text)) return false;  // little endian
    for (const LayerRecord& layer : layers)
        if (text.find(layer.architectureStyle->Material()) == std::wstring::npos) return false;
    return true;
}

template <class F>
double bestSeconds(int rounds, F&& f) {
    double best = 1e30;
    for (int r = 0; r < rounds; ++r) {
        const auto start = std::chrono::steady_clock::now();
        f();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path program = fs::absolute(fs::path(argc > 0 ? argv[0] : ".")).parent_path();
    if (!fs::exists(program / kTemplateFolder / kTemplateFiles[Wall])) {
        std::fprintf(stderr, "favorite_bench: no templates in %s\n", (program / kTemplateFolder).string().c_str());
        return 1;
    }
    const fs::path work = fs::temp_directory_path() / ("vantrel-favorite-bench-" + std::to_string(platform::currentProcessId()));
    fs::remove_all(work);
    fs::create_directories(work / "favorites");
    fs::create_directories(work / "boost");
    const std::string tmp = work.string() + platform::folderSeparator();
    platform::setEnvironmentVariable("TMPDIR", tmp);
    platform::setEnvironmentVariable("TMP", tmp);
    platform::setEnvironmentVariable("VANTREL_INSTALL_DIR", program.string() + platform::folderSeparator());
    allplanhost::State().favoriteProjectPath = (work / "favorites").wstring() + static_cast<wchar_t>(platform::folderSeparator());

    auto wall = std::make_shared<CommandWall>();
    wall->layers = layers(10);
    wall->wallRecord.compositionName = L"Bench#VTID1";
    auto roof = std::make_shared<CommandRoof>();
    roof->layers = layers(5);
    const std::shared_ptr<CommandBase> wallCommand = wall, roofCommand = roof;

    const int rounds = 30;
    bool ok = true;
    const double favorites = bestSeconds(rounds, [&] {
        ok = writeWallFavorite(wallCommand, L"Bench#VTID1") && ok;
        ok = writeRoofFavorite(roofCommand, L"Bench#VTID1") && ok;
    });
    const double boost = bestSeconds(rounds, [&] {
        boostOnly(TemplatePath(Wall), work / "boost" / "wall.xml");
        boostOnly(TemplatePath(Roof), work / "boost" / "roof.xml");
    });
    std::printf("favourites (10-layer wall, 5-layer roof): %.3f ms\n", favorites * 1e3);
    std::printf("Boost PropertyTree read and write alone:  %.3f ms\n", boost * 1e3);
    std::printf("ratio %.2fx (goal at most 2x)\n", favorites / boost);
    const fs::path folder = work / "favorites";
    ok = ok && holdsLayers(folder / (std::wstring(L"Bench#VTID1") + kFavoriteExtensions[Wall]), wall->layers) &&
         holdsLayers(folder / (std::wstring(L"Bench#VTID1") + kFavoriteExtensions[Roof]), roof->layers);
    fs::remove_all(work);
    if (!ok) {
        std::printf("FAILED: the work was not done\n");
        return 1;
    }
    return 0;
}
