#!/usr/bin/env python3
"""The layering check passes on the tree and fails, naming file and line, on
planted faults: an upward include, a sibling include, an engine header in a
session, a test compiling another folder's source, an interface method with a
default body or left unpure in any file, and a library cycle."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
SCRIPT = os.path.join(ROOT, "tools", "check-layers.py")


def run(*args):
    return subprocess.run([sys.executable, SCRIPT, *args], capture_output=True, text=True)


def write(root, rel, text):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


class CheckLayersTest(unittest.TestCase):
    def setUp(self):
        self.tree = tempfile.mkdtemp(prefix="qp-layers-")
        write(self.tree, "common/Model.h", '#pragma once\n#include "engine/base/Ref.h"\n')
        write(self.tree, "widgets/Panel.cpp", '#include "widgets/Panel.h"\n#include "common/Model.h"\n')
        write(self.tree, "screens/plaza/PlazaLayer.cpp", '#include "screens/plaza/IPlazaHost.h"\n')
        write(self.tree, "shell/GameLayer.cpp", '#include "screens/plaza/PlazaLayer.h"\n#include "screens/room/RoomLayer.h"\n')
        write(self.tree, "tests/widgets/CMakeLists.txt", "qp_test(t SOURCES PanelTest.cpp LIBS widgets)\n")
        write(self.tree, "widgets/PanelHost.h", "\n".join([
            "#pragma once",
            "// Not a body: virtual void old() {}",
            "class IPanelHost {",
            "public:",
            "    virtual ~IPanelHost() = default;",
            "    virtual void close(const char* why = \"{\") = 0;",
            "    virtual bool isShown() const = 0;",
            "};",
            "class Panel : public IPanelHost {",
            "    void close(const char*) override {}",
            "    virtual bool isShown() const override { return true; }",
            "};",
            "",
        ]))

    def tearDown(self):
        shutil.rmtree(self.tree)

    def test_the_real_tree_keeps_its_layers(self):
        result = run("--root", ROOT)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_a_clean_small_tree_passes(self):
        result = run("--root", self.tree)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_planted_faults_fail_with_file_and_line(self):
        cases = [
            ("common/Upward.cpp", '#include "common/Model.h"\n\n#include "shell/GameGlobal.h"\n',
             "common/Upward.cpp:3:", "a layer above"),
            ("widgets/Board.cpp", '#include "game/board/ChessBoard.h"\n', "widgets/Board.cpp:1:", "a layer above"),
            ("screens/room/RoomLayer.cpp", '#include "screens/plaza/PlazaLayer.h"\n',
             "screens/room/RoomLayer.cpp:1:", "sibling"),
            ("session/RoomSession.cpp", '#include "widgets/Panel.h"\n', "session/RoomSession.cpp:1:", "a layer above"),
            ("session/RoomSession.h", '#pragma once\n#include "engine/base/Ref.h"\n', "session/RoomSession.h:2:",
             "sessions draw nothing"),
            ("features/store/Shop.cpp", '#include "tests/support/EngineHarness.h"\n',
             "features/store/Shop.cpp:1:", "tests"),
            ("tests/widgets/CMakeLists.txt",
             "qp_test(t SOURCES PanelTest.cpp ${PROJECT_SOURCE_DIR}/widgets/Panel.cpp LIBS engine)\n",
             "tests/widgets/CMakeLists.txt:1:", "another folder"),
            ("features/society/SocietyModel.h",
             "#pragma once\nclass ISocietyView {\npublic:\n    virtual ~ISocietyView() = default;\n"
             "    virtual void shown() = 0;\n    virtual void refreshView() {}\n};\n",
             "features/society/SocietyModel.h:6:", "ISocietyView::refreshView has a default body"),
            ("common/SoundPlayer.h", "#pragma once\nstruct IMusicPlayer {\n    virtual void stopAll();\n};\n",
             "common/SoundPlayer.h:3:", "IMusicPlayer::stopAll is not pure"),
        ]
        for rel, text, where, why in cases:
            with self.subTest(rel=rel):
                write(self.tree, rel, text)
                result = run("--root", self.tree)
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(where, result.stdout)
                self.assertIn(why, result.stdout)
                os.remove(os.path.join(self.tree, rel))
                if rel.endswith("CMakeLists.txt"):
                    write(self.tree, rel, "qp_test(t SOURCES PanelTest.cpp LIBS widgets)\n")

    @unittest.skipUnless(shutil.which("cmake"), "cmake not installed")
    def test_a_library_cycle_fails(self):
        project = os.path.join(self.tree, "cycle")
        write(project, "CMakeLists.txt", "\n".join([
            "cmake_minimum_required(VERSION 3.20)",
            "project(cycle LANGUAGES C)",
            "add_library(a STATIC a.c)",
            "add_library(b STATIC b.c)",
            "target_link_libraries(a PUBLIC b)",
            "target_link_libraries(b PUBLIC a)",
            "",
        ]))
        write(project, "a.c", "int a(void) { return 1; }\n")
        write(project, "b.c", "int b(void) { return 2; }\n")
        build = os.path.join(self.tree, "cycle-build")
        subprocess.run(["cmake", "-S", project, "-B", build], check=True, capture_output=True)
        result = run("--root", self.tree, "--build", build)
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertIn("library cycle", result.stdout)


if __name__ == "__main__":
    unittest.main()
