// A file read whole, as the stand-in browser reads its script and the host programs and
// tools read their scenarios, scripts and states: a folder, a missing or an unreadable
// file is refused with the reason, never read as an empty text.
#pragma once

#include <cerrno>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace lumiview {

// True with the file's bytes; false with why set ("it is a folder", "No such file or
// directory", ...).
inline bool readFile(const std::filesystem::path& path, std::string& bytes, std::string& why) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (ec) {
        why = ec.message();
        return false;
    }
    if (std::filesystem::is_directory(status)) {
        why = "it is a folder";
        return false;
    }
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = errno != 0 ? std::generic_category().message(errno) : "it cannot be opened";
        return false;
    }
    try {
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception& e) {  // a read error of the stream buffer
        why = e.what();
        return false;
    }
    if (in.bad()) {
        why = "it cannot be read";
        return false;
    }
    return true;
}

}  // namespace lumiview
