// Material loading against a floor, alternated in one loop: LoadMaterialLibrary
// of 2,000 and 20,000 materials beside only reading the same file's lines
// (LineReader, the least any loader does), and LoadOBJ of a model naming one
// 2,000-material library on 200 mtllib lines beside the same model naming it
// once. Thread CPU time; the figures to read are the min and median rows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ThreadClock.h"
#include "model/LineReader.h"
#include "model/Materials.h"
#include "model/ObjLoader.h"
#include "support/QuietConsole.h"

namespace {

// The min and median rows are taken over these nine runs of each case.
constexpr int kRepetitions = 9;

// A scratch folder of generated files, removed at exit.
class Files {
public:
    Files() {
        std::string pattern = (std::filesystem::temp_directory_path() / "material-bench-XXXXXX").string();
        // mkdtemp fills in the XXXXXX of the buffer in place and returns that buffer, which
        // becomes the folder's path.
        folder = mkdtemp(pattern.data());
    }
    // remove_all deletes the folder together with every file Write put in it.
    ~Files() { std::filesystem::remove_all(folder); }
    // Overwrites a file of the same name and returns its full path for the loaders.
    std::string Write(const std::string& name, const std::string& content) const {
        const std::string path = (folder / name).string();
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(content.data(), 1, content.size(), file);
        std::fclose(file);
        return path;
    }

private:
    std::filesystem::path folder;
};

const Files& Scratch() {
    // Made on first use and destroyed at exit, so every case writes into one shared folder.
    static const Files files;
    return files;
}

std::string Library(int materials) {
    std::string text;
    for (int i = 0; i < materials; ++i)
        text += "newmtl material_" + std::to_string(i) + "\nKa 0.1 0.1 0.1\nKd 0.5 0.25 0.125\nKs 1 1 1\nNs 96\nd 1\n";
    return text;
}

std::string Model(int libraryLines) {
    std::string text;
    for (int i = 0; i < libraryLines; ++i) text += "mtllib lib2000.mtl\n";
    // The face uses material_1999, the last one in the 2,000-material library that
    // ModelNamingALibraryOften writes.
    return text + "v 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl material_1999\nf 1 2 3\n";
}

// The floor: every line of the file read and its first word looked at.
int ReadLines(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    LineReader reader(file);
    std::string_view line;
    int definitions = 0;
    while (reader.Next(&line)) definitions += line.starts_with("newmtl ");
    std::fclose(file);
    return definitions;
}

void Report(benchmark::State& state, double subject, double floor) {
    // Totals are divided by the iteration count, so the counters are milliseconds per load.
    const double n = double(state.iterations());
    state.counters["load_ms"] = 1e3 * subject / n;
    state.counters["floor_ms"] = 1e3 * floor / n;
}

void LibraryBesideFloor(benchmark::State& state) {
    const int materials = int(state.range(0));
    const std::string path = Scratch().Write("lib" + std::to_string(materials) + ".mtl", Library(materials));
    double load = 0, floor = 0;
    for (auto _ : state) {
        const double t0 = ThreadSeconds();
        {
            // The QuietConsole ends with this block, before t1 is read.
            QuietConsole quiet;
            LoadMaterialLibrary(path, "", false);
        }
        const double t1 = ThreadSeconds();
        benchmark::DoNotOptimize(ReadLines(path));
        const double t2 = ThreadSeconds();
        load += t1 - t0;
        floor += t2 - t1;
        // One entry per newmtl line is expected. The check runs after t2, so it is outside both
        // timed spans.
        if (gMaterials.size() != std::size_t(materials)) state.SkipWithError("wrong number of materials");
        QuietConsole quiet;
        // The library is freed each iteration so that the next load starts from an empty
        // gMaterials. This is not timed.
        PrintAndFreeLibrary();
    }
    Report(state, load, floor);
}

void ModelNamingALibraryOften(benchmark::State& state) {
    Scratch().Write("lib2000.mtl", Library(2000));
    // Arg(200) gives the often-named model 200 mtllib lines. The once model names the same library
    // a single time.
    const std::string often = Scratch().Write("often.obj", Model(int(state.range(0))));
    const std::string once = Scratch().Write("once.obj", Model(1));
    double load = 0, floor = 0;
    for (auto _ : state) {
        QuietConsole quiet;
        const double t0 = ThreadSeconds();
        const bool loaded = LoadOBJ(often, false) != nullptr;
        const double t1 = ThreadSeconds();
        // Freeing between t1 and t2 is not counted. It empties the library so that the once load
        // also starts from nothing.
        FreeObjects(nullptr);
        PrintAndFreeLibrary();
        const double t2 = ThreadSeconds();
        LoadOBJ(once, false);
        const double t3 = ThreadSeconds();
        FreeObjects(nullptr);
        PrintAndFreeLibrary();
        load += t1 - t0;
        floor += t3 - t2;
        if (!loaded) state.SkipWithError("model not loaded");
    }
    Report(state, load, floor);
}

}  // namespace

int main(int argc, char** argv) {
    // Handed to ComputeStatistics as the "min" statistic over the repetitions' figures.
    auto minimum = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
    for (int materials : {2000, 20000})
        benchmark::RegisterBenchmark("Materials/library", LibraryBesideFloor)
            ->Arg(materials)
            ->Repetitions(kRepetitions)
            ->ComputeStatistics("min", minimum)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Materials/model_mtllib_lines", ModelNamingALibraryOften)
        ->Arg(200)
        ->Repetitions(kRepetitions)
        ->ComputeStatistics("min", minimum)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
    // Called after all cases are registered.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
