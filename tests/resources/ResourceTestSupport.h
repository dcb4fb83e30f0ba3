#pragma once
// Paths and small readers shared by the resource checks.

#include "tools/resgen/Manifest.h"

#include <set>
#include <string>
#include <vector>

namespace restest {

std::string builtRoot(); // the generated resource root
std::string sourceRoot(); // resources/ in the checkout
std::string repoRoot();

// The 15 atlases the program loads.
const std::vector<std::string>& atlasNames();

std::string readFile(const std::string& path);
bool fileExists(const std::string& path);
// Files below a folder (recursive), paths relative to it, sorted.
std::vector<std::string> listTree(const std::string& folder);

// Every manifest entry of the atlases and of the loose files.
std::vector<resgen::Entry> atlasEntries();
std::vector<resgen::Entry> looseEntries();
std::vector<resgen::Entry> animationEntries();

// Key text from config/keys.ini of the built resources.
std::string keyText(const std::string& name);
// Deciphers with the data-file (or another) key; empty when it fails.
std::string decipher(const std::string& bytes, const std::string& keyText);

// Points the engine's file utilities at the built resources with the
// program's search paths.
void useBuiltResources();
// Hands the engine the atlas key of the built config/keys.ini; false when it
// has none.
bool useBuiltAtlasKey();

} // namespace restest
