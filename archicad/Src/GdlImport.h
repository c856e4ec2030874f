// Import of a library part (a GDL object file) described in JSON: copied into a folder of
// the add-on's library, registered, made the default object and given new parameter values.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "acapi/ACAPinc.h"
#include "acapi/InputOutput.hpp"

// A new value for the library-part parameters of one name.
class LibParamChange {
public:
    explicit LibParamChange(std::string name) : name_(std::move(name)) {}
    virtual ~LibParamChange() = default;
    const std::string& Name() const { return name_; }
    // Writes the value into the parameter, whatever the parameter's own type is.
    virtual void Apply(API_AddParType& parameter) const = 0;

private:
    std::string name_;  // 8-bit
};

class LibParamChangeNumber : public LibParamChange {
public:
    LibParamChangeNumber(std::string name, double value) : LibParamChange(std::move(name)), value_(value) {}
    void Apply(API_AddParType& parameter) const override;

private:
    double value_;
};

class LibParamChangeString : public LibParamChange {
public:
    static constexpr size_t kMaxBytes = 255;
    // A longer value is cut to its first 255 bytes.
    LibParamChangeString(std::string name, const std::string& value);
    void Apply(API_AddParType& parameter) const override;
    const std::string& Value() const { return value_; }

private:
    std::string value_;  // 8-bit, in the host's default character code
};

using LibParamChanges = std::vector<std::unique_ptr<LibParamChange>>;

// "Insert GDL object test": the description from the import file (GdlImportFilePath).
void InsertGdlObjectTest();
// 1 when the parameters were updated, otherwise 0.
int ImportObjectFromJson(const rapidjson::Document& document);
bool ValidateImportObject(const rapidjson::Value& value, std::string& reason);
bool ValidateParameterChange(const rapidjson::Value& value);
// Without \ : * ? " < > and with - for | and /.
std::string SanitizeLibPartName(const std::string& text);
// A name that stays one entry of the library folder: not empty, "." or "..", without
// control or path characters, no reserved device name, not ending in a dot or blank.
bool IsUsableLibPartName(const std::string& name);
// The copy's file name: the path's last part, or the sanitised name with the path's
// extension when it has another or none.
std::string ImportFileName(const std::string& pathName, const rapidjson::Value* name);
// "base (n).ext" (or "base (n)" without an extension).
std::string NumberedFileName(const std::string& fileName, int number);
bool RegisterLibraryPart(const IO::Location& source, const std::string& folderName,
                         const std::string& fileName, API_LibPart& libPart);
LibParamChanges BuildParameterChanges(const rapidjson::Document& document);
bool UpdateParameters(const API_LibPart& libPart, const LibParamChanges& changes);
// The part becomes the default object with its actual parameters; the host's error code.
GSErrCode MakeDefaultObject(const API_LibPart& libPart);
// MakeDefaultObject without its log line (shared with the Developer tools).
GSErrCode ChangeDefaultObject(const API_LibPart& libPart);
std::string UnsignedToString(UInt32 value);

// A host location of a path in 8-bit text of the given character code.
IO::Location LocationOf(const std::string& path, GSCharCode code);
// The whole file as text; empty when it cannot be read.
std::string ReadFileText(const IO::Location& location);
