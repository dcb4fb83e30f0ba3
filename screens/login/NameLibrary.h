#pragma once
// The name table "name_lib.csv" behind random nicknames: four independent
// lists (prefixes, last names, boys' and girls' given names) read from the
// columns "Prefix", "LastName", "BoyName" and "GirlName"; empty cells are
// skipped. A nickname is prefix + last name + given name.

#include "engine/base/Value.h"

#include <functional>
#include <string>
#include <vector>

class NameLibrary {
public:
    static constexpr const char* kFileName = "name_lib.csv";

    // Reads the enciphered table through the search paths.
    bool load(const std::string& fileName = kFileName);
    // Rows as loadCSVFile gives them, header first. Fewer than two rows fail
    // and keep the lists; otherwise the lists are replaced. True when all
    // four lists hold a name.
    bool loadRows(const cocos2d::ValueVector& rows);
    bool isComplete() const;

    // Draws prefix, last name and given name in this order from random();
    // male: gender 1. "" when a list is empty.
    std::string makeNickname(int gender, const std::function<int()>& random) const;

    const std::vector<std::string>& prefixes() const { return _prefixes; }
    const std::vector<std::string>& lastNames() const { return _lastNames; }
    const std::vector<std::string>& boyNames() const { return _boyNames; }
    const std::vector<std::string>& girlNames() const { return _girlNames; }

private:
    std::vector<std::string> _prefixes;
    std::vector<std::string> _lastNames;
    std::vector<std::string> _boyNames;
    std::vector<std::string> _girlNames;
};
