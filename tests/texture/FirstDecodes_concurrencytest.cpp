// The first decodes of a process made from eight threads at once: the default loaders are
// registered exactly once, whoever comes first, every entry point decodes every format as it
// does alone, and loaders registered meanwhile neither disturb nor are lost. Each round starts
// from registries as a fresh process has them (nothing decoded, no loader registered).

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "files/FileData.h"
#include "support/FreshRegistries.h"
#include "support/MixedImages.h"
#include "support/StartLine.h"
#include "support/TestPaths.h"
#include "texture/DecodeImage.h"
#include "texture/LoaderRegistry.h"
#include "texture/TextureObjects.h"

namespace {

using mixedimages::Format;
using mixedimages::ImageContent;

constexpr int kThreads = 8;
constexpr int kRounds = 12;

// A loader that a registering thread adds while the others decode; it decodes nothing.
class IdleLoader : public TextureLoader {
public:
    Texture* load(FileData*) override { return nullptr; }
};

// The four ways into the decoders; a thread takes them in turn.
enum class Entry { fromMemory, byExtension, file, textureImage };

std::unique_ptr<Texture> decodeBy(Entry entry, const mixedimages::ImageFile& file, const std::string& path) {
    const std::string extension = file.name.substr(file.name.rfind('.') + 1);
    switch (entry) {
    case Entry::fromMemory:
        return decodeImageFromMemory(extension.c_str(), file.bytes.data(), file.bytes.size()).image;
    case Entry::byExtension: {
        const std::unique_ptr<FileData> data = copyToFileData(file.bytes.data(), file.bytes.size());
        return decodeImage(extension.c_str(), data.get()).image;
    }
    case Entry::file: return decodeImageFile(path.c_str()).image;
    case Entry::textureImage: return std::unique_ptr<Texture>(loadTextureImage(path.c_str()));
    }
    return nullptr;
}

class FirstDecodes : public testsupport::FreshRegistries {
protected:
    void SetUp() override {
        FreshRegistries::SetUp();
        files = mixedimages::mixedImages(10, {Format::png, Format::jpeg, Format::bmp, Format::dds, Format::tga},
                                         8, 40);
        for (const auto& file : files) {
            paths.push_back(dir.file(file.name));
            ASSERT_TRUE(testsupport::writeFile(paths.back(), file.bytes.data(), file.bytes.size()));
            const DecodeResult alone = decodeImageFile(paths.back().c_str());
            ASSERT_NE(alone.image, nullptr) << file.name;
            expected.push_back(mixedimages::contentOf(*alone.image));
        }
    }

    testsupport::TempDir dir;
    std::vector<mixedimages::ImageFile> files;
    std::vector<std::string> paths;
    std::vector<ImageContent> expected;
};

TEST_F(FirstDecodes, EightThreadsAtOnceDecodeEveryFormatAsAlone) {
    for (int round = 0; round < kRounds; ++round) {
        testsupport::resetRegistries();
        // The control: nothing is registered when the threads start.
        ASSERT_EQ(findLoader("png"), nullptr);
        testsupport::StartLine start(kThreads);
        std::vector<std::vector<ImageContent>> decoded(kThreads);
        std::atomic<int> registered{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                start.arriveAndWait();
                if (t == 0) {
                    // Registration while the others look loaders up.
                    for (int i = 0; i < 20; ++i) {
                        auto loader = std::make_unique<IdleLoader>();
                        const std::string extension = "idle" + std::to_string(i);
                        if (registerLoader(extension.c_str(), loader.get())) {
                            loader.release();
                            ++registered;
                        }
                    }
                }
                for (size_t i = 0; i < files.size(); ++i) {
                    const size_t f = (i + size_t(t)) % files.size();
                    const Entry entry = static_cast<Entry>((size_t(t) + i) % 4);
                    const std::unique_ptr<Texture> image = decodeBy(entry, files[f], paths[f]);
                    decoded[t].push_back(image ? mixedimages::contentOf(*image) : ImageContent{});
                }
            });
        }
        for (std::thread& thread : threads) thread.join();

        EXPECT_EQ(registered.load(), 20) << "round " << round;
        for (const char* extension : {"bmp", "dds", "jpg", "jpeg", "png", "tga", "idle0", "idle19"})
            EXPECT_NE(findLoader(extension), nullptr) << extension << ", round " << round;
        EXPECT_EQ(loaderTable.size(), 26u) << "round " << round;
        for (int t = 0; t < kThreads; ++t) {
            ASSERT_EQ(decoded[t].size(), files.size());
            for (size_t i = 0; i < files.size(); ++i) {
                const size_t f = (i + size_t(t)) % files.size();
                EXPECT_TRUE(decoded[t][i] == expected[f])
                    << files[f].name << " in thread " << t << ", round " << round;
            }
        }
    }
}

} // namespace
