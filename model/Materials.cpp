#include "model/Materials.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <new>
#include <string_view>
#include <unordered_map>

#include "model/JpegTexture.h"
#include "model/LineReader.h"
#include "model/Textures.h"

std::vector<MAT*> gMaterials;

namespace {

constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";

// Splits a line into its maximal runs of non-white-space characters.
void Tokenize(std::string_view line, std::vector<std::string_view>* tokens) {
    tokens->clear();
    std::size_t begin = line.find_first_not_of(kWhiteSpace);
    while (begin != std::string_view::npos) {
        const std::size_t end = line.find_first_of(kWhiteSpace, begin);
        tokens->push_back(line.substr(begin, end - begin));
        if (end == std::string_view::npos) break;
        begin = line.find_first_not_of(kWhiteSpace, end);
    }
}

// The number of token `index` as atof reads it; 0 when the line has no such token.
double Number(const std::vector<std::string_view>& tokens, std::size_t index) {
    if (index >= tokens.size()) return 0.0;
    return std::atof(std::string(tokens[index]).c_str());
}

void ReadColour(const std::vector<std::string_view>& tokens, float* colour) {
    for (int i = 0; i < 3; ++i) colour[i] = static_cast<float>(Number(tokens, i + 1));
}

// Index of the first material of each name in gMaterials, so that a lookup
// costs the same however many materials there are. gMaterials is appended to
// (here, or directly by its users) and emptied only by PrintAndFreeLibrary:
// the index takes in appended records on the next lookup and starts again
// when the registry has shrunk or a record no longer matches its entry.
struct MaterialIndex {
    std::unordered_map<std::string, int> first;
    std::size_t covered = 0;  // gMaterials[0, covered) are in `first`

    void Reset() {
        first.clear();
        covered = 0;
    }

    int Find(const std::string& name) {
        if (covered > gMaterials.size()) Reset();
        for (; covered < gMaterials.size(); ++covered)
            first.emplace(gMaterials[covered]->name, static_cast<int>(covered));
        const auto found = first.find(name);
        if (found == first.end()) return -1;
        if (gMaterials[found->second]->name == name) return found->second;
        Reset();  // a record was replaced in place: index again
        return Find(name);
    }
};

MaterialIndex gMaterialIndex;

}  // namespace

void LoadMaterialLibrary(std::string fileName, std::string directory, bool mipmaps) {
    const std::string nomeCompleto = directory + fileName;
    std::FILE* file = std::fopen(nomeCompleto.c_str(), "rb");
    if (file == nullptr) {
        std::cout << "Erro na leitura do arquivo de materiais!\n";
        return;
    }
    LineReader reader(file);
    MAT* current = nullptr;
    std::vector<std::string_view> tokens;
    std::string_view line;
    while (reader.Next(&line)) {
        Tokenize(line, &tokens);
        if (tokens.empty() || tokens[0].front() == '#') continue;
        const std::string_view key = tokens[0];
        if (key == "newmtl") {
            if (tokens.size() < 2) continue;
            const std::string name(tokens[1]);
            if (FindMaterial(name) != -1) {
                current = nullptr;  // the first definition stays
                continue;
            }
            MAT* material = new (std::nothrow) MAT;
            if (material == nullptr) {
                std::cout << "Sem mem\xF3ria para novo material!" << std::flush;
                std::getchar();
                std::exit(1);
            }
            material->name = name;
            gMaterials.push_back(material);
            current = material;
        } else if (current == nullptr) {
            continue;
        } else if (key == "Ka") {
            ReadColour(tokens, current->ambient);
        } else if (key == "Kd") {
            ReadColour(tokens, current->diffuse);
        } else if (key == "Ks") {
            ReadColour(tokens, current->specular);
        } else if (key == "Ns") {
            current->shininess = static_cast<float>(Number(tokens, 1) / 1000.0 * 128.0);
        } else if (key == "d") {
            const float alpha = static_cast<float>(Number(tokens, 1));
            current->ambient[3] = current->diffuse[3] = current->specular[3] = alpha;
        } else if (key == "map_Kd") {
            if (tokens.size() < 2) continue;
            const std::string path = directory + std::string(tokens[1]);
            std::cout << "++++++++++++++++++++++" << path << "\n";
            if (const TEX* texture = CarregaTextura(path, mipmaps)) {
                current->texture = static_cast<int>(texture->id);
            }
        }
    }
    // A path that opens but cannot be read (a directory) is reported as one
    // that cannot be opened.
    if (reader.Failed()) std::cout << "Erro na leitura do arquivo de materiais!\n";
    std::fclose(file);
}

int FindMaterial(std::string name) { return gMaterialIndex.Find(name); }

MAT* GetMaterial(std::string name) {
    const int index = FindMaterial(std::move(name));
    return index == -1 ? nullptr : gMaterials[index];
}

void PrintAndFreeLibrary() {
    std::printf("Total de materiais: %d\n", static_cast<int>(gMaterials.size()));
    for (MAT* m : gMaterials) {
        std::cout << m->name << " a: (" << m->ambient[0] << "," << m->ambient[1] << "," << m->ambient[2] << " d: ("
                  << m->diffuse[0] << "," << m->diffuse[1] << "," << m->diffuse[2] << " e: (" << m->emission[0] << ","
                  << m->emission[1] << "," << m->emission[2] << " - " << m->shininess << "\n";
        delete m;
    }
    gMaterials.clear();
    gMaterialIndex.Reset();
    std::printf("Total de texturas: %d\n", static_cast<int>(gTextures.size()));
    for (TEX* t : gTextures) {
        std::printf("%s: %d x %d (id: %d)\n", t->name.c_str(), t->width, t->height, static_cast<int>(t->id));
        delete t;
    }
    gTextures.clear();
}
