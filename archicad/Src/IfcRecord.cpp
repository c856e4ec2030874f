#include "IfcRecord.h"

#include <cstdio>
#include <locale>
#include <sstream>

#include "BuildVersion.h"
#include "PageData.h"
#include "Report.h"

namespace {

using Record = IfcPropertyRecord;

// The twelve values in the order of the stored JSON; each flag's key is the value's key
// followed by "Flag".
enum class Kind { Text, Truth, Number };
struct Member {
    const char* key;
    const char* flagKey;
    Kind kind;
    GS::UniString Record::*text;
    bool Record::*truth;
    double Record::*number;
    bool Record::*flag;
};

#define IFC_TEXT(name) {#name, #name "Flag", Kind::Text, &Record::name, nullptr, nullptr, &Record::name##Flag}
const Member kMembers[] = {
    IFC_TEXT(Name),
    IFC_TEXT(Description),
    IFC_TEXT(ArticleNumber),
    IFC_TEXT(Manufacturer),
    IFC_TEXT(ModelLabel),
    IFC_TEXT(ModelReference),
    IFC_TEXT(AcousticRating),
    {"Combustible", "CombustibleFlag", Kind::Truth, nullptr, &Record::Combustible, nullptr,
     &Record::CombustibleFlag},
    IFC_TEXT(FireRating),
    IFC_TEXT(SurfaceSpreadOfFlame),
    {"ThermalTransmittance", "ThermalTransmittanceFlag", Kind::Number, nullptr, nullptr,
     &Record::ThermalTransmittance, &Record::ThermalTransmittanceFlag},
    IFC_TEXT(ShortDescription),
};
#undef IFC_TEXT

// Positions in kMembers.
enum : size_t {
    kName, kDescription, kArticleNumber, kManufacturer, kModelLabel, kModelReference, kAcousticRating, kCombustible, kFireRating, kSurfaceSpreadOfFlame, kThermalTransmittance, kShortDescription
};

// What a message key must hold to be taken.
enum class Source {
    String,        // a text
    AnyNumber,     // any number, kept as its text
    FloatNumber,   // a number written with a fraction or an exponent
    Int32Number,   // an integer of the signed 32-bit range, true when 1
};
struct MessageKey {
    const char* path[4];  // below "data"; ends at the first nullptr
    Source source;
    const Member* target;
    const char* trace;
};

// In the order in which they are read.
const MessageKey kMessageKeys[] = {
    {{"nazev"}, Source::String, &kMembers[kName], "ParseIFCParameters - Nazev"},
    {{"popis"}, Source::String, &kMembers[kDescription], "ParseIFCParameters - Description"},
    {{"data_bim", "CommonVANTREL", "ShortDescription"}, Source::String, &kMembers[kShortDescription],
     "ParseIFCParameters - ShortDescription"},
    {{"data_bim", "Pset_ManufacturerTypeInformation", "ArticleNumber"}, Source::String,
     &kMembers[kArticleNumber], "ParseIFCParameters - ArticleNumber"},
    {{"data_bim", "Pset_ManufacturerTypeInformation", "Manufacturer"}, Source::String,
     &kMembers[kManufacturer], "ParseIFCParameters - Manufacturer"},
    {{"data_bim", "Pset_ManufacturerTypeInformation", "ModelLabel"}, Source::String,
     &kMembers[kModelLabel], "ParseIFCParameters - ModelLabel"},
    {{"data_bim", "Pset_ManufacturerTypeInformation", "ModelReference"}, Source::String,
     &kMembers[kModelReference], "ParseIFCParameters - ModelReference"},
    {{"data_akustika", "commercialData", "1", "value"}, Source::AnyNumber, &kMembers[kAcousticRating],
     "ParseIFCParameters - AcousticRating"},
    {{"data_bim", "Common", "SurfaceSpreadOfFlame"}, Source::String, &kMembers[kSurfaceSpreadOfFlame],
     "ParseIFCParameters - SurfaceSpreadOfFlame"},
    {{"data_bim", "Common", "ThermalTransmittance"}, Source::FloatNumber,
     &kMembers[kThermalTransmittance], "ParseIFCParameters - ThermalTransmittance"},
    {{"data_bim", "Common", "FireRating"}, Source::String, &kMembers[kFireRating],
     "ParseIFCParameters - FireRating"},
    {{"data_bim", "Common", "Combustible"}, Source::Int32Number, &kMembers[kCombustible],
     "ParseIFCParameters - Combustible"},
};

// The value at the end of a path whose every step before the last is an object.
const rapidjson::Value* findPath(const rapidjson::Value& data, const char* const* path) {
    const rapidjson::Value* at = &data;
    for (size_t i = 0; i < 4 && path[i] != nullptr; ++i) {
        if (!at->IsObject()) return nullptr;
        at = JsonMember(*at, path[i]);
        if (at == nullptr) return nullptr;
    }
    return at;
}

bool takes(Source source, const rapidjson::Value& v) {
    switch (source) {
        case Source::String: return v.IsString();
        case Source::AnyNumber: return v.IsNumber();
        case Source::FloatNumber: return v.IsDouble();
        case Source::Int32Number: return v.IsInt();
    }
    return false;
}

void take(Record& record, const MessageKey& key, const rapidjson::Value& v) {
    const Member& m = *key.target;
    switch (key.source) {
        case Source::String: record.*m.text = HostText(v.GetString()); break;
        case Source::AnyNumber:
            record.*m.text = GS::UniString(DoubleToString(v.GetDouble()).c_str(), CC_Default);
            break;
        case Source::FloatNumber: record.*m.number = v.GetDouble(); break;
        case Source::Int32Number: record.*m.truth = v.GetInt() == 1; break;
    }
    record.*m.flag = true;
    WriteReport("%s", key.trace);
}

void appendQuoted(std::string& out, const GS::UniString& text) {
    out += '"';
    out += UniStringToJsonText(text);
    out += '"';
}

}  // namespace

