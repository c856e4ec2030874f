// Favourite files: templates read into a property tree, their attribute sets filled and
// the tree stored as a favourite (UTF-16 little endian without byte-order mark, CRLF).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <boost/property_tree/ptree.hpp>

#include "freeattributes.h"

// Wide keys and values; keys compare without regard to case.
using FavoriteTree = boost::property_tree::wiptree;

// Reads a template; its byte-order mark decides the byte order (big endian without one).
bool readFavoriteTemplate(const std::string& templatePath, FavoriteTree& tree);
// Fills the NEM_ATTRIB_SET children of NEM_ATTRIBUTES from the maps, in order; false when
// the tree has no NEM_ATTRIBUTES.
bool FillProperties(FavoriteTree& tree, const std::vector<AttributeMap>& maps);
// Fills the first child of NEM_ATTRIBUTES; false when there is none.
bool fillFirstAttribSet(FavoriteTree& tree, const AttributeMap& map);
// Sets the VALUE of every attribute of the set whose IFNR the map holds.
void fillAttribSet(FavoriteTree& set, const AttributeMap& map);
// Writes the tree as the favourite at favoritePath; true when the file is in place.
bool storeFavorite(const FavoriteTree& tree, const std::wstring& favoritePath);
// The common application data folder with its closing separator.
std::string commonAppDataFolder();
// Logs the keys of a subtree, each behind depth dots.
void dumpPropertyTree(const FavoriteTree& tree, int32_t depth);

// The text of a template file: UTF-16 after its byte-order mark (FF FE little endian,
// FE FF or none big endian), without the mark; false for an odd number of bytes.
bool decodeFavoriteTemplate(const std::string& bytes, std::wstring& text);
// The bytes of a favourite: each line end as CR LF, every character in UTF-16 little
// endian, no byte-order mark.
std::string encodeFavoriteText(const std::wstring& text);
// The tree as Boost's XML writer gives it: a tab per level, encoding name "UTF-16".
std::wstring favoriteXml(const FavoriteTree& tree);
// A value without the characters XML cannot hold (controls other than tab, line feed and
// carriage return, U+FFFE, U+FFFF).
std::wstring xmlSafeText(const std::wstring& value);
