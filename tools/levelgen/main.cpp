// qp_levelgen: writes the journey levels, their proofs and tables into the
// resource sources (see LevelGenerator.h).
//
//   qp_levelgen <resources/data folder>

#include "tools/levelgen/LevelGenerator.h"

#include <fstream>
#include <iostream>
#include <sys/stat.h>

// Exits with 2 on bad usage, 1 on the first file that cannot be written, and 0 otherwise.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: qp_levelgen <resources/data folder>\n";
        return 2;
    }
    const std::string root = argv[1];
    ::mkdir((root + "/puzzle").c_str(), 0755);
    // The mkdir results are not checked. An existing folder is fine, and a folder that could not
    // be made shows up as a write failure below.
    for (int chapter = 1; chapter <= levelgen::kChapters; ++chapter) {
        ::mkdir((root + "/puzzle/chapter" + std::to_string(chapter)).c_str(), 0755);
        for (const auto& [path, bytes] : levelgen::generateChapter(chapter)) {
            // Opened in binary mode because .cm files hold raw bytes.
            std::ofstream out(root + "/" + path, std::ios::binary);
            out.write(bytes.data(), std::streamsize(bytes.size()));
            if (!out) {
                std::cerr << "cannot write " << path << "\n";
                return 1;
            }
        }
        std::cout << "chapter " << chapter << "\n";
    }
    return 0;
}
