// Reading a model of 1,000,000 vertices and 1,000,000 triangles (about 57 MB
// of OBJ text, generated into a temporary file) with LoadOBJ and, alternated
// with it in the same run, with tinyobjloader's single-threaded LoadObj.
#include <benchmark/benchmark.h>
#include <tiny_obj_loader.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "ThreadClock.h"
#include "model/ObjLoader.h"
#include "support/QuietConsole.h"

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

// Wall-clock and thread CPU time (ms) of one call.
struct LoadTime {
    double wallMs, cpuMs;
};
template <class Load>
LoadTime TimeLoad(Load load) {
    const double c0 = ThreadSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    load();
    const auto t1 = std::chrono::steady_clock::now();
    const double c1 = ThreadSeconds();
    return {std::chrono::duration<double, std::milli>(t1 - t0).count(), 1e3 * (c1 - c0)};
}

// Loads the model with LoadOBJ; false when it fails. Freeing is not timed.
bool LoadWithLoadOBJ(const std::string& path, std::vector<LoadTime>& times, std::size_t& vertices, std::size_t& faces) {
    OBJ* object = nullptr;
    times.push_back(TimeLoad([&] {
        QuietConsole quiet;
        object = LoadOBJ(path, false);
    }));
    if (object == nullptr) return false;
    vertices = object->meshes[0]->vertices.size();
    faces = object->meshes[0]->faces.size();
    FreeObjects(object);
    return true;
}

bool LoadWithTinyObjLoader(const std::string& path, std::vector<LoadTime>& times, std::size_t& vertices,
                           std::size_t& faces) {
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warn, err;
    bool loaded = false;
    times.push_back(TimeLoad([&] {
        loaded = tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, path.c_str(), nullptr,
                                  /*triangulate=*/false);
    }));
    vertices = attrib.vertices.size() / 3;
    faces = shapes.empty() ? 0 : shapes[0].mesh.num_face_vertices.size();
    return loaded;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : 0.5 * (v[m - 1] + v[m]);
}

// Every round loads the model once with each reader, the order swapping
// from round to round, so that both see the same load of this shared
// machine and neither always runs on the other's warm file cache. The
// counters give each reader's minimum and median, wall clock (`_ms`) and
// thread CPU time (`_cpu_ms`).
void BM_LoadSideBySide(benchmark::State& state) {
    const GeneratedModel& model = GeneratedModel::Get();
    std::vector<LoadTime> ours, tiny;
    std::size_t vertices = 0, faces = 0, tinyVertices = 0, tinyFaces = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            const bool loaded = (k == 0) == oursFirst
                                    ? LoadWithLoadOBJ(model.Path(), ours, vertices, faces)
                                    : LoadWithTinyObjLoader(model.Path(), tiny, tinyVertices, tinyFaces);
            if (!loaded) {
                state.SkipWithError("a reader failed");
                return;
            }
        }
        oursFirst = !oursFirst;
    }
    auto report = [&](const char* name, const std::vector<LoadTime>& times) {
        std::vector<double> wall, cpu;
        for (const LoadTime& t : times) wall.push_back(t.wallMs), cpu.push_back(t.cpuMs);
        state.counters[std::string(name) + "_min_ms"] = *std::min_element(wall.begin(), wall.end());
        state.counters[std::string(name) + "_med_ms"] = Median(wall);
        state.counters[std::string(name) + "_min_cpu_ms"] = *std::min_element(cpu.begin(), cpu.end());
        state.counters[std::string(name) + "_med_cpu_ms"] = Median(cpu);
    };
    report("LoadOBJ", ours);
    report("tinyobj", tiny);
    state.counters["vertices"] = static_cast<double>(vertices);
    state.counters["faces"] = static_cast<double>(faces);
    if (tinyVertices != vertices || tinyFaces != faces) state.SkipWithError("the readers disagree on the model");
}

BENCHMARK(BM_LoadSideBySide)->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
