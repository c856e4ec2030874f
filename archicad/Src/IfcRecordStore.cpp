#include "IfcRecordStore.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <exception>

#include "Report.h"

namespace {

bool isScanSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

Int32 VTIDOfName(const char* name) {
    const char* at = std::strstr(name, "#VTID");
    if (at == nullptr) return -1;
    at += 5;
    while (isScanSpace(*at)) ++at;
    bool negative = false;
    if (*at == '+' || *at == '-') negative = *at++ == '-';
    if (*at < '0' || *at > '9') return -2;
    long long number = 0;
    for (; *at >= '0' && *at <= '9'; ++at) {
        number = number * 10 + (*at - '0');
        if (number > INT_MAX) return -2;
    }
    if (negative || number == 0) return -2;
    return static_cast<Int32>(number);
}

Int32 RecordVTID(const IfcPropertyRecord& record) {
    return VTIDOfName(record.Name.ToCStr(CC_Default).Get());
}

std::vector<IfcPropertyRecord> ParseCachedPreferences(const std::string& text) {
    rapidjson::Document document;
    try {
        // The block may have been written by anything: the parse keeps its nesting on the heap.
        document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    } catch (const std::exception&) {
        WriteReport("Preferences are cached wrong.");
        document.SetNull();
    }
    std::vector<IfcPropertyRecord> records;
    if (document.HasParseError() || !document.IsArray()) {
        if (document.HasParseError()) document.SetNull();
        const bool cut = text.size() > kDebugTextLimit;
        DBPrintf("%.*s\n", static_cast<int>(cut ? kDebugTextLimit : text.size()), text.c_str());
        if (cut) ReportCutText();
        DumpJsonDocument(document);
        WriteReport("Cached preferences is not an array.");
        return records;
    }
    for (const rapidjson::Value& element : document.GetArray()) {
        IfcPropertyRecord record;
        loadFromJson(record, element);
        records.push_back(record);
    }
    return records;
}

bool ReadCachedPreferences(std::vector<IfcPropertyRecord>& records) {
    records.clear();
    Int32 version = 0;
    GSSize size = 0;
    GSErrCode err = ACAPI_GetPreferences(&version, &size, nullptr);
    if (err != NoError) {
        WriteReport("The preferences could not be read, err=%s.", ErrIDToName(err));
        return false;
    }
    if (version != kPreferencesVersion) return true;
    // One byte more than the block, so that its text ends with a NUL whatever it holds.
    GSPtr buffer = size >= 0 && size < GSSize(INT32_MAX) ? BMAllocatePtr(size + 1, ALLOCATE_CLEAR, 0) : nullptr;
    if (buffer == nullptr) {
        WriteReport("No memory for the preferences of %lld bytes.", static_cast<long long>(size));
        return false;
    }
    GSSize read = size;
    err = ACAPI_GetPreferences(&version, &read, buffer);
    if (err != NoError) {
        BMKillPtr(&buffer);
        WriteReport("The preferences could not be read, err=%s.", ErrIDToName(err));
        return false;
    }
    const std::string text(buffer, strnlen(buffer, static_cast<size_t>(size)));
    BMKillPtr(&buffer);
    records = ParseCachedPreferences(text);
    return true;
}

std::vector<IfcPropertyRecord> ReadCachedPreferences() {
    std::vector<IfcPropertyRecord> records;
    ReadCachedPreferences(records);
    return records;
}

void StoreIFCRecordByVTID(const IfcPropertyRecord& record) {
    std::vector<IfcPropertyRecord> records;
    if (!ReadCachedPreferences(records)) {
        WriteReport("The IFC record is not stored: the stored records could not be read.");
        return;
    }
    const Int32 id = RecordVTID(record);
    bool replaced = false;
    for (IfcPropertyRecord& stored : records) {
        if (RecordVTID(stored) == id) {
            stored = record;
            replaced = true;
        }
    }
    if (!replaced) records.push_back(record);
    const std::string text = WriteIFCRecordsJson(records);
    ACAPI_SetPreferences(kPreferencesVersion, static_cast<GSSize>(text.size() + 1), text.c_str());
}
