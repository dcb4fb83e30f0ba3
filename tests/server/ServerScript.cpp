/*
 * Reads a line-based test-server script into per-command behaviours, and applyTo installs whatever
 * has been parsed on a TestServer. parse enforces line count and length and passes each line to
 * parseLine. parseLine sets the port or the lifetime, or appends one step to the behaviour of an
 * on command. repeat expands one on template many times, writing a counter into its hex body. Step
 * and body-byte limits are counted across the whole script.
 */
#include "tests/server/ServerScript.h"

#include "net/PacketHeader.h"
#include "tests/server/TestServer.h"

#include <sstream>

namespace {

bool readNumber(std::istringstream& words, unsigned long maximum, unsigned long& value)
{
    std::string word;
    // Only a word of 1 to 10 decimal digits is accepted, so signs and hex are refused before stoul
    // runs. The value must then not exceed maximum.
    if (!(words >> word) || word.empty() || word.size() > 10 ||
        word.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    value = std::stoul(word);
    return value <= maximum;
}

std::string restOf(std::istringstream& words)
{
    std::string rest;
    // The rest keeps its leading space, so the text after "reply 3 437" arrives as " 0102".
    std::getline(words, rest);
    return rest;
}

const char kHexDigits[] = "0123456789abcdef";

void appendHex(std::string& out, uint64_t value, int bytes)
{
    // Writes the low byte first in lower-case hex: value 0x1234 with 2 bytes gives "3412".
    for (int i = 0; i < bytes; ++i, value >>= 8) {
        out += kHexDigits[(value >> 4) & 15];
        out += kHexDigits[value & 15];
    }
}

// A placeholder of a repeated step, "{n:u32}", "{n:u16}" or "{n:text:D}":
// its width in decimal digits (text) or bytes (numbers) and the largest
// counter it holds.
struct Placeholder {
    bool text = false;
    int width = 0;
    uint64_t largest = 0;
};

bool readPlaceholder(const std::string& inner, Placeholder& placeholder)
{
    if (inner == "n:u32" || inner == "n:u16") {
        // A number placeholder takes its byte width from its type, and its counter limit is the
        // largest value that width holds.
        placeholder.width = inner == "n:u32" ? 4 : 2;
        placeholder.largest = inner == "n:u32" ? 0xFFFFFFFFu : 0xFFFFu;
        return true;
    }
    const std::string textPrefix = "n:text:";
    if (inner.compare(0, textPrefix.size(), textPrefix) != 0 || inner.size() != textPrefix.size() + 1 ||
        inner.back() < '1' || inner.back() > '9')
        return false;
    placeholder.text = true;
    placeholder.width = inner.back() - '0';
    placeholder.largest = 1;
    // A text placeholder holds width decimal digits, so n:text:3 allows counters up to 10^3 - 1 =
    // 999.
    for (int i = 0; i < placeholder.width; ++i) placeholder.largest *= 10;
    --placeholder.largest;
    return true;
}

// The template with every placeholder written for the counter; false with
// the error when a placeholder is unknown or the last counter does not fit.
bool substitute(const std::string& line, uint64_t counter, uint64_t lastCounter, std::string& out, std::string& error)
{
    out.clear();
    for (size_t at = 0; at < line.size();) {
        const size_t open = line.find('{', at);
        if (open == std::string::npos) {
            out.append(line, at, std::string::npos);
            break;
        }
        out.append(line, at, open - at);
        const size_t close = line.find('}', open);
        const std::string inner =
            close == std::string::npos ? line.substr(open) : line.substr(open + 1, close - open - 1);
        Placeholder placeholder;
        if (close == std::string::npos || !readPlaceholder(inner, placeholder)) {
            error = "unknown placeholder '" + inner.substr(0, 20) + "' (n:u32, n:u16, n:text:1..9)";
            return false;
        }
        // The last counter is checked rather than the current one, so the whole repeat is refused
        // up front; every counter lies between first and last.
        if (lastCounter > placeholder.largest) {
            error = "counter " + std::to_string(lastCounter) + " does not fit {" + inner + "}";
            return false;
        }
        if (placeholder.text) {
            std::string digits = std::to_string(counter);
            digits.insert(0, size_t(placeholder.width) - digits.size(), '0');
            // Each digit goes out as a two-byte little-endian unit. Counter 7 in n:text:3 becomes
            // 007 and is written as 300030003700.
            for (char digit : digits) appendHex(out, uint64_t(uint8_t(digit)), 2);
        } else {
            appendHex(out, counter, placeholder.width);
        }
        at = close + 1;
    }
    return true;
}

} // namespace

bool ServerScript::parse(std::istream& in, std::string& error)
{
    std::string line;
    size_t number = 0;
    while (std::getline(in, line)) {
        if (++number > kMaxLines) {
            error = "more than " + std::to_string(kMaxLines) + " lines";
            return false;
        }
        if (line.size() > kMaxLineLength) {
            error = "line " + std::to_string(number) + ": too long";
            return false;
        }
        std::string lineError;
        if (!parseLine(line, lineError)) {
            error = "line " + std::to_string(number) + ": " + lineError;
            return false;
        }
    }
    return true;
}

bool ServerScript::parseLine(const std::string& line, std::string& error)
{
    std::istringstream words(line);
    std::string keyword;
    // Blank lines and lines whose first word starts with # are skipped.
    if (!(words >> keyword) || keyword[0] == '#') {
        return true;
    }
    unsigned long value = 0;
    if (keyword == "repeat") return parseRepeat(words, error);
    if (keyword == "port") {
        if (!readNumber(words, 65535, value)) {
            error = "port must be 0..65535";
            return false;
        }
        _port = uint16_t(value);
        return true;
    }
    if (keyword == "lifetime") {
        if (!readNumber(words, 3600, value) || value == 0) {
            error = "lifetime must be 1..3600 seconds";
            return false;
        }
        _lifetime = std::chrono::seconds(value);
        return true;
    }
    if (keyword != "on") {
        error = "unknown keyword '" + keyword + "'";
        return false;
    }
    unsigned long mainCommand = 0;
    unsigned long subCommand = 0;
    std::string action;
    if (!readNumber(words, 65535, mainCommand) || !readNumber(words, 65535, subCommand) || !(words >> action)) {
        error = "expected: on <main> <sub> <action>";
        return false;
    }
    // Several on lines for the same command append to one behaviour, whose steps then run in
    // script order.
    Behaviour& behaviour = _behaviours[makeCommand(uint16_t(mainCommand), uint16_t(subCommand))];
    if (action == "reply") {
        unsigned long replyMain = 0;
        unsigned long replySub = 0;
        Bytes payload;
        if (!readNumber(words, 65535, replyMain) || !readNumber(words, 65535, replySub)) {
            error = "expected: reply <main> <sub> [hex body]";
            return false;
        }
        if (!parseHex(restOf(words), payload) || payload.size() > kMaxPayloadSize) {
            error = "body must be pairs of hex digits, at most 65280 bytes";
            return false;
        }
        // Body bytes are a running total over every reply in the script, repeated copies included.
        if (_bodyBytes + payload.size() > _limits.bodyBytes) {
            error = "more than " + std::to_string(_limits.bodyBytes) + " bytes of bodies";
            return false;
        }
        _bodyBytes += payload.size();
        behaviour.reply(uint16_t(replyMain), uint16_t(replySub), payload);
    } else if (action == "pause") {
        if (!readNumber(words, 60000, value)) {
            error = "pause must be 0..60000 ms";
            return false;
        }
        behaviour.pause(std::chrono::milliseconds(value));
    } else if (action == "echo") {
        behaviour.echo();
    } else if (action == "close") {
        behaviour.close();
    } else {
        error = "unknown action '" + action + "'";
        return false;
    }
    std::string extra;
    // All remaining words of a reply were read as its hex body, so only the other actions are
    // checked for trailing words.
    if (action != "reply" && (words >> extra)) {
        error = "unexpected '" + extra + "'";
        return false;
    }
    if (_steps == _limits.steps) {
        error = "more than " + std::to_string(_limits.steps) + " steps";
        return false;
    }
    ++_steps;
    return true;
}

bool ServerScript::parseRepeat(std::istringstream& words, std::string& error)
{
    unsigned long count = 0;
    unsigned long first = 0;
    std::string from;
    std::string on;
    if (!readNumber(words, _limits.steps, count) || count == 0 || !(words >> from) || from != "from" ||
        !readNumber(words, 0xFFFFFFFFul, first) || !(words >> on) || on != "on") {
        error = "expected: repeat <1.." + std::to_string(_limits.steps) + "> from <first> on <main> <sub> <action>";
        return false;
    }
    // This is computed in 64 bits, so first 4294967295 with count 2 gives last 4294967296 instead
    // of wrapping, and a u32 placeholder then refuses it.
    const uint64_t last = uint64_t(first) + count - 1;
    // Refused before anything is expanded: every copy has the first one's size.
    if (count > _limits.steps - _steps) {
        error = "more than " + std::to_string(_limits.steps) + " steps";
        return false;
    }
    const std::string step = "on" + restOf(words);
    std::string line;
    for (uint64_t counter = first; counter <= last; ++counter) {
        if (!substitute(step, counter, last, line, error)) return false;
        const size_t bodyBytesBefore = _bodyBytes;
        if (!parseLine(line, error)) return false;
        // After the first copy, its body size is projected over the other copies: a 100-byte body
        // with count 50 needs 4900 more bytes and is refused if fewer remain. The subtraction
        // cannot wrap, because parseLine has already kept the total within the limit.
        if (counter == first && (_bodyBytes - bodyBytesBefore) * (count - 1) > _limits.bodyBytes - _bodyBytes) {
            error = "more than " + std::to_string(_limits.bodyBytes) + " bytes of bodies";
            return false;
        }
    }
    return true;
}

void ServerScript::applyTo(TestServer& server) const
{
    // Each command gets its whole accumulated behaviour in one on call.
    for (const auto& [command, behaviour] : _behaviours) {
        server.on(commandMain(command), commandSub(command), behaviour);
    }
}
