// Mesh files: the quick reader of the usual layout and the general JSON reader give the same mesh, and
// whatever the quick one does not take still reads, or fails with the general reader's message.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Core.h"
#include "engine/render/Mesh.h"

namespace {

void ExpectSameMesh(const Mesh& a, const Mesh& b) {
    ASSERT_EQ(a.vertices().size(), b.vertices().size());
    for (size_t i = 0; i < a.vertices().size(); ++i) {
        const MeshVertex &x = a.vertices()[i], &y = b.vertices()[i];
        EXPECT_TRUE(x.position == y.position && x.normal == y.normal && x.uv == y.uv) << "vertex " << i;
    }
    EXPECT_EQ(a.submeshes(), b.submeshes());
}

// Every mesh of the game read both ways: a key no mesh has sends the file to the general reader.
TEST(MeshFile, BothReadersGiveTheSameMeshForEveryGameMesh) {
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Resources::DataRoot() / "assets" / "meshes")) {
        if (entry.path().extension() != ".json") continue;
        SCOPED_TRACE(entry.path().string());
        std::string text = *Resources::ReadFile(entry.path());
        std::string error;
        auto quick = Mesh::Parse(text, "quick", &error);
        ASSERT_TRUE(quick) << error;
        auto general = Mesh::Parse("{\"note\": \"\"," + text.substr(text.find('{') + 1), "general", &error);
        ASSERT_TRUE(general) << error;
        ExpectSameMesh(*quick, *general);
        ++files;
    }
    EXPECT_GT(files, 5);
}

TEST(MeshFile, UnusualButValidFilesReadAndBrokenOnesNameTheirProblem) {
    const std::string tri = R"("vertices": [[0, 0, 0], [1, 0, 0], [0, 0, 1]])";
    struct Case {
        std::string text;
        size_t vertices;  // 0: refused with `error`
        const char* error;
    };
    const Case cases[] = {
        {"{" + tri + R"(, "indices": [0, 1, 2]})", 3, ""},
        {"\n{ " + tri + R"( ,"submeshes":[[0,1,2],[2,1,0]] , "uv": [[0,0],[1,0],[0,1e0]]}  )", 6, ""},  // flat shading: 3 a triangle
        {"{" + tri + R"(, "indices": [0, 1, 2], "name": "a \"quoted\" name"})", 3, ""},
        {"{" + tri + R"(, "indices": [0, 1, 2]} x)", 0, "not a JSON object"},
        {"{" + tri + R"(, "indices": [0, 1, 3]})", 0, "\"indices\" is not a list of whole triangles with indices below the vertex count"},
        {"{" + tri + R"(, "indices": [0, 1, 2.0]})", 0, "\"indices\" is not a list of whole triangles with indices below the vertex count"},
        {"{" + tri + R"(, "indices": [0, 1, -2]})", 0, "\"indices\" is not a list of whole triangles with indices below the vertex count"},
        {R"({"vertices": [[0, 0, 0], [1, 0], [0, 0, 1]], "indices": [0, 1, 2]})", 0, "vertex 1 is not [x, y, z]"},
        {R"({"vertices": [[0, 0, 0], [1, 0, 1e300], [0, 0, 1]], "indices": [0, 1, 2]})", 0, "vertex 1 is not [x, y, z]"},
        {"{" + tri + R"(, "indices": [0, 1, 2], "normals": [[0, 1, 0]]})", 0, "\"normals\" must have one per vertex"},
        {"{" + tri + R"(})", 0, "no \"indices\" or \"submeshes\""},
        {R"({"vertices": [], "indices": [0, 1, 2]})", 0, "\"vertices\" must be a non-empty list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        auto mesh = Mesh::Parse(c.text, "case", &error);
        if (c.vertices == 0) {
            EXPECT_FALSE(mesh);
            EXPECT_EQ(error, c.error);
        } else {
            ASSERT_TRUE(mesh) << error;
            EXPECT_EQ(mesh->vertices().size(), c.vertices);
        }
    }
    // The last of two lists counts, as JSON readers agree.
    auto twice = Mesh::Parse("{" + tri + R"(, "indices": [0, 1, 2], "vertices": [[0, 0, 0], [2, 0, 0], [0, 0, 2]]})", "twice", nullptr);
    ASSERT_TRUE(twice);
    EXPECT_FLOAT_EQ(twice->vertices()[1].position.x, 2.0f);
}

}  // namespace
