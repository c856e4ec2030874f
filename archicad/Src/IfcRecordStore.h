// The IFC records of the inserted compositions, kept in the add-on preferences as the JSON
// array of the records (version 2, the text with its NUL), one record per "#VTID" number.
#pragma once

#include <string>
#include <vector>

#include "IfcRecord.h"

constexpr Int32 kPreferencesVersion = 2;

// The id of a name (8-bit text): -1 without "#VTID"; the number that follows its first
// "#VTID" (blanks allowed before it) when that is 1 or more; -2 for no number, 0, a
// negative number or one beyond the 32-bit range.
Int32 VTIDOfName(const char* name);
// The id of a record's Name in the host's default character code.
Int32 RecordVTID(const IfcPropertyRecord& record);

// The records of a store text; logs and gives an empty list when the text is no JSON array.
// An element that fails loadFromJson is an empty record.
std::vector<IfcPropertyRecord> ParseCachedPreferences(const std::string& text);

// The stored records. False (and an empty list) only when a block exists but cannot be read
// (a host error, no memory for it); no block or another version is an empty list.
bool ReadCachedPreferences(std::vector<IfcPropertyRecord>& records);
std::vector<IfcPropertyRecord> ReadCachedPreferences();

// Keeps the record: replaces every stored record of its id in place, or appends it. A block
// that cannot be read is left as it is.
void StoreIFCRecordByVTID(const IfcPropertyRecord& record);
