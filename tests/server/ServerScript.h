#pragma once
// Behaviours of the runnable test server, read from a small text file:
//
//   # comment
//   port 10155                 listening port on 127.0.0.1 (0: any free port)
//   lifetime 600               seconds until the server stops by itself (1..3600)
//   on 1 4 reply 1 103         when 1/4 arrives, answer 1/103 with no body
//   on 1 2 reply 1 100 e9030000 ...   a body in hex (blanks allowed)
//   on 1 2 pause 200           wait 200 ms before the next step
//   on 1 2 echo                the same message back
//   on 30 100 close            close the connection
//   repeat 3 from 20000 on 1 1 reply 3 100 {n:u32} 0000 {n:text:5}
//                              the step three times, n counting 20000, 20001,
//                              20002 and written into the body: {n:u32} and
//                              {n:u16} as a little-endian number, {n:text:D}
//                              as D decimal digits (leading zeros) in UTF-16
//
// Steps for the same message run in file order. A script is bounded in lines
// and, with its repeats, in steps and in body bytes.

#include "tests/server/Behaviour.h"

#include <chrono>
#include <cstdint>
#include <istream>
#include <map>
#include <sstream>
#include <string>

class TestServer;

class ServerScript {
public:
    static constexpr size_t kMaxLineLength = 200000; // a 65,280-byte body in hex fits
    static constexpr size_t kMaxLines = 10000;
    static constexpr size_t kMaxSteps = 1000000;
    static constexpr size_t kMaxBodyBytes = size_t(64) << 20;
    // The bounds a script's repeats must stay within; a fuzzer narrows them
    // so that one input stays quick under the sanitizers.
    struct Limits {
        size_t steps = kMaxSteps;
        size_t bodyBytes = kMaxBodyBytes;
    };

    ServerScript() = default;
    explicit ServerScript(Limits limits) : _limits(limits) {}

    // False with a message naming the line on the first bad line.
    bool parse(std::istream& in, std::string& error);
    void applyTo(TestServer& server) const;

    uint16_t port() const { return _port; }
    std::chrono::seconds lifetime() const { return _lifetime; }
    size_t behaviourCount() const { return _behaviours.size(); }
    size_t stepCount() const { return _steps; }
    size_t bodyBytes() const { return _bodyBytes; }

private:
    bool parseLine(const std::string& line, std::string& error);
    bool parseRepeat(std::istringstream& words, std::string& error);

    Limits _limits;
    uint16_t _port = 0;
    std::chrono::seconds _lifetime{600};
    std::map<uint32_t, Behaviour> _behaviours;
    size_t _steps = 0;
    size_t _bodyBytes = 0;
};