IfcPropertyRecord ParseIFCParameters(const rapidjson::Value& document) {
    Record record;
    const rapidjson::Value* data = JsonMember(document, "data");
    if (data == nullptr || !data->IsObject()) return record;
    for (const MessageKey& key : kMessageKeys) {
        const rapidjson::Value* v = findPath(*data, key.path);
        if (v != nullptr && takes(key.source, *v)) take(record, key, *v);
    }
    WriteReport(" Nazev %s\n Short Description %s\n Desciption %s\n Article Number %s\n Vyrobce %s\n"
                " Model Label %s\n Model Reference %s\n Acoustic Rating %s\n Combustible %d\n"
                " Fire Rating %s\n Surface spread of flame  %s\n Thermal Transmittance %f\n",
                HostBytes(record.Name).c_str(), HostBytes(record.ShortDescription).c_str(),
                HostBytes(record.Description).c_str(), HostBytes(record.ArticleNumber).c_str(),
                HostBytes(record.Manufacturer).c_str(), HostBytes(record.ModelLabel).c_str(),
                HostBytes(record.ModelReference).c_str(), HostBytes(record.AcousticRating).c_str(),
                record.Combustible ? 1 : 0, HostBytes(record.FireRating).c_str(),
                HostBytes(record.SurfaceSpreadOfFlame).c_str(), record.ThermalTransmittance);
    return record;
}

std::string DoubleToString(double value) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

std::string UniStringToJsonText(const GS::UniString& text) {
    const std::string in = HostBytes(text);
    std::string out;
    out.reserve(in.size());
    for (const char c : in) {
        const unsigned char u = static_cast<unsigned char>(c);
        switch (c) {
            case '"': out += '\''; break;
            case '\n': out += ' '; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (u < 32) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", u);
                    out += escape;
                } else {
                    out += c;
                }
        }
    }
    return out;
}

std::string WriteIFCRecordJson(const IfcPropertyRecord& record) {
    std::string out = "{";
    bool first = true;
    for (const Member& m : kMembers) {
        if (!first) out += ',';
        first = false;
        out += '"';
        out += m.key;
        out += "\":";
        switch (m.kind) {
            case Kind::Text:
                if (m.text == &Record::Name) out += ' ';
                appendQuoted(out, record.*m.text);
                break;
            case Kind::Truth: out += record.*m.truth ? " true" : " false"; break;
            case Kind::Number: out += ' ' + DoubleToString(record.*m.number); break;
        }
    }
    for (const Member& m : kMembers) {
        out += ",\"";
        out += m.flagKey;
        out += "\":";
        out += record.*m.flag ? " true" : " false";
    }
    out += '}';
    return out;
}

std::string WriteIFCRecordsJson(const std::vector<IfcPropertyRecord>& records) {
    std::string out = "[";
    for (size_t i = 0; i < records.size(); ++i) {
        if (i > 0) out += ',';
        out += WriteIFCRecordJson(records[i]);
    }
    out += ']';
    return out;
}

void loadFromJson(IfcPropertyRecord& record, const rapidjson::Value& value) {
    bool valid = value.IsObject();
    for (const Member& m : kMembers) {
        if (!valid) break;
        const rapidjson::Value* v = JsonMember(value, m.key);
        const rapidjson::Value* flag = JsonMember(value, m.flagKey);
        valid = v != nullptr && flag != nullptr && flag->IsBool() &&
                (m.kind == Kind::Text ? v->IsString() : m.kind == Kind::Truth ? v->IsBool() : v->IsNumber());
    }
    if (!valid) {
        WriteReport("This loadFromJson failed.");
        return;
    }
    for (const Member& m : kMembers) {
        const rapidjson::Value& v = value[m.key];
        switch (m.kind) {
            case Kind::Text:
                record.*m.text = GS::UniString(v.GetString(), v.GetStringLength(), CC_Default);
                break;
            case Kind::Truth: record.*m.truth = v.GetBool(); break;
            case Kind::Number: record.*m.number = v.GetDouble(); break;
        }
        record.*m.flag = value[m.flagKey].GetBool();
    }
}
