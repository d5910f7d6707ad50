// The texture library's painting ahead: pictures asked for ahead are painted on other threads
// and join the library on the main thread; one needed while it is being painted is waited for,
// never painted twice; a picture replaced meanwhile keeps its replacement; a process that has
// not asked for it (headless, tests) starts no thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/image.h"
#include "engine/render/painter.h"

namespace engine {
namespace {

// A lazy picture whose maker counts its calls and notes whether it ran on the main thread.
struct CountedPicture {
  std::atomic<int> calls{0};
  std::atomic<int> offMainThread{0};
  std::atomic<bool> started{false};
  std::atomic<bool> mayFinish{true};
  TextureId id = 0;

  void add(TextureLibrary& library, const std::string& name, int size) {
    const std::thread::id main = std::this_thread::get_id();
    id = library.addLazy(name, [this, main, size] {
      ++calls;
      if (std::this_thread::get_id() != main) ++offMainThread;
      started = true;
      while (!mayFinish) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return makeBlankImage(size, size);
    });
  }
  void waitUntilStarted() const {
    while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
};

class PaintAheadTest : public ::testing::Test {
 protected:
  void TearDown() override {
    library().finishPaintingAhead();
    library().setPaintsAhead(false);
  }
  static TextureLibrary& library() { return TextureLibrary::global(); }
};

TEST_F(PaintAheadTest, OffByDefaultItPaintsNothingAhead) {
  CountedPicture picture;
  picture.add(library(), "image_test/off", 4);
  ASSERT_FALSE(library().paintsAhead());
  const std::vector<TextureId> ids{picture.id};
  library().paintAhead(ids);
  EXPECT_FALSE(library().paintingAhead());
  EXPECT_FALSE(library().hasPixels(picture.id));
  EXPECT_EQ(picture.calls.load(), 0);
  // Drawn, it is painted then, as before.
  ASSERT_NE(library().image(picture.id), nullptr);
  EXPECT_EQ(picture.calls.load(), 1);
}

TEST_F(PaintAheadTest, PicturesArePaintedOnOtherThreadsOnceAndJoinOnTheMainThread) {
  library().setPaintsAhead(true);
  std::vector<CountedPicture> pictures(6);
  std::vector<TextureId> ids;
  for (size_t k = 0; k < pictures.size(); ++k) {
    pictures[k].add(library(), "image_test/ahead-" + std::to_string(k), 4 + static_cast<int>(k));
    ids.push_back(pictures[k].id);
  }
  const uint64_t paints = library().paintCount();
  library().paintAhead(ids);
  library().paintAhead(ids);  // asked for twice: queued once
  library().finishPaintingAhead();
  EXPECT_FALSE(library().paintingAhead());
  EXPECT_EQ(library().paintCount(), paints + pictures.size());
  for (size_t k = 0; k < pictures.size(); ++k) {
    EXPECT_TRUE(library().hasPixels(ids[k])) << k;
    EXPECT_EQ(pictures[k].calls.load(), 1) << k;
    EXPECT_EQ(pictures[k].offMainThread.load(), 1) << k;
    ASSERT_NE(library().image(ids[k]), nullptr);
    EXPECT_EQ(library().image(ids[k])->width, 4 + static_cast<int>(k));
  }
  // Drawing them now paints nothing more.
  library().paintMissing(ids);
  for (const CountedPicture& p : pictures) EXPECT_EQ(p.calls.load(), 1);
}

TEST_F(PaintAheadTest, APictureNeededWhileBeingPaintedIsWaitedForNotPaintedAgain) {
  library().setPaintsAhead(true);
  CountedPicture slow;
  slow.mayFinish = false;
  slow.add(library(), "image_test/slow", 9);
  const std::vector<TextureId> ids{slow.id};
  library().paintAhead(ids);
  slow.waitUntilStarted();
  // The worker finishes a little later; the frame that needs the picture waits for it.
  std::thread release([&slow] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    slow.mayFinish = true;
  });
  const Image* image = library().image(slow.id);
  release.join();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 9);
  EXPECT_EQ(slow.calls.load(), 1);

  // The same for the drawer's way: paintMissing over a list holding it.
  CountedPicture slower;
  slower.mayFinish = false;
  slower.add(library(), "image_test/slower", 7);
  const std::vector<TextureId> more{slower.id};
  library().paintAhead(more);
  slower.waitUntilStarted();
  std::thread releaseMore([&slower] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    slower.mayFinish = true;
  });
  library().paintMissing(more);
  releaseMore.join();
  EXPECT_TRUE(library().hasPixels(slower.id));
  EXPECT_EQ(slower.calls.load(), 1);
}

TEST_F(PaintAheadTest, APictureReplacedWhileBeingPaintedKeepsItsReplacement) {
  library().setPaintsAhead(true);
  CountedPicture picture;
  picture.mayFinish = false;
  picture.add(library(), "image_test/replaced", 5);
  const std::vector<TextureId> ids{picture.id};
  library().paintAhead(ids);
  picture.waitUntilStarted();
  EXPECT_EQ(library().add("image_test/replaced", makeBlankImage(11, 3)), picture.id);
  picture.mayFinish = true;
  library().finishPaintingAhead();
  ASSERT_NE(library().image(picture.id), nullptr);
  EXPECT_EQ(library().image(picture.id)->width, 11);
  EXPECT_EQ(library().image(picture.id)->height, 3);
}

}  // namespace
}  // namespace engine
