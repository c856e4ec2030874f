// The simulated ArchiCAD host: its in-memory model and the function table that it
// hands to the add-on.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "acapi/hosttable.h"
#include "hostlibrary.h"

namespace achost {

constexpr size_t kDefBlockCount = 11;

struct HostAttribute {
    API_Attribute record{};  // the host's copy; texts and name are kept below
    std::string name;        // UTF-8
    bool deleted = false;
    std::u16string bmId, bmManufacturer, bmDescription;  // building materials
    std::u16string textureName;                          // fills (image fills), surfaces (texture file)
    std::array<std::vector<char>, kDefBlockCount> blocks;  // definition handles' bytes
};

struct HostIfcAttribute {
    std::string name, type, value;  // UTF-8
    bool hasValue = false;
};

struct HostIfcProperty {
    std::string set, name, valueType;  // UTF-8
    Int32 propertyType = 0;
    Int32 primitiveType = 0;
    Int64 intValue = 0;
    double doubleValue = 0;
    bool boolValue = false;
    std::string stringValue;
};

struct HostElement {
    API_Element record{};
    bool deleted = false;
    bool unreadable = false;  // Element_Get fails for it (a locked or damaged element)
    API_Guid database{};      // the database that holds it; none: the floor plan
    int changes = 0;
    std::vector<HostIfcAttribute> ifcAttributes;
    std::vector<HostIfcProperty> ifcProperties;
    HostElementContent content;
};

struct HostDatabase {
    API_DatabaseInfo info{};
};

struct MenuRegistration {
    short id;
    std::vector<std::string> texts;  // UTF-8; empty with hasResource false
    bool hasResource;
    short prompt;
    Int32 position;
    Int32 flags;
    GSErrCode result;
};

struct HandlerInstallation {
    short id;
    APIMenuCommandProc handler;
    GSErrCode result;
};

struct UndoStep {
    std::string name;
    GSErrCode result;
    std::vector<API_Guid> changed;     // elements that ACAPI_Element_Change changed, once each
    std::vector<API_Guid> ifcWritten;  // elements that got an IFC attribute or property, once each
};

// One call of CHANSI2Unicode (toUnicode) or CHUnicode2ANSI as the add-on made it.
struct CharConversion {
    bool toUnicode;
    Int32 sourceLength;
    Int32 destinationSize;
    GSCharCode code;
    Int32 written;
};

struct AlertRecord {
    short type;
    std::string title, largeText, smallText;
    std::vector<std::string> buttons;
    short answer;
    bool scripted;
};

// Guids as keys of the host's indexes.
struct GuidHash {
    size_t operator()(const API_Guid& guid) const noexcept;
};

class HostModel {
public:
    HostModel();
    ~HostModel();

    // The one host of the process (the table's functions reach it through this).
    static HostModel& current();

    const ACAPI_HostTable& table() const { return table_; }

    // settings
    GSCharCode defaultCode = CC_EastEurope;
    int hostVersion = 21;

    // model
    std::map<int, std::vector<HostAttribute>> attributes;  // by type; index = position + 1
    std::vector<HostElement> elements;
    std::vector<API_Guid> selection;
    // Failure switches: a host call, by its API name, for one attribute or element type
    // (or for every type: kAnyType) fails while its switch is on. fails gives the error
    // the call answers then (APIERR_GENERAL unless failureCodes names another), NoError
    // while it is off.
    static constexpr int kAnyType = -1;
    std::set<std::pair<std::string, int>> failingCalls;
    std::map<std::pair<std::string, int>, GSErrCode> failureCodes;
    GSErrCode fails(const std::string& call, int type = kAnyType) const;
    // The same switches for one element: a call fails for it when it fails for every type,
    // for the element's type or for its guid.
    std::set<std::pair<std::string, std::string>> failingElementCalls;  // call, guid text
    std::map<std::pair<std::string, std::string>, GSErrCode> elementFailureCodes;
    GSErrCode fails(const std::string& call, const API_Elem_Head& element) const;
    bool recordingDrawing = false;
    std::vector<HostDatabase> databases;  // databases[0] is the floor plan
    API_Guid currentDatabase{};
    HostLibrary library;
    // The run's work folder: the scenario's files and the special folders live in it
    // (empty: no special folders).
    std::string workFolder;
    bool hasPreferences = false;
    Int32 preferencesVersion = 0;
    std::vector<char> preferences;

