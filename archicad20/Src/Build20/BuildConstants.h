// What the ArchiCAD 20 build announces: the host version of its configuration file and
// browser command line, and its build tag.
#pragma once

constexpr int kBuildHostVersion = 20;
constexpr const char* kBuildTag = "rev1.77";
