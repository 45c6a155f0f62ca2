// The include check on small planted trees: what it lets through and what it refuses.
#include <gtest/gtest.h>

#include <fstream>

#include "DepCheck.h"
#include "support/TestSupport.h"

namespace {

const char* kGraph = R"(
# a small graph like the game's
platform/core:
platform/physics:  platform/core
platform/render:   platform/core
contracts:         platform/*
core:              contracts platform/*
level:             core contracts platform/*
enemies:           level core contracts platform/*
)";

class DepCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // A graph that fails to parse would make every later result meaningless, so the set-up
        // stops with the parser's own message.
        ASSERT_TRUE(depcheck::ReadGraph(kGraph, graph, error)) << error;
    }
    void Write(const std::string& rel, const std::string& text) {
        const auto path = root / rel;
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the check reads it.
        std::ofstream(path) << text;
    }
    std::vector<depcheck::Problem> Run() { return depcheck::Check(root, graph); }

    TempDir dir;
    // Initialised from dir, so it has to be declared after it: members are constructed in the
    // order of their declaration.
    std::filesystem::path root = dir.path() / "src";
    depcheck::Graph graph;
};

TEST_F(DepCheckTest, IncludesDownTheGraphPass) {
    Write("platform/core/Math.h", "#include <glm/glm.hpp>\n");
    Write("platform/physics/Body.h", "#include \"platform/core/Math.h\"\n");
    Write("platform/physics/Body.cpp",
          "#include <btBulletDynamicsCommon.h>\n#include \"platform/physics/Body.h\"\n");
    // Standard headers such as <string> pass in a game module, while the glm and Bullet headers
    // above are included from platform modules.
    Write("contracts/IEnemy.h", "#include \"platform/physics/Body.h\"\n#include <string>\n");
    Write("level/Room.h", "#include \"contracts/IEnemy.h\"\n#include \"core/Game.h\"\n");
    Write("core/Game.h", "#pragma once\n");
    Write("enemies/Enemy.cpp", "#include \"level/Room.h\"\n");
    EXPECT_TRUE(Run().empty());
}

TEST_F(DepCheckTest, CrossingIncludesAreNamedWithFileAndLine) {
    struct Case {
        const char* file;
        const char* text;
        int line;
        const char* what;
    };
    const Case cases[] = {
        {"level/Room.cpp", "#include \"core/Game.h\"\n#include \"enemies/Enemy.h\"\n", 2,
         "level may not include enemies"},
        {"core/Game.cpp", "\n\n#include \"level/Room.h\"\n", 3, "core may not include level"},
        {"platform/core/Engine.cpp", "#include \"core/Game.h\"\n", 1, "platform/core may not include core"},
        {"platform/render/Mesh.h", "#include \"platform/physics/Body.h\"\n", 1,
         "platform/render may not include platform/physics"},
        {"enemies/Enemy.cpp", "#include <btBulletDynamicsCommon.h>\n", 1,
         "library header <btBulletDynamicsCommon.h>"},
        {"level/Aim.cpp", "#include \"platform/core/Math.h\"\nfloat d = glm::length(v);\n", 2,
         "library namespace glm::"},
        {"level/Bad.cpp", "#include \"nowhere/Thing.h\"\n", 1, "in no module"},
        {"lobby/Shop.cpp", "\n", 0, "is in no module"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A new root for each case keeps the files of earlier cases, with their planted problems,
        // out of the result.
        root = dir.path() / ("case" + std::to_string(++n));
        Write("core/Game.h", "#pragma once\n");
        // Included files such as enemies/Enemy.h are not planted, so the module has to be
        // recognised from the path in the include line.
        Write(c.file, c.text);
        const auto problems = Run();
        // Exactly one problem is allowed, which also proves that the permitted include in the same
        // file raised none.
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].file, c.file);
        EXPECT_EQ(problems[0].line, c.line);
        EXPECT_NE(problems[0].what.find(c.what), std::string::npos) << problems[0].what;
    }
}

TEST_F(DepCheckTest, AnEngineHeaderThatShowsALibraryIsRefusedToGameCode) {
    Write("platform/physics/Bare.h", "#include <btBulletDynamicsCommon.h>\n");
    Write("platform/physics/World.cpp", "#include \"platform/physics/Bare.h\"\n");  // inside the engine: fine
    // Room.cpp names no library itself and may include platform/physics, but Bare.h would pass the
    // Bullet header on to it. The problem is reported at the game file, not at the engine header.
    Write("level/Room.cpp", "#include \"platform/physics/Bare.h\"\n");
    const auto problems = Run();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].file, "level/Room.cpp");
    EXPECT_NE(problems[0].what.find("shows a library"), std::string::npos);
}

TEST(DepCheckGraphTest, MalformedGraphsAreRefusedWithTheirLine) {
    struct Case {
        const char* text;
        const char* what;
    };
    // A module may only name modules listed above it, so a cycle such as core and level naming
    // each other cannot be written down: its first line already refers to something not yet
    // listed.
    const Case cases[] = {
        {"core: level\nlevel: core\n", "line 1: core depends on level, which is not listed above it"},
        {"core:\ncore:\n", "line 2: module core is listed twice"},
        {"core\n", "line 1: expected"},
    };
    for (const Case& c : cases) {
        depcheck::Graph graph;
        std::string error;
        EXPECT_FALSE(depcheck::ReadGraph(c.text, graph, error)) << c.text;
        EXPECT_NE(error.find(c.what), std::string::npos) << error;
    }
}

}  // namespace
