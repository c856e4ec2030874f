#include "hostmodel.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>

#include "charset/charset.h"
#include "common/charcode.h"
#include "platform/os.h"

#include "hostcalls.h"

namespace achost {
namespace {

HostModel* gCurrent = nullptr;

}  // namespace

std::string elementTypeName(Int32 type) {
    switch (type) {
        case API_WallID: return "Wall";
        case API_ColumnID: return "Column";
        case API_BeamID: return "Beam";
        case API_WindowID: return "Window";
        case API_DoorID: return "Door";
        case API_ObjectID: return "Object";
        case API_LampID: return "Lamp";
        case API_SlabID: return "Slab";
        case API_RoofID: return "Roof";
        case API_MeshID: return "Mesh";
        case API_LabelID: return "Label";
        case API_ZoneID: return "Zone";
        case API_SectElemID: return "Section Element";
        case API_DrawingID: return "Drawing";
        case API_ShellID: return "Shell";
        default: return "Element " + std::to_string(type);
    }
}

bool liveAttribute(int type, Int32 index) {
    HostAttribute* a = host().attribute(type, index);
    return a != nullptr && !a->deleted;
}

// ---- the model ------------------------------------------------------------------------------

HostModel::HostModel() {
    if (gCurrent != nullptr) throw std::logic_error("one simulated host per process");
    gCurrent = this;
    table_.tableVersion = kHostTableVersion;
    table_.tableSize = static_cast<Int32>(sizeof(ACAPI_HostTable));
    bindSystemCalls(table_);
    bindAttributeCalls(table_);
    bindElementCalls(table_);
    bindServiceCalls(table_);
    bindLibraryPartCalls(table_);
    bindFileCalls(table_);

    HostDatabase floorPlan;
    floorPlan.info.typeID = APIWind_FloorPlanID;
    floorPlan.info.databaseUnId = newGuid();
    std::strcpy(floorPlan.info.title, "Floor Plan");
    databases.push_back(floorPlan);
    currentDatabase = floorPlan.info.databaseUnId;
}

HostModel::~HostModel() {
    for (auto& entry : handles_) {
        delete[] entry.second->data;
        delete entry.second;
    }
    for (auto& entry : pointers_) delete[] entry.first;
    gCurrent = nullptr;
}

HostModel& HostModel::current() {
    if (gCurrent == nullptr) throw std::logic_error("no simulated host");
    return *gCurrent;
}

void HostModel::appendDebug(const char* text) {
    std::lock_guard<std::mutex> lock(debugMutex_);
    if (text != nullptr) debug_ += text;
}

std::string HostModel::debugText() const {
    std::lock_guard<std::mutex> lock(debugMutex_);
    return debug_;
}

void HostModel::withDebugText(const std::function<void(const std::string&)>& use) const {
    std::lock_guard<std::mutex> lock(debugMutex_);
    use(debug_);
}

namespace {

// The error of a switch that is on: its own code, else APIERR_GENERAL; NoError when it is off.
template <typename Key>
GSErrCode switchAnswer(const std::set<Key>& switches, const std::map<Key, GSErrCode>& codes, const Key& key) {
    if (switches.count(key) == 0) return NoError;
    const auto code = codes.find(key);
    return code != codes.end() ? code->second : APIERR_GENERAL;
}

}  // namespace

GSErrCode HostModel::fails(const std::string& call, int type) const {
    if (failingCalls.empty()) return NoError;
    if (type != kAnyType)
        if (const GSErrCode err = switchAnswer(failingCalls, failureCodes, {call, type})) return err;
    return switchAnswer(failingCalls, failureCodes, {call, kAnyType});
}

GSErrCode HostModel::fails(const std::string& call, const API_Elem_Head& element) const {
    if (const GSErrCode err = fails(call, element.typeID)) return err;
    if (failingElementCalls.empty()) return NoError;
    return switchAnswer(failingElementCalls, elementFailureCodes, {call, APIGuidToString(element.guid)});
}

size_t GuidHash::operator()(const API_Guid& guid) const noexcept {
    uint64_t halves[2];
    static_assert(sizeof halves == sizeof guid, "a guid is 16 bytes");
    std::memcpy(halves, &guid, sizeof guid);
    return std::hash<uint64_t>()(halves[0] ^ (halves[1] * 0x9E3779B97F4A7C15ull));
}

void HostModel::openUndoStep(const std::string& name) {
    undoSteps.push_back({name, NoError, {}, {}});
    changedSeen_.clear();
    ifcSeen_.clear();
}

void HostModel::noteChanged(const API_Guid& guid) {
    if (inUndoScope && !undoSteps.empty() && changedSeen_.insert(guid).second)
        undoSteps.back().changed.push_back(guid);
}

void HostModel::noteIfcWritten(const API_Guid& guid) {
    if (inUndoScope && !undoSteps.empty() && ifcSeen_.insert(guid).second)
        undoSteps.back().ifcWritten.push_back(guid);
}

namespace {

// A block of the memory manager; nullptr when it cannot be served.
char* newBlockData(GSSize size, bool clear) {
    if (size < 0 || size > HostModel::kLargestBlock) return nullptr;
    const size_t bytes = size > 0 ? static_cast<size_t>(size) : 1;
    char* data = new (std::nothrow) char[bytes];
    if (data != nullptr && clear) std::memset(data, 0, bytes);
    return data;
}

}  // namespace

GSHandle HostModel::allocateHandle(GSSize size, bool clear) {
    char* data = newBlockData(size, clear);
    if (data == nullptr) return nullptr;
    std::lock_guard<std::mutex> lock(memoryMutex_);
    Block* block = new Block{data, size};
    GSHandle handle = &block->data;
    handles_[handle] = block;
    return handle;
}

GSHandle HostModel::reallocHandle(GSHandle handle, GSSize size) {
    std::lock_guard<std::mutex> lock(memoryMutex_);
    auto it = handles_.find(handle);
    if (it == handles_.end()) return nullptr;
    Block* block = it->second;
    char* data = newBlockData(size, true);
    if (data == nullptr) return nullptr;
    std::memcpy(data, block->data, static_cast<size_t>(size < block->size ? size : block->size));
    delete[] block->data;
    block->data = data;
    block->size = size;
    return handle;
}

GSSize HostModel::handleSize(GSConstHandle handle) const {
    std::lock_guard<std::mutex> lock(memoryMutex_);
    auto it = handles_.find(handle);
    return it == handles_.end() ? 0 : it->second->size;
}

void HostModel::killHandle(GSHandle handle) {
    std::lock_guard<std::mutex> lock(memoryMutex_);
    auto it = handles_.find(handle);
    if (it == handles_.end()) return;
    delete[] it->second->data;
    delete it->second;
    handles_.erase(it);
}

GSPtr HostModel::allocatePtr(GSSize size, bool clear) {
    char* data = newBlockData(size, clear);
    if (data == nullptr) return nullptr;
    std::lock_guard<std::mutex> lock(memoryMutex_);
    pointers_[data] = size;
    return data;
}

void HostModel::killPtr(GSPtr pointer) {
    std::lock_guard<std::mutex> lock(memoryMutex_);
    auto it = pointers_.find(pointer);
    if (it == pointers_.end()) return;
    delete[] it->first;
    pointers_.erase(it);
}

size_t HostModel::liveHandles() const {
    std::lock_guard<std::mutex> lock(memoryMutex_);
    return handles_.size();
}

size_t HostModel::livePointers() const {
    std::lock_guard<std::mutex> lock(memoryMutex_);
    return pointers_.size();
}

HostAttribute* HostModel::attribute(int type, Int32 index) {
    auto it = attributes.find(type);
    if (it == attributes.end() || index < 1 || index > static_cast<Int32>(it->second.size()))
        return nullptr;
    return &it->second[static_cast<size_t>(index - 1)];
}

HostAttribute* HostModel::attributeByName(int type, const std::string& utf8Name) {
    auto it = attributes.find(type);
    if (it == attributes.end()) return nullptr;
    for (HostAttribute& a : it->second)
        if (!a.deleted && a.name == utf8Name) return &a;
    return nullptr;
}

void HostModel::indexElements(bool whole) {
    if (whole || indexed_ > elements.size()) {
        elementIndex_.clear();
        indexed_ = 0;
    }
    for (; indexed_ < elements.size(); ++indexed_)
        elementIndex_.emplace(elements[indexed_].record.header.guid, indexed_);
}

HostElement* HostModel::element(const API_Guid& guid) {
    for (bool whole : {false, true}) {
        indexElements(whole);
        const auto it = elementIndex_.find(guid);
        if (it == elementIndex_.end()) return nullptr;
        HostElement& e = elements[it->second];
        if (e.record.header.guid == guid) return &e;
        // the list was changed in place: index it again
    }
    return nullptr;
}

HostDatabase* HostModel::database(const API_Guid& guid) {
    for (HostDatabase& db : databases)
        if (db.info.databaseUnId == guid) return &db;
    return nullptr;
}

const API_Guid& HostModel::databaseOf(const HostElement& element) const {
    return element.database == APINULLGuid ? databases.front().info.databaseUnId : element.database;
}

API_Guid HostModel::newGuid() {
    API_Guid guid{};
    guid.time_low = 0xAC210000u + ++guidCounter_;
    guid.time_mid = 0x5EED;
    guid.time_hi_and_version = 0x4000;
    guid.clock_seq_hi_and_reserved = 0x80;
    return guid;
}

APIMenuCommandProc HostModel::handlerOf(short id) const {
    APIMenuCommandProc handler = nullptr;
    for (const HandlerInstallation& h : handlers)
        if (h.id == id && h.result == NoError) handler = h.handler;
    return handler;
}

std::string hostBytesToUtf8(const std::string& bytes) {
    return charset::toUtf8(charset::decode(bytes.data(), bytes.size(), HostModel::current().defaultCode));
}

std::string utf8ToHostBytes(const std::string& utf8) {
    return charset::encode(charset::fromUtf8(utf8), HostModel::current().defaultCode);
}

std::string toUtf8(const GS::UniString& text) { return charset::toUtf8(text.units()); }

GS::UniString fromUtf8(const std::string& utf8) { return GS::UniString(utf8.c_str(), CC_UTF8); }

}  // namespace achost

