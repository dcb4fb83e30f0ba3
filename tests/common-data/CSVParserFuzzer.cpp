// Any bytes through the CSV state machine and the row-to-map step.
#include "common/CSVParser.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Inputs over 65536 bytes are skipped, keeping each run short.
    if (size > 1 << 16) {
        return 0;
    }
    CSVParser parser;
    parser.parseText(std::string(reinterpret_cast<const char*>(data), size));
    size_t fields = 0;
    for (const CSVParser::Row& row : parser.getRows()) {
        fields += row.fields.size();
        for (const std::string& name : parser.getHeader()) {
            if (const std::string* field = row.find(name)) {
                fields += field->size() & 1;
            }
        }
    }
    // Folding the counts into the return value gives the lookups a use that cannot be dropped; the
    // result is practically always 0.
    return fields == size_t(-1);
}
