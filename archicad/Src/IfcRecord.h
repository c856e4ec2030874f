// The IFC data of one composition and its JSON text in the add-on preferences.
#pragma once

#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "acapi/ACAPinc.h"

// Twelve values and, for each, whether it was given. The writer stores every value
// whatever its flag says, so the values of a new record are fixed: empty texts, false, 0.
struct IfcPropertyRecord {
    GS::UniString Name;
    GS::UniString Description;
    GS::UniString ArticleNumber;
    GS::UniString Manufacturer;
    GS::UniString ModelLabel;
    GS::UniString ModelReference;
    GS::UniString AcousticRating;
    bool Combustible = false;
    GS::UniString FireRating;
    GS::UniString SurfaceSpreadOfFlame;
    double ThermalTransmittance = 0;
    GS::UniString ShortDescription;

    bool NameFlag = false;
    bool DescriptionFlag = false;
    bool ArticleNumberFlag = false;
    bool ManufacturerFlag = false;
    bool ModelLabelFlag = false;
    bool ModelReferenceFlag = false;
    bool AcousticRatingFlag = false;
    bool CombustibleFlag = false;
    bool FireRatingFlag = false;
    bool SurfaceSpreadOfFlameFlag = false;
    bool ThermalTransmittanceFlag = false;
    bool ShortDescriptionFlag = false;
};

// The record of a composition message (its root object); what the message lacks stays unset.
IfcPropertyRecord ParseIFCParameters(const rapidjson::Value& document);

// A number in the default notation of a text stream ("%g": six significant digits, no
// trailing zeros), with a decimal point whatever the process locale.
std::string DoubleToString(double value);
// The 8-bit text of a host string as it stands between the double quotes of the stored
// JSON: '"' becomes an apostrophe, a line feed a blank; backslashes and the other control
// characters are escaped.
std::string UniStringToJsonText(const GS::UniString& text);

// One record as one line of JSON, the list as "[...]" joined by ",".
std::string WriteIFCRecordJson(const IfcPropertyRecord& record);
std::string WriteIFCRecordsJson(const std::vector<IfcPropertyRecord>& records);

// Fills the record from one stored JSON object. When the value is no object, or one of the
// 24 members is missing or of another kind, logs "This loadFromJson failed." and leaves the
// record untouched.
void loadFromJson(IfcPropertyRecord& record, const rapidjson::Value& value);
