#include "tests/server/ServerScript.h"

#include "net/PacketHeader.h"
#include "tests/server/TestServer.h"

#include <sstream>

namespace {

bool readNumber(std::istringstream& words, unsigned long maximum, unsigned long& value)
{
    std::string word;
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
    std::getline(words, rest);
    return rest;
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
    if (!(words >> keyword) || keyword[0] == '#') {
        return true;
    }
    unsigned long value = 0;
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
    if (action != "reply" && (words >> extra)) {
        error = "unexpected '" + extra + "'";
        return false;
    }
    ++_steps;
    return true;
}

void ServerScript::applyTo(TestServer& server) const
{
    for (const auto& [command, behaviour] : _behaviours) {
        server.on(commandMain(command), commandSub(command), behaviour);
    }
}
