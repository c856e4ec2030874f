// Where favourite files live and what they are called. Lengths count UTF-16 units.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "constants.h"
#include "layerstate.h"

// The current project's favourites folder as the host gives it, created (one level) when
// nothing exists there.
std::wstring GetFavoriteDirectory();

// The folder and a file name with exactly one separator between them. Raises
// std::runtime_error for an empty folder, so that nothing is written elsewhere.
std::wstring joinFavoritePath(const std::wstring& directory, const std::wstring& fileName);
// The file system's path for wide text: the UTF-16 units (surrogate pairs included) decoded
// to the file system's encoding.
std::filesystem::path toFileSystemPath(const std::wstring& text);
// A path's text as UTF-16 units.
std::wstring fromFileSystemPath(const std::filesystem::path& path);

// A letter a to z as its capital; any other unit as it is (names compare so without regard
// to case).
wchar_t asciiUpper(wchar_t c);

// The first kFavoriteNameLimit units of the name (one fewer rather than half a surrogate
// pair); logs the limit and the name's length.
std::wstring CutToSize(const std::wstring& name);
// Drops \ : * ? " < > and characters below 0x20, turns | and / into hyphens, and puts an
// underscore before a name that Windows would take for a device (IsReservedDeviceName).
std::wstring sanitizeFileName(const std::wstring& name);
// The cleaned name with " [n] " (for n > 0) before its "#VTID" tail, the head shortened to
// fit the limit. A name without "#VTID" is all head.
std::wstring numberedFavoriteName(const std::wstring& name, int32_t n);

// The extensions a lookup of the kind considers.
std::vector<std::wstring> favoriteExtensions(FavoriteKind kind);
// True, with the file's full path in foundPath, when the favourites folder holds a regular
// file named CutToSize(name) plus one of the kind's extensions (exact comparison), or one
// that the file system opens under that name (on Windows: in another letter case).
bool searchForSt(FavoriteKind kind, const std::wstring& name, std::wstring& foundPath);
// True when one of the favourites that an insert of this composition type would write
// under the name exists (only non-empty groups are looked up).
bool favoriteExists(const std::wstring& name, const std::wstring& compositionType, const LayerList& slab,
                    const LayerList& wall, const LayerList& roof, const LayerList& IC1, const LayerList& ceiling,
                    const LayerList& floor, const LayerList& EC1);
