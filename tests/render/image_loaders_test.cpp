/*
 * Checks which decoder CImageLoaders tries for a file, and in what order. Fake loaders append an
 * entry to one shared list on each try, so a test compares that list with the exact sequence it
 * expects. The last test swaps the fakes for CPng and CJpg and checks that a picture is found by
 * its contents even under a misleading name. Throughout, a returned true means failure and false
 * means success.
 */
#include "render/image_loaders.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "image_fixtures.h"
#include "render/jpeg_loader.h"
#include "render/png_loader.h"
#include "support/temp_folder.h"

namespace {

// A loader that records each call (its tag and the file name, or "stream")
// and succeeds only on files whose first byte is its tag.
class FakeLoader : public IImageLoader {
 public:
  // The list is held by reference, so it must outlive the loader.
  FakeLoader(char tag, std::vector<std::string> extensions, std::vector<std::string>& calls)
      : tag_(tag), extensions_(std::move(extensions)), calls_(calls) {}
  void getExtensions(std::vector<std::string>& extensions) const override {
    extensions.insert(extensions.end(), extensions_.begin(), extensions_.end());
  }
  bool load(ISurface* surface, CFile& stream) override {
    const std::string name = stream.getName();
    // If the name has no separator, find_last_of gives npos, and adding 1 wraps to 0, which keeps
    // the whole name.
    calls_.push_back(std::string(1, tag_) + ":" + name.substr(name.find_last_of("/\\") + 1));
    char first = 0;
    // Reads from wherever the stream stands, so a later loader sees the tag byte only if the
    // stream was rewound after the previous try. An empty file reads 0 bytes and counts as a
    // failure.
    if (stream.read(&first, 1) != 1 || first != tag_) return true;
    return surface->create(1, 1, 0, 0);
  }

