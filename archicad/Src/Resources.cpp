// The add-on's string resources: its name and description, and its menus (the English
// twin of a menu has the id plus 100).
#include <cstddef>
#include <string>
#include <vector>

#include "acapi/ACAPinc.h"

namespace {

#define FLAGS "^ES^EE^EW^EI^ED^EL^E3"

const char* const kName[] = {
    "VANTREL BIM Plug-in",
    "Doplněk umožňuje projektantům používat skladby a systémy z BIM databáze VANTREL a obsahuje "
    "digitální knihovnu skladeb a systémů společnosti VANTREL a jejích obchodních partnerů.",
};
const char* const kNameEn[] = {
    "VANTREL BIM Plug-in",
    "The add-on lets designers use the compositions and systems of the VANTREL BIM database and "
    "holds the digital library of compositions and systems of VANTREL and its business partners.",
};

const char* const kAddInfo[] = {"VANTREL", "Doplnit negrafické informace" FLAGS};
const char* const kAddInfoEn[] = {"VANTREL", "Add Non-graphical Information" FLAGS};

const char* const kDeveloper[] = {
    "VANTREL",          "Developer",    "List Attributes", "Dump Fills",
    "Load Fills",       "Insert GDL object test",          "Load project",
    "Propagate IFC",    "List Selection" FLAGS,
};

const char* const kPartnerSw[] = {
    "PELDRIN", "SW Vantrel", "Akustická kalkulačka^32303" FLAGS,
    "Kondenzace vodní páry^32305" FLAGS, "Katalog výrobků^32307" FLAGS,
};
const char* const kPartnerSwEn[] = {
    "PELDRIN", "SW Vantrel", "Acoustic calculator^32303" FLAGS,
    "Water vapour condensation^32305" FLAGS, "Product catalogue^32307" FLAGS,
};

const char* const kSw[] = {
    "VANTREL",
    "SW Vantrel",
    "Tepelná kalkulačka^32302" FLAGS,
    "Akustická kalkulačka^32303" FLAGS,
    "Požární odolnost^32304" FLAGS,
    "Kondenzace vodní páry^32305" FLAGS,
    "Součinitel prostupu tepla^32306" FLAGS,
    "Katalog výrobků^32307" FLAGS,
    "Technická podpora^32308" FLAGS,
};
const char* const kSwEn[] = {
    "VANTREL",
    "SW Vantrel",
    "Thermal calculator^32302" FLAGS,
    "Acoustic calculator^32303" FLAGS,
    "Fire resistance^32304" FLAGS,
    "Water vapour condensation^32305" FLAGS,
    "Thermal transmittance^32306" FLAGS,
    "Product catalogue^32307" FLAGS,
    "Technical support^32308" FLAGS,
};

const char* const kLibrary[] = {"VANTREL", "Stavební knihovna VANTREL^32500" FLAGS};
const char* const kLibraryEn[] = {"VANTREL", "VANTREL building library^32500" FLAGS};

// The partner libraries 32501 and 32503 to 32527 (no 32502).
const char* const kPartners[] = {
    "AKRIS",   "BETONIKA", "CALORA",  "DOMOSTAV", "ESTRIX",  "FASADEX", "GRANIT",
    "HYDROS",  "IZOLAN",   "JURASTAV", "KERAMO",  "LIGNUM",  "MALTEX",  "NORDPAN",
    "OMEGA",   "PLANOS",   "QUADRA",  "RIGIDO",   "SILKA",   "TERMIX",  "UNIDEK",
    "VELOX",   "WERKSTEIN", "XYLON",  "YBOS",     "ZENIT",
};

#undef FLAGS

struct Storage {
    std::vector<std::vector<std::string>> texts;
    std::vector<std::vector<const char*>> pointers;
    std::vector<GSStringResource> resources;

    template <size_t N>
    void add(short id, const char* const (&list)[N]) {
        texts.emplace_back(list, list + N);
        ids.push_back(id);
    }
    void addPartner(short id, const std::string& title, const std::string& entry) {
        texts.push_back({title, entry});
        ids.push_back(id);
    }
    void finish() {
        pointers.resize(texts.size());
        for (size_t i = 0; i < texts.size(); ++i) {
            for (const std::string& t : texts[i]) pointers[i].push_back(t.c_str());
            resources.push_back({ids[i], pointers[i].data(), static_cast<short>(pointers[i].size())});
        }
    }
    std::vector<short> ids;
};

void buildResources(Storage& s) {
    s.add(31000, kName);
    s.add(31100, kNameEn);
    s.add(32300, kAddInfo);
    s.add(32400, kAddInfoEn);
    s.add(32397, kDeveloper);
    s.add(32398, kPartnerSw);
    s.add(32498, kPartnerSwEn);
    s.add(32399, kSw);
    s.add(32499, kSwEn);
    s.add(32500, kLibrary);
    s.add(32600, kLibraryEn);
    const char* const flags = "^ES^EE^EW^EI^ED^EL^E3";
    short id = 32501;
    for (const char* partner : kPartners) {
        const std::string icon = "^" + std::to_string(id) + flags;
        s.addPartner(id, partner, std::string("Knihovna ") + partner + icon);
        s.addPartner(static_cast<short>(id + 100), partner, std::string(partner) + " library" + icon);
        id = static_cast<short>(id == 32501 ? 32503 : id + 1);
    }
    s.finish();
}

}  // namespace

// The add-on's identifier (resource MDID 32500): developer id and local id.
extern const UInt32 kAddOnIdentifier[2] = {0x5A554E00u, 0x00000015u};

const GSResourceTable& ACAPI_AddOnResources() {
    static Storage storage;
    static const GSResourceTable table = [] {
        buildResources(storage);
        return GSResourceTable{storage.resources.data(), storage.resources.size()};
    }();
    return table;
}
