// Bench positions kept as text: one position a line, its moves in game order
// (black first) as "x,y" pairs; lines starting with '#' are comments.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace bench_positions {

using Moves = std::vector<std::pair<int, int>>;

inline std::vector<Moves> read(const std::string& path)
{
    std::vector<Moves> positions;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string word;
        Moves moves;
        while (words >> word) {
            const size_t comma = word.find(',');
            if (comma == std::string::npos) continue;
            moves.emplace_back(std::stoi(word.substr(0, comma)), std::stoi(word.substr(comma + 1)));
        }
        if (!moves.empty()) positions.push_back(std::move(moves));
    }
    return positions;
}

inline std::string format(const Moves& moves)
{
    std::string text;
    for (const auto& [x, y] : moves) text += (text.empty() ? "" : " ") + std::to_string(x) + "," + std::to_string(y);
    return text;
}

} // namespace bench_positions
