#include "engine/core/asset_cache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/audio/synth.h"
#include "engine/render/image.h"

namespace engine {
namespace {

Image stripes(int width, int height) {
  Image image;
  image.width = width;
  image.height = height;
  for (int i = 0; i < width * height; ++i) image.pixels.push_back(0xFF000000u | static_cast<uint32_t>(i * 7919));
  return image;
}

class AssetCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Of this process: another test run on the machine must not clear it under this one.
    folder_ = ::testing::TempDir() + "asset_cache_test_" + std::to_string(getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(folder_);
    ASSERT_TRUE(cache_.open(folder_, "art 1"));
  }
  void TearDown() override {
    AssetCache::global().close();
    std::filesystem::remove_all(folder_);
  }
  std::string folder_;
  AssetCache cache_;
};

TEST_F(AssetCacheTest, KeepsPicturesAndSoundsByNameAndVersion) {
  const Image board = stripes(37, 21);
  const std::vector<float> whistle{0.0f, 0.5f, -1.0f, 0.25f};
  Image image;
  std::vector<float> samples;
  EXPECT_FALSE(cache_.loadImage("game/board", image)) << "nothing stored yet";
  cache_.storeImage("game/board", board);
  cache_.storeSamples("game/whistle", whistle);
  ASSERT_TRUE(cache_.loadImage("game/board", image));
  EXPECT_EQ(image.width, 37);
  EXPECT_EQ(image.height, 21);
  EXPECT_EQ(image.pixels, board.pixels);
  ASSERT_TRUE(cache_.loadSamples("game/whistle", samples));
  EXPECT_EQ(samples, whistle);
  // Names that map to the same file name stay apart, and kinds do not mix.
  EXPECT_FALSE(cache_.loadImage("game_board", image));
  EXPECT_FALSE(cache_.loadImage("game/whistle", image));

  // Another version of the art (a new build) sees none of it; the same version again sees all.
  AssetCache newer;
  ASSERT_TRUE(newer.open(folder_, "art 2"));
  EXPECT_FALSE(newer.loadImage("game/board", image));
  EXPECT_FALSE(newer.loadSamples("game/whistle", samples));
  AssetCache same;
  ASSERT_TRUE(same.open(folder_, "art 1"));
  EXPECT_TRUE(same.loadImage("game/board", image));

  // A closed cache misses and stores nothing.
  AssetCache closed;
  closed.storeImage("game/other", board);
  EXPECT_FALSE(closed.loadImage("game/board", image));
  EXPECT_FALSE(cache_.loadImage("game/other", image));
}

TEST_F(AssetCacheTest, DamagedEntriesReadAsMissesAndAreMadeAgain) {
  const Image board = stripes(16, 16);
  const std::string path = cache_.pathFor("game/board");
  const auto fileSize = [&] { return static_cast<std::streamoff>(std::filesystem::file_size(path)); };
  struct Damage {
    const char* what;
    void (*apply)(const std::string& path, std::streamoff size);
  };
  const Damage damages[] = {
      {"one payload byte changed",
       [](const std::string& p, std::streamoff size) {
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(size - 5);
         f.put('\x5A');
       }},
      {"cut short",
       [](const std::string& p, std::streamoff size) { std::filesystem::resize_file(p, static_cast<uintmax_t>(size / 2)); }},
      {"a byte too many",
       [](const std::string& p, std::streamoff) { std::ofstream(p, std::ios::app | std::ios::binary).put('x'); }},
      {"emptied", [](const std::string& p, std::streamoff) { std::ofstream(p, std::ios::trunc); }},
      {"header overwritten",
       [](const std::string& p, std::streamoff) {
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         f.write("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 16);
       }},
      {"removed", [](const std::string& p, std::streamoff) { std::filesystem::remove(p); }},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    cache_.storeImage("game/board", board);
    damage.apply(path, fileSize());
    Image image;
    EXPECT_FALSE(cache_.loadImage("game/board", image));
    // The next start paints the picture again and puts it back.
    cache_.storeImage("game/board", board);
    ASSERT_TRUE(cache_.loadImage("game/board", image));
    EXPECT_EQ(image.pixels, board.pixels);
  }
  // No temporary file is left behind.
  for (const auto& entry : std::filesystem::directory_iterator(folder_))
    EXPECT_EQ(entry.path().extension(), ".asset") << entry.path();
}

TEST_F(AssetCacheTest, LazyPicturesAndClipsComeFromTheCacheWhenItHoldsThem) {
  ASSERT_TRUE(AssetCache::global().open(folder_, "art 1"));
  static std::atomic<int> paints{0}, syntheses{0};
  paints = 0;
  syntheses = 0;
  TextureLibrary& library = TextureLibrary::global();
  const TextureId first = library.addLazy("asset_cache_test/first", [] {
    ++paints;
    return stripes(8, 4);
  });
  ASSERT_NE(library.image(first), nullptr);
  EXPECT_EQ(paints.load(), 1);
  // A later run (here: the same picture under a second registration) reads it instead.
  library.releasePixels(first);
  ASSERT_NE(library.image(first), nullptr);
  EXPECT_EQ(paints.load(), 1) << "read back from the cache, not painted";
  EXPECT_EQ(library.image(first)->pixels, stripes(8, 4).pixels);

  const auto make = [] {
    ++syntheses;
    return tone("asset_cache_test/tone", 440, 0.05f, 0.5f, Envelope{});
  };
  const AudioClip made = cachedClip("asset_cache_test/tone", make);
  const AudioClip read = cachedClip("asset_cache_test/tone", make);
  EXPECT_EQ(syntheses.load(), 1);
  ASSERT_TRUE(made && read);
  EXPECT_EQ(read->name, "asset_cache_test/tone");
  EXPECT_EQ(read->samples, made->samples);

  // A damaged sound entry is synthesised again, to the same samples.
  std::filesystem::resize_file(AssetCache::global().pathFor("asset_cache_test/tone"), 10);
  EXPECT_EQ(cachedClip("asset_cache_test/tone", make)->samples, made->samples);
  EXPECT_EQ(syntheses.load(), 2);
}

TEST_F(AssetCacheTest, HeldStoresWaitForWriteHeldAndAreReadMeanwhile) {
  const Image board = stripes(12, 5), repainted = stripes(12, 6);
  const std::vector<float> whistle{0.25f, -0.5f};
  cache_.holdStores(true);
  cache_.storeImage("game/board", board);
  cache_.storeSamples("game/whistle", whistle);
  cache_.storeImage("game/board", repainted);  // painted again while held: one entry, the newer
  EXPECT_EQ(cache_.heldCount(), 2u);
  EXPECT_FALSE(std::filesystem::exists(cache_.pathFor("game/board"))) << "nothing on disk while held";
  EXPECT_FALSE(std::filesystem::exists(cache_.pathFor("game/whistle")));
  Image image;
  std::vector<float> samples;
  ASSERT_TRUE(cache_.loadImage("game/board", image)) << "a held entry reads as stored";
  EXPECT_EQ(image.height, 6);
  EXPECT_EQ(image.pixels, repainted.pixels);
  EXPECT_FALSE(cache_.loadSamples("game/board", samples)) << "kinds do not mix while held either";

  // The hold's end writes nothing by itself; later stores go straight to disk.
  cache_.holdStores(false);
  EXPECT_FALSE(std::filesystem::exists(cache_.pathFor("game/board")));
  cache_.storeImage("game/other", board);
  EXPECT_TRUE(std::filesystem::exists(cache_.pathFor("game/other")));

  // Written the oldest first, as many as asked.
  EXPECT_EQ(cache_.writeHeld(1), 1u);
  AssetCache reader;  // what the next run reads from disk
  ASSERT_TRUE(reader.open(folder_, "art 1"));
  ASSERT_TRUE(reader.loadImage("game/board", image));
  EXPECT_EQ(image.pixels, repainted.pixels);
  EXPECT_FALSE(reader.loadSamples("game/whistle", samples));
  EXPECT_EQ(cache_.writeHeld(), 0u);
  ASSERT_TRUE(reader.loadSamples("game/whistle", samples));
  EXPECT_EQ(samples, whistle);

  // Closing drops what is still held (it could never be written to another folder).
  cache_.holdStores(true);
  cache_.storeImage("game/late", board);
  cache_.close();
  EXPECT_EQ(cache_.heldCount(), 0u);
  EXPECT_FALSE(std::filesystem::exists(reader.pathFor("game/late")));
}

}  // namespace
}  // namespace engine
