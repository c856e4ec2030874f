// The host's InputOutput library as the add-on uses it: file locations and names (plain
// texts, handled here), and folders, files and the file system, which reach the disk
// through the host.
#pragma once

#include <string>

#include "acapi/APIdefs.h"

namespace IO {

#if defined(_WIN32)
constexpr UniChar kPathSeparator = u'\\';
#else
constexpr UniChar kPathSeparator = u'/';
#endif

inline bool IsPathSeparator(UniChar c) { return c == u'/' || c == u'\\'; }

// One part of a location: a file or folder name.
class Name {
public:
    Name() = default;
    explicit Name(const GS::UniString& text) : text_(text) {}

    const GS::UniString& ToString() const { return text_; }
    bool IsEmpty() const { return text_.IsEmpty(); }
    // The text after the last dot; empty without a dot.
    GS::UniString GetExtension() const {
        const size_t dot = text_.units().rfind(u'.');
        if (dot == std::u16string::npos) return GS::UniString();
        return GS::UniString::FromUStr(text_.units().data() + dot + 1, text_.units().size() - dot - 1);
    }
    bool HasExtension() const { return text_.units().rfind(u'.') != std::u16string::npos; }
    // The text before the last dot (the whole name without a dot).
    GS::UniString GetBase() const {
        const size_t dot = text_.units().rfind(u'.');
        const size_t n = dot == std::u16string::npos ? text_.units().size() : dot;
        return GS::UniString::FromUStr(text_.units().data(), n);
    }

private:
    GS::UniString text_;
};

// A file or folder location: its path text.
class Location {
public:
    Location() = default;
    explicit Location(const GS::UniString& path) : path_(path) {}

    GSErrCode ToPath(GS::UniString* path) const {
        if (path == nullptr) return APIERR_BADPARS;
        *path = path_;
        return NoError;
    }
    const GS::UniString& Path() const { return path_; }
    void Set(const GS::UniString& path) { path_ = path; }
    bool IsEmpty() const { return path_.IsEmpty(); }

    // The last part of the path (after the last '/' or '\').
    GSErrCode GetLastLocalName(Name* name) const {
        if (name == nullptr) return APIERR_BADPARS;
        const std::u16string& units = path_.units();
        size_t start = units.size();
        while (start > 0 && !IsPathSeparator(units[start - 1])) --start;
        *name = Name(GS::UniString::FromUStr(units.data() + start, units.size() - start));
        return NoError;
    }
    GSErrCode AppendToLocal(const Name& name) {
        if (!path_.IsEmpty() && !IsPathSeparator(path_.units().back())) {
            const UniChar separator[2] = {kPathSeparator, 0};
            path_.Append(GS::UniString(separator));
        }
        path_.Append(name.ToString());
        return NoError;
    }

private:
    GS::UniString path_;
};

// A folder of the disk; Create makes it when it is missing.
class Folder {
public:
    enum OpenStatus { Ignore = 0, Create = 1 };
    explicit Folder(const Location& location, OpenStatus status = Ignore);
    GSErrCode GetStatus() const { return status_; }
    bool Contains(const Name& name) const;

private:
    Location location_;
    GSErrCode status_;
};

// A whole file read at Open or written at Close.
class File {
public:
    enum OpenMode { ReadMode = 1, WriteEmptyMode = 2 };
    explicit File(const Location& location) : location_(location) {}
    GSErrCode Open(OpenMode mode);
    GSErrCode GetDataLength(UInt64* length) const;
    GSErrCode ReadBin(char* destination, UInt64 count, UInt64* read = nullptr);
    GSErrCode WriteBin(const char* source, UInt64 count);
    GSErrCode Close();

private:
    Location location_;
    OpenMode mode_ = ReadMode;
    bool open_ = false;
    std::string data_;
    size_t position_ = 0;
};

class FileSystem {
public:
    // Copies a file; the target must not exist.
    GSErrCode Copy(const Location& source, const Location& target) const;
    // Makes a folder; an existing one is fine.
    GSErrCode CreateFolder(const Location& folder) const;
};
extern FileSystem fileSystem;

}  // namespace IO