    // what the host recorded
    std::vector<MenuRegistration> menus;
    std::vector<HandlerInstallation> handlers;
    std::vector<UndoStep> undoSteps;
    std::vector<AlertRecord> alerts;
    std::vector<short> alertAnswers;  // scripted, taken in order
    std::vector<std::string> threads;
    std::vector<CharConversion> conversions;  // the host thread's only
    int beeps = 0;

    // debug output (bytes in the default character code); thread-safe
    void appendDebug(const char* text);
    std::string debugText() const;
    // Hands the debug output to use without a copy (the output's lock held meanwhile).
    void withDebugText(const std::function<void(const std::string&)>& use) const;

    // memory manager; a block that cannot be served (above kLargestBlock, or no memory)
    // is answered with nullptr
    static constexpr GSSize kLargestBlock = GSSize(1) << 30;
    GSHandle allocateHandle(GSSize size, bool clear);
    GSHandle reallocHandle(GSHandle handle, GSSize size);
    GSSize handleSize(GSConstHandle handle) const;
    void killHandle(GSHandle handle);
    GSPtr allocatePtr(GSSize size, bool clear);
    void killPtr(GSPtr pointer);
    size_t liveHandles() const;
    size_t livePointers() const;

    // lookups
    HostAttribute* attribute(int type, Int32 index);
    HostAttribute* attributeByName(int type, const std::string& utf8Name);
    HostElement* element(const API_Guid& guid);
    HostDatabase* database(const API_Guid& guid);
    // The database that holds the element (the floor plan for an element without one).
    const API_Guid& databaseOf(const HostElement& element) const;
    API_Guid newGuid();

    // the installed handler of a menu id; nullptr when none
    APIMenuCommandProc handlerOf(short id) const;

    // What differs between the host versions: the last attribute type (ArchiCAD 20 has no
    // type 18) and the answer to a model change outside an undoable command (ArchiCAD 20
    // has no APIERR_NEEDSUNDOSCOPE).
    API_AttrTypeID lastAttributeType() const {
        return hostVersion == 20 ? API_BuildingMaterialID : API_MarkUpStyleID;
    }
    GSErrCode outsideUndoScope() const {
        return hostVersion == 20 ? APIERR_REFUSEDCMD : APIERR_NEEDSUNDOSCOPE;
    }

    bool inUndoScope = false;
    // The step of the undoable command that runs (the last of undoSteps while inUndoScope);
    // what it changes is noted there.
    void openUndoStep(const std::string& name);
    void noteChanged(const API_Guid& guid);
    void noteIfcWritten(const API_Guid& guid);

    // Changes of the model while the browser runs (the page's host lines); taken before
    // the host reads or changes elements. Empty outside a library command.
    std::function<void()> pageChanges;
    void takePageChanges() {
        if (pageChanges) pageChanges();
    }

private:
    friend class HostSnapshot;  // host_snapshot.h puts a saved state back
    struct Block {
        char* data;
        GSSize size;
    };
    ACAPI_HostTable table_{};
    mutable std::mutex memoryMutex_;
    std::map<GSConstHandle, Block*> handles_;
    std::map<const char*, GSSize> pointers_;
    mutable std::mutex debugMutex_;
    std::string debug_;
    UInt32 guidCounter_ = 0;
    std::unordered_map<API_Guid, size_t, GuidHash> elementIndex_;  // guid to position
    size_t indexed_ = 0;                                          // elements indexed so far
    void indexElements(bool whole);
    std::unordered_set<API_Guid, GuidHash> changedSeen_, ifcSeen_;  // of the open undo step
};

// Text helpers of the host.
std::string hostBytesToUtf8(const std::string& bytes);  // default character code to UTF-8
std::string utf8ToHostBytes(const std::string& utf8);
std::string toUtf8(const GS::UniString& text);
GS::UniString fromUtf8(const std::string& utf8);

}  // namespace achost
