// Reading a model of 1,000,000 vertices and 1,000,000 triangles (about 57 MB
// of OBJ text, generated into a temporary file) with LoadOBJ and, in the same
// run, with tinyobjloader's single-threaded LoadObj.
#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <tiny_obj_loader.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "model/ObjLoader.h"

namespace {

constexpr int kVertices = 1000000;
constexpr int kFaces = 1000000;

// The model file, written on first use and removed at exit.
class GeneratedModel {
public:
    static const GeneratedModel& Get() {
        static const GeneratedModel model;
        return model;
    }
    const std::string& Path() const { return path; }
    std::uintmax_t Bytes() const { return bytes; }

private:
    GeneratedModel() {
        std::string pattern = (std::filesystem::temp_directory_path() / "model-bench-XXXXXX").string();
        const int fd = mkstemp(pattern.data());
        path = pattern;
        std::FILE* file = fdopen(fd, "w");
        std::mt19937 random(2024);
        std::uniform_real_distribution<double> coordinate(-100.0, 100.0);
        std::uniform_int_distribution<int> vertex(1, kVertices);
        std::fprintf(file, "# generated test model\no generated\n");
        for (int i = 0; i < kVertices; ++i)
            std::fprintf(file, "v %.6f %.6f %.6f\n", coordinate(random), coordinate(random), coordinate(random));
        for (int i = 0; i < kFaces; ++i)
            std::fprintf(file, "f %d %d %d\n", vertex(random), vertex(random), vertex(random));
        std::fclose(file);
        bytes = std::filesystem::file_size(path);
    }
    ~GeneratedModel() { std::filesystem::remove(path); }

    std::string path;
    std::uintmax_t bytes = 0;
};

// Sends standard output to /dev/null while alive: LoadOBJ's report is written
// as usual but stays out of the benchmark table.
class QuietConsole {
public:
    QuietConsole() {
        std::fflush(stdout);
        saved = dup(1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    }
    ~QuietConsole() {
        std::fflush(stdout);
        dup2(saved, 1);
        close(saved);
    }

private:
    int saved;
};

void BM_LoadOBJ(benchmark::State& state) {
    const GeneratedModel& model = GeneratedModel::Get();
    std::size_t vertices = 0, faces = 0;
    for (auto _ : state) {
        OBJ* object;
        {
            QuietConsole quiet;
            object = LoadOBJ(model.Path(), false);
        }
        if (object == nullptr) {
            state.SkipWithError("LoadOBJ failed");
            return;
        }
        vertices = object->meshes[0]->vertices.size();
        faces = object->meshes[0]->faces.size();
        state.PauseTiming();
        FreeObjects(object);
        state.ResumeTiming();
    }
    state.counters["vertices"] = static_cast<double>(vertices);
    state.counters["faces"] = static_cast<double>(faces);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * model.Bytes()));
}

void BM_TinyObjLoader(benchmark::State& state) {
    const GeneratedModel& model = GeneratedModel::Get();
    std::size_t vertices = 0, faces = 0;
    for (auto _ : state) {
        tinyobj::attrib_t attrib;
        std::vector<tinyobj::shape_t> shapes;
        std::vector<tinyobj::material_t> materials;
        std::string warn, err;
        if (!tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, model.Path().c_str(), nullptr,
                              /*triangulate=*/false)) {
            state.SkipWithError("tinyobjloader failed");
            return;
        }
        vertices = attrib.vertices.size() / 3;
        faces = shapes.empty() ? 0 : shapes[0].mesh.num_face_vertices.size();
        state.PauseTiming();
        attrib = {};
        shapes = {};
        state.ResumeTiming();
    }
    state.counters["vertices"] = static_cast<double>(vertices);
    state.counters["faces"] = static_cast<double>(faces);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * model.Bytes()));
}

BENCHMARK(BM_LoadOBJ)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TinyObjLoader)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
