// The texts that each build's text pass (ToUniString) gives, worked out from the host's
// character codes alone, for the expectations of tests run against both builds.
#pragma once

#include <string>

#include "acapi/GSRoot.hpp"

namespace actest {

// A host string of these characters (UTF-8 here) in a host of the default code `code`,
// after the text pass of the build of that version, as UTF-8: the ArchiCAD 21 build keeps
// it; the ArchiCAD 20 build re-decodes its 8-bit form through the codes 99 and 12.
std::string PassedText(int version, const std::string& characters, GSCharCode code);
// 8-bit text (UTF-8 bytes: a page text or a literal of the add-on) made into a host string
// with the host's default code `code`, after the build's text pass, as UTF-8. In a
// Windows-1250 host the ArchiCAD 20 build repairs a page text that has letters outside ASCII.
std::string HostText(int version, const std::string& bytes, GSCharCode code);

}  // namespace actest