 private:
  char tag_;
  std::vector<std::string> extensions_;
  std::vector<std::string>& calls_;
};

// The list is declared before the loaders that refer to it, so it is destroyed after them.
struct LoaderChain {
  std::vector<std::string> calls;
  CImageLoaders loaders{std::make_shared<CFileFactory>()};
  LoaderChain() {
    loaders.addLoader(std::make_shared<FakeLoader>('P', std::vector<std::string>{"png", "PNG"}, calls));
    loaders.addLoader(std::make_shared<FakeLoader>('J', std::vector<std::string>{"jpg", "jpeg"}, calls));
    loaders.addLoader(std::make_shared<FakeLoader>('D', std::vector<std::string>{"psd"}, calls));
  }
};

using Calls = std::vector<std::string>;

TEST(ImageLoaders, ExtensionMatchThenEveryLoaderThenNamePlusExtension) {
  TempFolder folder;
  const std::string base = folder.str() + "/";
  LoaderChain chain;
  CSurface surface;
  // Matching loader first (it rewinds the stream for each try), then all.
  folder.write("a.jpg", "D");
  EXPECT_FALSE(chain.loaders.loadFile(&surface, base + "a.jpg"));
  // J is tried twice: once for its extension, then again in its place in the full round, which
  // stops at D.
  EXPECT_EQ(chain.calls, (Calls{"J:a.jpg", "P:a.jpg", "J:a.jpg", "D:a.jpg"}));

  // Nothing loads: then name + each extension in loader order.
  chain.calls.clear();
  folder.write("b.jpg", "?");
  // This is the one appended name that exists. b.jpg.png, b.jpg.jpg and the others have no file to
  // open, so they leave no entry in the list.
  folder.write("b.jpg.psd", "?");
  EXPECT_TRUE(chain.loaders.loadFile(&surface, base + "b.jpg"));
  EXPECT_EQ(chain.calls, (Calls{"J:b.jpg", "P:b.jpg", "J:b.jpg", "D:b.jpg", "D:b.jpg.psd"}));

  // Without an extension: bg.png before bg.jpg and bg.psd.
  chain.calls.clear();
  folder.write("bg.jpg", "J");
  folder.write("bg.psd", "D");
  EXPECT_FALSE(chain.loaders.loadFile(&surface, base + "bg"));
  // bg.png does not exist yet, so P has nothing to read; J succeeds and bg.psd is left untried.
  EXPECT_EQ(chain.calls, (Calls{"J:bg.jpg"}));
  // Now bg.png exists but its content is refused, so the search must carry on to bg.jpg.
  folder.write("bg.png", "?");
  chain.calls.clear();
  EXPECT_FALSE(chain.loaders.loadFile(&surface, base + "bg"));
  EXPECT_EQ(chain.calls.front(), "P:bg.png");
  EXPECT_EQ(chain.calls.back(), "J:bg.jpg");

  // The extension comparison is case-sensitive: "Jpg" matches no loader.
  chain.calls.clear();
  folder.write("c.Jpg", "J");
  EXPECT_FALSE(chain.loaders.loadFile(&surface, base + "c.Jpg"));
  EXPECT_EQ(chain.calls, (Calls{"P:c.Jpg", "J:c.Jpg"}));

  chain.calls.clear();
  // No file opens under this name or with an extension added, so no loader is called.
  EXPECT_TRUE(chain.loaders.loadFile(&surface, base + "missing"));
  EXPECT_TRUE(chain.calls.empty());
}

TEST(ImageLoaders, AddLoaderRefusesNullAndIgnoresRepeats) {
  std::vector<std::string> calls;
  CImageLoaders loaders(std::make_shared<CFileFactory>());
  auto loader = std::make_shared<FakeLoader>('P', std::vector<std::string>{"png"}, calls);
  EXPECT_TRUE(loaders.addLoader(nullptr));
  EXPECT_FALSE(loaders.addLoader(loader));
  // Repeating a loader is reported as success, but the single recorded call below shows it was not
  // stored twice.
  EXPECT_FALSE(loaders.addLoader(loader));
  const std::string bytes = "?";
  CImageMemoryFile stream(bytes.data(), bytes.size());
  CSurface surface;
  EXPECT_TRUE(loaders.load(&surface, stream));
  EXPECT_EQ(calls.size(), 1u);
  std::vector<std::string> extensions;
  loaders.getExtensions(extensions);
  // The loader lists "png", yet the collection itself reports no extensions.
  EXPECT_TRUE(extensions.empty());
}

TEST(ImageLoaders, RealFilesAreFoundWhateverTheirName) {
  TempFolder folder;
  const std::string png = realFixtures() + "png/pngsuite/basn6a08.png";
  const std::string jpeg = realFixtures() + "jpeg/go-testdata/video-001.jpeg";
  std::filesystem::copy_file(png, folder.path() / "image.PNG");
  std::filesystem::copy_file(png, folder.path() / "disguised.jpg");
  std::filesystem::copy_file(jpeg, folder.path() / "photo.jpeg");
  CImageLoaders loaders(std::make_shared<CFileFactory>());
  loaders.addLoader(std::make_shared<CPng>());
  loaders.addLoader(std::make_shared<CJpg>());
  const std::string base = folder.str() + "/";
  CSurface surface;
  ASSERT_FALSE(loaders.loadFile(&surface, base + "image.PNG"));
  EXPECT_EQ(surface.getFormat(), 2);
  ASSERT_FALSE(loaders.loadFile(&surface, base + "photo"));
  EXPECT_EQ(surface.getWidth(), 150);
  // PNG data under a JPEG name: CJpg has to refuse it before CPng gets its turn. Width 32 tells
  // this picture from the 150-wide photo loaded just before into the same surface.
  ASSERT_FALSE(loaders.loadFile(&surface, base + "disguised.jpg"));
  EXPECT_EQ(surface.getWidth(), 32);
  EXPECT_EQ(surface.getFormat(), 2);
}

}  // namespace
