// The open dialog through a chooser program, run against fake choosers on a
// folder of their own: the path they print arrives intact, the arguments
// reach them as given, and a cancel answers nothing, as a missing program
// does unless a fallback chooser takes the request; a program that shows no
// window leaves the request to the next.

#include "platform/ProgramOpenFileChooser.h"
#include "tests/support/AnswerWait.h"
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

// Polls the way the frames would, until the answer; nothing when none came.
std::optional<std::optional<std::string>> runChooser(ProgramOpenFileChooser& chooser)
{
    std::optional<std::optional<std::string>> answer;
    chooser.chooseOpenFile(OpenFileRequest{}, [&](std::optional<std::string> path) { answer = std::move(path); });
    qptest::waitWithoutFrames([&] {
        if (!answer) chooser.poll();
        return answer.has_value();
    });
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

// A chooser program that could not show its window hands the request to the
// next: kdialog after zenity, then the fallback. The player's cancel stays a
// cancel whatever the program says on its error output.
TEST(ProgramOpenFileChooser, AProgramThatShowsNoWindowHandsOverWhileACancelStaysOne)
{
    qptest::ScratchFolder folder("open-chooser-next");
    ASSERT_TRUE(folder.ok());
    const std::string picked = folder / "k.jpg";
    std::ofstream(picked) << "x";
    struct Fallback : IOpenFileChooser {
        void chooseOpenFile(const OpenFileRequest&, Answer answer) override
        {
            ++asked;
            answer(std::string("/typed/face.png"));
        }
        int asked = 0;
    };
    // Each fake notes that it ran in "ran", one name a line.
    auto fake = [&](const char* name, const std::string& body) {
        writeFakeChooser(folder / name, std::string("echo ") + name + " >> '" + (folder / "ran") + "'\n" + body);
    };
    struct Outcome {
        bool answered = false;
        std::optional<std::string> path;
        std::string ran;
        int typed = 0; // the fallback's asks
    };
    auto ask = [&](const std::string& zenity, const std::string& kdialog) {
        fake("zenity", zenity);
        fake("kdialog", kdialog);
        ::unlink((folder / "ran").c_str());
        auto fallback = std::make_unique<Fallback>();
        Fallback* typed = fallback.get();
        ProgramOpenFileChooser chooser(folder.path(), false, std::move(fallback));
        Outcome outcome;
        if (auto answer = runChooser(chooser)) {
            outcome.answered = true;
            outcome.path = *answer;
        }
        outcome.ran = readWhole(folder / "ran");
        outcome.typed = typed->asked;
        EXPECT_FALSE(chooser.poll());
        return outcome;
    };
    const std::string kdialogPicks = "printf '%s\\n' '" + picked + "'\n";
    // As Qt does without a display.
    const std::string kdialogAborts =
        "echo 'qt.qpa.xcb: could not connect to display' >&2\nulimit -c 0\nkill -ABRT $$\n";

    const struct {
        const char* what;
        std::string zenity;
    } failures[] = {
        // As GTK says it and ends, with DISPLAY unset or naming no server.
        {"no display",
         "printf '\\n(zenity:4242): Gtk-WARNING **: 13:04:33.291: cannot open display: :99\\n' >&2\n"
         "exit 1\n"},
        // A broken GTK install stops at its first error.
        {"a signal",
         "printf 'GLib-GIO-ERROR **: Settings schema is not installed\\n' >&2\nulimit -c 0\n"
         "kill -TRAP $$\n"},
        {"an unexpected error", "exit 255\n"},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.what);
        Outcome next = ask(c.zenity, kdialogPicks);
        EXPECT_TRUE(next.answered);
        EXPECT_EQ(next.path, picked);
        EXPECT_EQ(next.ran, "zenity\nkdialog\n");
        EXPECT_EQ(next.typed, 0);

        Outcome last = ask(c.zenity, kdialogAborts);
        EXPECT_TRUE(last.answered);
        EXPECT_EQ(last.path, "/typed/face.png");
        EXPECT_EQ(last.ran, "zenity\nkdialog\n");
        EXPECT_EQ(last.typed, 1);
    }

    // The player's cancel, among more of GTK's usual complaints than a pipe
    // holds, asks no one else.
    Outcome cancel =
        ask("yes '(zenity:4242): dconf-WARNING **: failed to commit changes to dconf' | head -c 300000 >&2\n"
            "printf 'Gtk-Message: GtkDialog mapped without a transient parent.\\n' >&2\nexit 1\n",
            kdialogPicks);
    EXPECT_TRUE(cancel.answered);
    EXPECT_EQ(cancel.path, std::nullopt);
    EXPECT_EQ(cancel.ran, "zenity\n");
    EXPECT_EQ(cancel.typed, 0);
}
