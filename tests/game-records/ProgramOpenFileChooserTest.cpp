// The open dialog through a chooser program, run against fake choosers on a
// folder of their own: the path they print arrives intact, the arguments
// reach them as given, and a cancel answers nothing, as a missing program
// does unless a fallback chooser takes the request.

#include "platform/ProgramOpenFileChooser.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace {

void writeFakeChooser(const std::string& path, const std::string& body)
{
    std::ofstream out(path);
    out << "#!/bin/sh\n" << body;
    out.close();
    ::chmod(path.c_str(), 0755);
}

std::string readWhole(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Polls the way the frames would, for at most ten seconds.
std::optional<std::optional<std::string>> runChooser(ProgramOpenFileChooser& chooser)
{
    std::optional<std::optional<std::string>> answer;
    chooser.chooseOpenFile(OpenFileRequest{}, [&](std::optional<std::string> path) { answer = std::move(path); });
    for (int i = 0; i < 1000 && !answer; ++i) {
        chooser.poll();
        if (!answer) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return answer;
}

} // namespace

TEST(ProgramOpenFileChooser, ZenityPrintsAPathWithShellCharactersThatArrivesIntact)
{
    qptest::ScratchFolder folder("open-chooser");
    ASSERT_TRUE(folder.ok());
    const std::string picked = folder / "my face 'one' \"two\"; $(touch injected).png";
    std::ofstream(picked) << "x";
    // The fake prints the picked path and keeps its arguments, one a line.
    writeFakeChooser(folder / "zenity",
                     "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + (folder / "args") +
                         "'\nprintf '%s\\n' \"$PICKED\"\n");
    ::setenv("PICKED", picked.c_str(), 1);

    ProgramOpenFileChooser chooser(folder.path(), false);
    auto answer = runChooser(chooser);
    ASSERT_TRUE(answer.has_value());
    ASSERT_TRUE(answer->has_value());
    EXPECT_EQ(**answer, picked);
    // Nothing ran the output, and the filter came as one unexpanded argument.
    EXPECT_FALSE(std::ifstream(folder / "injected").good());
    EXPECT_EQ(readWhole(folder / "args"),
              "--file-selection\n--title=打开\n"
              "--file-filter=图像文件(*.bmp,*.jpg,*.png) | *.bmp *.jpg *.png\n");
    ::unsetenv("PICKED");
}

TEST(ProgramOpenFileChooser, CancelsAndOtherEndsAnswerNothing)
{
    qptest::ScratchFolder folder("open-chooser-cancel");
    ASSERT_TRUE(folder.ok());
    struct Case {
        const char* what;
        std::string script;
    } cases[] = {
        {"cancel", "exit 1\n"},
        {"no output", "exit 0\n"},
        {"a file that is not there", "printf '%s\\n' /nonexistent/face.png\n"},
        {"a folder", "printf '%s\\n' /\n"},
        {"a relative name", "printf 'face.png\\n'\n"},
    };
    for (const Case& c : cases) {
        writeFakeChooser(folder / "zenity", c.script);
        ProgramOpenFileChooser chooser(folder.path(), false);
        auto answer = runChooser(chooser);
        ASSERT_TRUE(answer.has_value()) << c.what;
        EXPECT_FALSE(answer->has_value()) << c.what;
    }

    // kdialog when zenity is missing; neither program: a cancel at once.
    ::unlink((folder / "zenity").c_str());
    const std::string picked = folder / "k.jpg";
    std::ofstream(picked) << "x";
    writeFakeChooser(folder / "kdialog", "printf '%s\\n' '" + picked + "'\n");
    ProgramOpenFileChooser kde(folder.path(), false);
    auto answer = runChooser(kde);
    ASSERT_TRUE(answer.has_value() && answer->has_value());
    EXPECT_EQ(**answer, picked);

    ::unlink((folder / "kdialog").c_str());
    ProgramOpenFileChooser none(folder.path(), false);
    bool answered = false, gotPath = true;
    none.chooseOpenFile(OpenFileRequest{}, [&](std::optional<std::string> path) {
        answered = true;
        gotPath = path.has_value();
    });
    EXPECT_TRUE(answered);
    EXPECT_FALSE(gotPath);

    // With a fallback, neither program hands it the request and its answer.
    struct Fallback : IOpenFileChooser {
        void chooseOpenFile(const OpenFileRequest& request, Answer answer) override
        {
            title = request.title;
            answer(std::string("/typed/face.png"));
        }
        std::u16string title;
    };
    auto fallback = std::make_unique<Fallback>();
    Fallback* asked = fallback.get();
    ProgramOpenFileChooser typed(folder.path(), false, std::move(fallback));
    OpenFileRequest request;
    request.title = u"选图";
    std::optional<std::string> got;
    typed.chooseOpenFile(request, [&](std::optional<std::string> path) { got = path; });
    EXPECT_EQ(asked->title, u"选图");
    EXPECT_EQ(got, "/typed/face.png");
}
