// What the ArchiCAD 21 build announces: the host version of its configuration file and
// browser command line, and its build tag.
#pragma once

constexpr int kBuildHostVersion = 21;
constexpr const char* kBuildTag = "rev1.77";
