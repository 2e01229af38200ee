// contentgen <outdir> [--contact-sheets <sheetdir>]: writes the stand-in game content into
// the installation folder outdir: every file loose, and the files the game reads through
// the pak again in "main.pak". The same bytes on every run. With sheetdir, also one contact
// sheet per group of images, "<group>.png", its images in binding order.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "ContactSheet.h"
#include "EnvironmentArt.h"
#include "FontArt.h"
#include "ImageArt.h"
#include "Manifest.h"
#include "PakWriter.h"
#include "SoundArt.h"
#include "catalogue/ResourceIds.h"

namespace fs = std::filesystem;
using namespace contentgen;

namespace {

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

class ContentWriter {
public:
    ContentWriter(fs::path outDir, fs::path sheetDir)
        : mOutDir(std::move(outDir)), mSheetDir(std::move(sheetDir)) {}

    void WriteCatalogue()
    {
        for (const Lumo::ResourceGroup& group : Lumo::ResourceGroups()) {
            mManifest.BeginGroup(group.mName);
            ContactSheet sheet;
            for (const Lumo::ResourceEntry& entry : group.mEntries) {
                if (entry.mImage) {
                    if (!LeftOut(entry.mId)) sheet.Add(WriteImage(group.mName, entry.mId));
                } else if (entry.mSound) {
                    WriteSound(entry.mId);
                } else {
                    sheet.Add(WriteFont(entry.mId));
                }
            }
            mManifest.EndGroup();
            if (!sheet.Empty() && !mSheetDir.empty()) {
                fs::create_directories(mSheetDir);
                const fs::path file = mSheetDir / (std::string(group.mName) + ".png");
                if (!ImageLib::WritePNG(file.string(), sheet.Compose()))
                    throw std::runtime_error("cannot write " + file.string());
            }
        }
        // The manifest leads the archive: the game reads it first.
        const std::string manifest = mManifest.Text();
        WriteFile(mOutDir / "properties/resources.xml", manifest);
        mPacked.insert(mPacked.begin(), {"properties/resources.xml", manifest});
    }

    void WritePak() { WriteFile(mOutDir / "main.pak", ScrambledPak(mPacked)); }

    // The files the game reads from the folder only: music, environments, the map markers
    // and the shortcuts.
    void WriteLooseFiles()
    {
        for (const std::vector<LooseFile>& files : {MusicFiles(), EnvironmentFiles()})
            for (const LooseFile& file : files) WriteFile(mOutDir / file.path, file.bytes);
    }

private:
    // The image as drawn, for the contact sheet.
    ImageLib::Image WriteImage(const std::string& group, const std::string& id)
    {
        const ImageSpec spec = SpecFor(id);
        ImageLib::Image image = DrawImage(id, spec);
        // An environment group's path begins with a separator: the board puts the level's
        // environment folder in front of it, so the image goes into every such folder.
        std::string path;
        std::vector<std::string> files;
        if (IsEnvironmentGroup(group)) {
            path = "/" + id + ".png";
            for (const std::string& folder : EnvironmentFolders()) files.push_back(folder + path);
        } else {
            path = "images/" + group + "/" + id + ".png";
            files.push_back(path);
        }
        mManifest.AddImage(id, path, spec);
        const fs::path first = mOutDir / files.front();
        fs::create_directories(first.parent_path());
        if (!ImageLib::WritePNG(first.string(), image))
            throw std::runtime_error("cannot write " + first.string());
        const std::string bytes = ReadFile(first);
        for (const std::string& file : files) {
            if (file != files.front()) WriteFile(mOutDir / file, bytes);
            mPacked.push_back({file, bytes});
        }
        return image;
    }

    // The glyph image, for the contact sheet.
    ImageLib::Image WriteFont(const std::string& id)
    {
        FontFiles font = RenderFont(id);
        const fs::path image = mOutDir / font.imagePath;
        fs::create_directories(image.parent_path());
        if (!ImageLib::WritePNG(image.string(), font.glyphs))
            throw std::runtime_error("cannot write " + image.string());
        mPacked.push_back({font.imagePath, ReadFile(image)});
        WriteFile(mOutDir / font.descriptorPath, font.descriptor);
        mPacked.push_back({font.descriptorPath, font.descriptor});
        mManifest.AddFont(id, FontAttributes(id));
        return font.glyphs;
    }

    void WriteSound(const std::string& id)
    {
        // The sound manager finds the file by trying its extensions on the manifest's path.
        const std::string path = "sounds/" + id;
        const std::string file = path + SoundExtension(id);
        const std::string bytes = SynthesizeSound(id);
        WriteFile(mOutDir / file, bytes);
        mManifest.AddSound(id, path);
        mPacked.push_back({file, bytes});
    }

    fs::path mOutDir;
    fs::path mSheetDir;  // empty: no contact sheets
    Manifest mManifest;
    std::vector<PackedFile> mPacked;
};

}  // namespace

int main(int argc, char** argv)
{
    const bool sheets = argc == 4 && std::string(argv[2]) == "--contact-sheets";
    if (argc != 2 && !sheets) {
        std::fprintf(stderr, "usage: contentgen <outdir> [--contact-sheets <sheetdir>]\n");
        return 2;
    }
    try {
        // Written into a fresh folder that then replaces the old one, so no file of an
        // earlier run (a sound that changed its format, an image that was renamed) stays.
        const fs::path outDir = argv[1];
        const fs::path fresh = outDir.string() + ".new";
        fs::remove_all(fresh);
        ContentWriter writer(fresh, sheets ? argv[3] : "");
        writer.WriteCatalogue();
        writer.WritePak();
        writer.WriteLooseFiles();
        fs::remove_all(outDir);
        fs::rename(fresh, outDir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "contentgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
